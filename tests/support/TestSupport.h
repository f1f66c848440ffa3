#pragma once

#include <QByteArray>
#include <QProcess>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

#include <functional>
#include <memory>
#include <ostream>

// Readable QString values in test failure messages.
inline void PrintTo(const QString &s, std::ostream *os)
{
    *os << '"' << s.toStdString() << '"';
}

// The one QCoreApplication of a test program, made on first use.
void EnsureTestApp();

// Runs the event loop until cond() holds or timeoutMs passes; returns cond().
bool WaitUntil(const std::function<bool()> &cond, int timeoutMs);

// A firmware image of `size` bytes: a fixed pattern, then the model code and
// the generation big-endian in its last four bytes, as the loaders check them.
QByteArray FirmwareImage(int size, quint16 model = 26625, quint16 generation = 0x0102);
// Runs the event loop for ms milliseconds.
void Pump(int ms);

QString BinPath(const QString &name);

// TESSEL_SERIAL_PORTS names exactly these ports while the object lives, so
// discovery probes only them.
class ScopedSerialPorts {
public:
    explicit ScopedSerialPorts(const QStringList &ports) { qputenv("TESSEL_SERIAL_PORTS", ports.join(u':').toLocal8Bit()); }
    ~ScopedSerialPorts() { qunsetenv("TESSEL_SERIAL_PORTS"); }
};

// A simulated controller on a pseudo-terminal, started from build/bin.
class SimProcess {
public:
    SimProcess();
    ~SimProcess();
    // Starts tessel-sim with these extra options; the port is a link in a
    // temporary folder. Returns false (with the reason in error()) on failure.
    bool start(const QStringList &options = {}, const QString &linkName = QStringLiteral("tty0"));
    // The same with the link at a path of the caller's.
    bool startAt(const QStringList &options, const QString &linkPath);
    QString port() const { return m_port; }
    QString linkPath() const { return m_link; }
    QString recordPath() const;
    // Lines recorded so far (needs "--record" among the options: use recordOption()).
    QStringList recorded() const;
    QStringList recordOption() const;
    void signal(int sig);
    void stop();
    bool running() const;
    QString error() const { return m_error; }
    QString stderrText();

private:
    std::unique_ptr<QTemporaryDir> m_dir;
    std::unique_ptr<QProcess> m_proc;
    QString m_port;
    QString m_link;
    QString m_error;
};

struct CliResult {
    int exitCode = -1;
    QString out;
    QString err;
    bool timedOut = false;
};

// Runs build/bin/tessel with the arguments; extraEnv entries are "NAME=value".
CliResult RunTessel(const QStringList &args, const QStringList &extraEnv = {},
                    int timeoutMs = 30000);
