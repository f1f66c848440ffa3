#pragma once
// Helpers shared by the fuzz targets: a scratch file for parsers that read
// paths, and a check that stops the run loudly when a property fails.

#include <QByteArray>
#include <QCoreApplication>
#include <QFile>
#include <QString>
#include <QTemporaryDir>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>

inline void FuzzEnsureApp()
{
    static int argc = 1;
    static char name[] = "fuzz";
    static char *argv[] = {name, nullptr};
    if (!QCoreApplication::instance())
        new QCoreApplication(argc, argv);
}

// A folder of this process, removed at exit.
inline QString FuzzDir()
{
    static QTemporaryDir dir;
    return dir.path();
}

// The input as a file named `name` in the scratch folder.
inline QString FuzzFile(const QString &name, const uint8_t *data, size_t size)
{
    const QString path = FuzzDir() + u'/' + name;
    QFile f(path);
    if (f.open(QIODevice::WriteOnly | QIODevice::Truncate))
        f.write(reinterpret_cast<const char *>(data), qint64(size));
    return path;
}

#define FUZZ_CHECK(cond)                                                                         \
    do {                                                                                         \
        if (!(cond)) {                                                                           \
            std::fprintf(stderr, "%s:%d: property failed: %s\n", __FILE__, __LINE__, #cond);     \
            std::abort();                                                                        \
        }                                                                                        \
    } while (0)
