/*
 * Shared helpers of the command-line tool: each line goes to stdout or stderr at once and is
 * flushed, SIGINT and SIGTERM become a quit of the event loop through a socket pair, an overall
 * timer ends the process with exNotFound, and the controller link is opened and waited on.
 * OpenAndIdentify scans for a port when --port is not given, then waits in a local event loop
 * until the controller reports that identification is complete. It also creates the connection and
 * controller in the session, which WaitForControllerAgain and FollowLinkAtOnce then rely on.
 * SetStep records the step name that the overall timer reports when it fires.
 */
#include "CliCommon.h"

#include "link/ControllerConnection.h"
#include "link/SerialPorts.h"
#include "registers/Controller.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QJsonDocument>
#include <QSocketNotifier>
#include <QTimer>

#include <chrono>
#include <cstdio>
#include <cstdlib>

#ifdef Q_OS_UNIX
#include <csignal>
#include <sys/socket.h>
#include <unistd.h>
#endif

// Flushed after every line so each line reaches a pipe as soon as it is written.
void PrintLine(const QString &line)
{
    const QByteArray bytes = line.toUtf8() + '\n';
    std::fwrite(bytes.constData(), 1, size_t(bytes.size()), stdout);
    std::fflush(stdout);
}

void PrintJson(const QJsonObject &object)
{
    PrintLine(QString::fromUtf8(QJsonDocument(object).toJson(QJsonDocument::Compact)));
}

void PrintError(const QString &message)
{
    const QByteArray bytes = QStringLiteral("tessel: %1\n").arg(message).toUtf8();
    std::fwrite(bytes.constData(), 1, size_t(bytes.size()), stderr);
    std::fflush(stderr);
}

#ifdef Q_OS_UNIX
namespace {
// A socket pair: the signal handler writes to [1] and a notifier reads [0]. A value of -1 means
// nothing is installed yet.
int g_signalPipe[2] = {-1, -1};
// Does nothing but write one byte, since write is allowed in a signal handler; the quit itself
// happens later in the event loop.
void onSignal(int)
{
    const char c = 1;
    [[maybe_unused]] ssize_t n = ::write(g_signalPipe[1], &c, 1);
}
} // namespace
#endif

void InstallQuitOnSignals()
{
#ifdef Q_OS_UNIX
    // A second call does nothing.
    if (g_signalPipe[0] >= 0)
        return;
    // If the pair cannot be made, the signals keep their default action.
    if (::socketpair(AF_UNIX, SOCK_STREAM, 0, g_signalPipe) != 0)
        return;
    // Parented to qApp, so a QCoreApplication must already exist.
    auto *notifier = new QSocketNotifier(g_signalPipe[0], QSocketNotifier::Read, qApp);
    QObject::connect(notifier, &QSocketNotifier::activated, qApp, [] {
        char c;
        [[maybe_unused]] ssize_t n = ::read(g_signalPipe[0], &c, 1);
        QCoreApplication::quit();
    });
    struct sigaction sa {};
    sa.sa_handler = onSignal;
    sigemptyset(&sa.sa_mask);
    // SA_RESTART resumes system calls that the signal interrupts instead of failing them.
    sa.sa_flags = SA_RESTART;
    sigaction(SIGINT, &sa, nullptr);
    sigaction(SIGTERM, &sa, nullptr);
#endif
}

namespace {
QString g_step = QStringLiteral("start");
} // namespace

void SetStep(const QString &step)
{
    g_step = step;
}

void ArmOverallBound(int seconds)
{
    // Parented to qApp and never stopped here, so it covers the rest of the process.
    auto *timer = new QTimer(qApp);
    timer->setSingleShot(true);
    // Nested event loops of every step run this timer too; the exit is
    // immediate so no step can hold the command past its bound.
    QObject::connect(timer, &QTimer::timeout, [seconds] {
        PrintError(QStringLiteral("gave up after %1 s waiting for the controller (step: %2)").arg(seconds).arg(g_step));
        std::fflush(stdout);
        // _Exit skips destructors and atexit handlers; stdout is flushed just before so that lines
        // already printed are not lost.
        std::_Exit(exNotFound);
    });
    timer->start(std::chrono::seconds(seconds));
}

// `ok` becomes false when the value is not an integer or lies outside 1…86400 s; for example
// --max-seconds 0 returns 0 with `ok` false.
int OverallBoundSeconds(const TCliContext &ctx, int defaultSeconds, bool *ok)
{
    *ok = true;
    if (!ctx.args.isSet(QStringLiteral("max-seconds")))
        return defaultSeconds;
    const int v = ctx.args.value(QStringLiteral("max-seconds")).toInt(ok);
    *ok = *ok && v > 0 && v <= 24 * 3600;
    return v;
}

int StepWaitMs(const TCliContext &ctx, int defaultMs)
{
    bool ok = false;
    const int v = ctx.args.value(QStringLiteral("wait-ms")).toInt(&ok);
    // A missing, non-numeric, zero or negative --wait-ms falls back to the default.
    return ok && v > 0 ? v : defaultMs;
}

QString DescribeOpenFailure(const QString &port, const QString &error)
{
    const QString problem = DescribePortProblem(port);
    // A known problem with the port takes precedence over the open error.
    if (!problem.isEmpty())
        return QStringLiteral("cannot open %1: %2").arg(port, problem);
    return QStringLiteral("cannot open %1: port busy or not permitted (%2)").arg(port, error);
}

TLinkSession::~TLinkSession()
{
    // The controller was built on a reference to the link, so it is destroyed before the link is
    // shut down.
    controller.reset();
    if (link)
        link->Shutdown();
}

int OpenAndIdentify(TCliContext &ctx, TLinkSession &session, int timeoutMs)
{
    // Started before any scan, so the session's clock includes discovery.
    session.clock.start();
    SetStep(QStringLiteral("identification"));
    session.link = std::make_unique<TControllerConnection>();
    session.controller = std::make_unique<TController>(*session.link);

    QString port = ctx.args.value(QStringLiteral("port"));
    if (port.isEmpty()) {
        if (!session.link->Scanner.Scan(port)) {
            PrintError(QStringLiteral("no controller found (%1 ports probed)")
                           .arg(session.link->Scanner.LastPorts().size()));
            return exNotFound;
        }
    }
    session.port = port;

    QEventLoop loop;
    // Stays exNotFound unless identificationComplete arrives before the loop ends.
    int result = exNotFound;
    QString failure;
    QObject::connect(session.link.get(), &TControllerConnection::openFailed, &loop,
                     [&](const QString &p, const QString &error) {
                         failure = DescribeOpenFailure(p, error);
                         loop.quit();
                     });
    // Decides which message a later loss of the link prints.
    bool identified = false;
    QObject::connect(session.controller.get(), &TController::identified, &loop,
                     [&] { identified = true; });
    QObject::connect(session.controller.get(), &TController::identificationComplete, &loop, [&] {
        result = exOk;
        loop.quit();
    });
    QObject::connect(session.link.get(), &TControllerConnection::lost, &loop, [&] {
        // Dropped before it identified itself: nothing answers there.
        failure = identified ? QStringLiteral("the link to %1 closed").arg(port)
                             : QStringLiteral("no controller answers on %1").arg(port);
        loop.quit();
    });
    QTimer::singleShot(timeoutMs, &loop, [&] {
        failure = QStringLiteral("no controller answers on %1").arg(port);
        loop.quit();
    });
    // Connected before ConnectTo, so that the link's first searching and portFound signals are
    // already followed.
    FollowLinkAtOnce(session, &loop);
    session.link->ConnectTo(port);
    // Runs the USB timer's handler at once rather than after its first interval.
    session.link->TimerUsbTimer();
    loop.exec();
    if (result != exOk)
        PrintError(failure);
    return result;
}

bool WaitForControllerAgain(TLinkSession &session, int timeoutMs)
{
    // Returns at once if the controller is still identified.
    if (session.controller->link().orvaneFound)
        return true;
    bool back = false;
    QEventLoop again;
    QObject::connect(session.controller.get(), &TController::identified, &again, [&] {
        back = true;
        again.quit();
    });
    QTimer::singleShot(timeoutMs, &again, &QEventLoop::quit);
    again.exec();
    return back;
}

void FollowLinkAtOnce(TLinkSession &session, QObject *context)
{
    TControllerConnection *link = session.link.get();
    // From the event loop, once the link's own handler has armed its timer.
    QObject::connect(link, &TControllerConnection::searching, context, [link] {
        QTimer::singleShot(0, link, [link] {
            if (link->TimerUsb.isActive())
                link->TimerUsbTimer();
        });
    });
    QObject::connect(link, &TControllerConnection::portFound, context, [link] {
        QTimer::singleShot(0, link, [link] {
            if (link->TimerConn.isActive())
                link->TimerConnTimer();
        });
    });
}
