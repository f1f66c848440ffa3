#pragma once

#include <QCommandLineParser>
#include <QElapsedTimer>
#include <QJsonObject>
#include <QString>

#include <memory>

class TControllerConnection;
class TController;

// Exit codes of the command line.
enum TExitCode {
    exOk = 0,
    exNotFound = 1, // nothing answers, port unusable, chain stopped
    exUsage = 2,
    exIncompatible = 3,
    exPassword = 4,
};

struct TCliContext {
    QCommandLineParser &args;
    bool json = false;
};

void PrintLine(const QString &line);
void PrintJson(const QJsonObject &object);
// One clear line on stderr.
void PrintError(const QString &message);

// Quits the event loop on Ctrl-C / SIGTERM, so the port is closed cleanly.
void InstallQuitOnSignals();

// The whole command gives up after this long, whatever it waits for: a
// script that runs it always gets an answer. The step named last is the one
// the message blames.
void ArmOverallBound(int seconds);
void SetStep(const QString &step);
// --max-seconds, or the command's own bound.
int OverallBoundSeconds(const TCliContext &ctx, int defaultSeconds, bool *ok);
// --wait-ms: how long one step waits for the controller, or the step's own.
int StepWaitMs(const TCliContext &ctx, int defaultMs);

// Opens the named port, or runs one discovery pass, and waits for the
// controller's identification. Returns exOk with the core objects ready, or
// prints the reason and returns the exit code.
struct TLinkSession {
    std::unique_ptr<TControllerConnection> link;
    std::unique_ptr<TController> controller;
    QString port;
    QElapsedTimer clock;
    ~TLinkSession();
};
int OpenAndIdentify(TCliContext &ctx, TLinkSession &session, int timeoutMs);

// The whole parameter set of the identified controller into its store, as
// the window's read does (view only on a protected controller).
int ReadWholeSet(TLinkSession &session);
// After raw traffic the controller restarts and the search finds it again:
// true when it is identified again in time.
bool WaitForControllerAgain(TLinkSession &session, int timeoutMs = 12000);
// The command line does not wait for the window's search and open ticks: while
// context lives, a search the link starts runs at once, and so does the
// opening of the port it found.
void FollowLinkAtOnce(TLinkSession &session, QObject *context);

// Human-readable reason a port could not be opened.
QString DescribeOpenFailure(const QString &port, const QString &error);

int CmdPorts(TCliContext &ctx);
int CmdScan(TCliContext &ctx);
int CmdIdentify(TCliContext &ctx);
int CmdWatch(TCliContext &ctx);
int CmdRead(TCliContext &ctx);
int CmdWrite(TCliContext &ctx);
int CmdDiff(TCliContext &ctx);
int CmdReport(TCliContext &ctx);
int CmdMonitor(TCliContext &ctx);
int CmdLogs(TCliContext &ctx);
int CmdLogo(TCliContext &ctx);
