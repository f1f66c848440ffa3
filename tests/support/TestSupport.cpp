/*
 * Shared helpers for tests. A QCoreApplication is created on first use. Polling waits keep the
 * event loop running. A firmware image can be built from a pattern with model and generation at
 * its end. The built simulator and command-line binaries are run as child processes. SimProcess
 * starts the simulator with a link path in its temporary directory, takes the port from its first
 * line of stdout and stops it when destroyed. RunTessel runs the tool once and collects its exit
 * code and output.
 */
#include "TestSupport.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QThread>

#include <csignal>

namespace {
// These are static because QCoreApplication keeps references to argc and argv for as long as it
// lives.
int g_argc = 1;
char g_arg0[] = "tessel-test";
char *g_argv[] = {g_arg0, nullptr};
} // namespace

void EnsureTestApp()
{
    // Created only when none exists and not deleted here, so the one instance serves the whole
    // test process.
    if (!QCoreApplication::instance())
        new QCoreApplication(g_argc, g_argv);
}

QByteArray FirmwareImage(int size, quint16 model, quint16 generation)
{
    QByteArray b(size, '\0');
    // Needs size of at least 4. The pattern gives byte 0 the value 7 and byte 1 the value 38; the
    // last 4 bytes hold model, then generation, each high byte first.
    for (int i = 0; i < size - 4; ++i)
        b[i] = char((i * 31 + 7) & 0xFF);
    b[size - 4] = char(model >> 8);
    b[size - 3] = char(model & 0xFF);
    b[size - 2] = char(generation >> 8);
    b[size - 1] = char(generation & 0xFF);
    return b;
}

bool WaitUntil(const std::function<bool()> &cond, int timeoutMs)
{
    EnsureTestApp();
    QDeadlineTimer deadline(timeoutMs);
    // Each pass processes events for up to 5 ms, then sleeps 0.2 ms. After the deadline the
    // condition is checked once more, so it still passes if it became true during the last pump.
    while (!cond()) {
        if (deadline.hasExpired())
            return cond();
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
        QThread::usleep(200);
    }
    return true;
}

void Pump(int ms)
{
    EnsureTestApp();
    QDeadlineTimer deadline(ms);
    // Runs events for the full time whatever happens, unlike WaitUntil.
    while (!deadline.hasExpired()) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
        QThread::usleep(200);
    }
}

QString BinPath(const QString &name)
{
    return QDir(QStringLiteral(TESSEL_BIN_DIR)).filePath(name);
}

SimProcess::SimProcess() : m_dir(std::make_unique<QTemporaryDir>()) {}

SimProcess::~SimProcess()
{
    stop();
}

bool SimProcess::start(const QStringList &options, const QString &linkName)
{
    return startAt(options, m_dir->filePath(linkName));
}

bool SimProcess::startAt(const QStringList &options, const QString &linkPath)
{
    EnsureTestApp();
    m_link = linkPath;
    m_proc = std::make_unique<QProcess>();
    m_proc->setProgram(BinPath(QStringLiteral("tessel-sim")));
    m_proc->setArguments(QStringList{QStringLiteral("--link"), m_link,
                                     QStringLiteral("--die-with-parent")} +
                         options);
    m_proc->start();
    if (!m_proc->waitForStarted(30000)) {
        m_error = QStringLiteral("tessel-sim did not start: ") + m_proc->errorString();
        return false;
    }
    QElapsedTimer t;
    t.start();
    // Polls for up to 5 s for a full first line, and stops early if the process is no longer
    // running.
    while (!m_proc->canReadLine() && t.elapsed() < 5000) {
        if (!m_proc->waitForReadyRead(100) && m_proc->state() != QProcess::Running)
            break;
    }
    if (!m_proc->canReadLine()) {
        m_error = QStringLiteral("tessel-sim printed no port: ") +
                  QString::fromUtf8(m_proc->readAllStandardError());
        return false;
    }
    // The trimmed first line of stdout is the port; an empty line counts as failure.
    m_port = QString::fromUtf8(m_proc->readLine()).trimmed();
    return !m_port.isEmpty();
}

QString SimProcess::recordPath() const
{
    // Returns an empty string if m_dir has been released.
    return m_dir ? m_dir->filePath(QStringLiteral("record.jsonl")) : QString();
}

QStringList SimProcess::recordOption() const
{
    return {QStringLiteral("--record"), recordPath()};
}

QStringList SimProcess::recorded() const
{
    QFile f(recordPath());
    if (!f.open(QIODevice::ReadOnly))
        return {};
    QStringList lines;
    // Each line is trimmed, and blank lines, such as the one after the final newline, are skipped.
    for (const QByteArray &line : f.readAll().split('\n')) {
        if (!line.trimmed().isEmpty())
            lines << QString::fromUtf8(line.trimmed());
    }
    return lines;
}

void SimProcess::signal(int sig)
{
    // Sends the raw signal only while the process is running.
    if (m_proc && m_proc->state() == QProcess::Running)
        ::kill(pid_t(m_proc->processId()), sig);
}

bool SimProcess::running() const
{
    return m_proc && m_proc->state() == QProcess::Running;
}

QString SimProcess::stderrText()
{
    return m_proc ? QString::fromUtf8(m_proc->readAllStandardError()) : QString();
}

void SimProcess::stop()
{
    if (!m_proc)
        return;
    if (m_proc->state() == QProcess::Running) {
        // Asks the process to terminate, then kills it if it has not finished within 3 s.
        m_proc->terminate();
        if (!m_proc->waitForFinished(3000)) {
            m_proc->kill();
            m_proc->waitForFinished(3000);
        }
    }
}

CliResult RunTessel(const QStringList &args, const QStringList &extraEnv, int timeoutMs)
{
    EnsureTestApp();
    QProcess p;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    for (const QString &kv : extraEnv) {
        // Each entry is split at its first '=', so "A=b=c" sets A to "b=c".
        const qsizetype eq = kv.indexOf(u'=');
        env.insert(kv.left(eq), kv.mid(eq + 1));
    }
    p.setProcessEnvironment(env);
    p.start(BinPath(QStringLiteral("tessel")), args);
    CliResult r;
    if (!p.waitForStarted(30000)) {
        r.err = p.errorString();
        return r;
    }
    // After a timeout the process is killed, which leaves a crash exit status, so exitCode becomes
    // -1; whatever output it produced is still collected.
    if (!p.waitForFinished(timeoutMs)) {
        r.timedOut = true;
        p.kill();
        p.waitForFinished(3000);
    }
    r.exitCode = p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
    r.out = QString::fromUtf8(p.readAllStandardOutput());
    r.err = QString::fromUtf8(p.readAllStandardError());
    return r;
}
