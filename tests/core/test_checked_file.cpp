#include "i18n/Translation.h"
#include "registers/ParameterFile.h"
#include "settings/CheckedFile.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

namespace {

void writeSized(const QString &path, qint64 size)
{
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    ASSERT_TRUE(f.resize(size)); // sparse: no real bytes written
}

} // namespace

TEST(CheckedFile, ReadsARegularFileWhole)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("a.par"));
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("[Parametros]\r\npar1=7\r\n");
    f.close();
    const TCheckedFile r = readCheckedFile(TFileKind::Parameters, path);
    ASSERT_TRUE(r.ok()) << r.error.toStdString();
    EXPECT_EQ(r.bytes, QByteArray("[Parametros]\r\npar1=7\r\n"));
}

// Each kind takes files up to its limit and refuses one byte more, before
// reading any of it.
TEST(CheckedFile, SizeLimitPerKind)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("f"));
    const struct {
        TFileKind kind;
        qint64 limit;
    } cases[] = {
        {TFileKind::Parameters, 1024 * 1024},
        {TFileKind::Curve, 1024 * 1024},
        {TFileKind::Settings, 1024 * 1024},
        {TFileKind::Firmware, 65535LL * 256 + 255},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.limit);
        EXPECT_EQ(CheckedFileLimit(c.kind), c.limit);
        writeSized(path, c.limit);
        EXPECT_TRUE(readCheckedFile(c.kind, path).ok());
        writeSized(path, c.limit + 1);
        const TCheckedFile r = readCheckedFile(c.kind, path);
        EXPECT_FALSE(r.ok());
        EXPECT_TRUE(r.bytes.isEmpty());
        EXPECT_TRUE(r.error.contains(QString::number(c.limit))) << r.error.toStdString();
    }
    EXPECT_GT(CheckedFileLimit(TFileKind::Picture), 1024 * 1024);
}

// A named pipe with no writer, a link to it, a device and a folder are
// refused at once rather than waited on or read without end.
TEST(CheckedFile, RefusesWhatIsNoRegularFile)
{
    QTemporaryDir dir;
    const QString fifo = dir.filePath(QStringLiteral("pipe.par"));
    ASSERT_EQ(::mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
    const QString link = dir.filePath(QStringLiteral("link.par"));
    ASSERT_TRUE(QFile::link(fifo, link));
    const QString device = QStringLiteral("/dev/zero");
    for (const QString &path : {fifo, link, device, dir.path()}) {
        SCOPED_TRACE(path.toStdString());
        const TCheckedFile r = readCheckedFile(TFileKind::Parameters, path);
        EXPECT_FALSE(r.ok());
        EXPECT_TRUE(r.bytes.isEmpty());
    }
}

TEST(CheckedFile, ErrorsInTheUserLanguage)
{
    SetCurrentLanguage(lgEnglish);
    QTemporaryDir dir;
    EXPECT_EQ(readCheckedFile(TFileKind::Curve, dir.filePath(QStringLiteral("none.tsr"))).error,
              QStringLiteral("File not found."));
    SetCurrentLanguage(lgSpanish);
    EXPECT_EQ(readCheckedFile(TFileKind::Curve, dir.filePath(QStringLiteral("none.tsr"))).error,
              QStringLiteral("Archivo no encontrado."));
    SetCurrentLanguage(lgPortuguese);
}

// The parameter file reader goes through the check: an oversized ".par" is
// refused before it is parsed.
TEST(CheckedFile, OversizedParameterFileIsRefused)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("big.par"));
    writeSized(path, 200LL * 1024 * 1024);
    TParameterFileData data;
    QString error;
    EXPECT_FALSE(ReadParameterFile(path, data, &error));
    EXPECT_TRUE(error.contains(QString::number(1024 * 1024))) << error.toStdString();
}
