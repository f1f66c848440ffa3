/*
 * Implements the ports, scan, identify and watch commands. Ports prints each serial port name;
 * scan runs a TesselScanner once, times it and reports the port found or a not-found exit code;
 * identify opens a session through OpenAndIdentify and prints the identified controller's fields
 * as text or JSON. Watch builds its own connection and controller, prints every search, find,
 * open, identification and loss with the milliseconds since start, and runs the event loop until a
 * signal or the optional --seconds timer quits it. Every command returns a TExitCode value.
 */
#include "CliCommon.h"

#include "link/ControllerConnection.h"
#include "link/SerialPorts.h"
#include "registers/Controller.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QJsonObject>
#include <QTimer>

#include <limits>

int CmdPorts(TCliContext &)
{
    for (const QString &port : ListSerialPorts())
        PrintLine(port);
    return exOk;
}

int CmdScan(TCliContext &ctx)
{
    bool ok = true;
    // Without --timeout-ms the connection's own scan timeout is used and ok stays true; a
    // non-numeric value makes toInt clear ok, so it fails the check below like 0 or a negative
    // number.
    const int timeoutMs = ctx.args.isSet(QStringLiteral("timeout-ms"))
                              ? ctx.args.value(QStringLiteral("timeout-ms")).toInt(&ok)
                              : TControllerConnection::kScanTimeoutMs;
    if (!ok || timeoutMs <= 0) {
        PrintError(QStringLiteral("--timeout-ms needs a positive number of milliseconds"));
        return exUsage;
    }
    TesselScanner scanner;
    scanner.setTimeoutMs(timeoutMs);
    QElapsedTimer clock;
    clock.start();
    QString port;
    // The found port comes back through port; elapsed covers the whole call, every probe included.
    const bool found = scanner.ScanRetries(port, 1);
    const qint64 elapsed = clock.elapsed();
    if (ctx.json) {
        QJsonObject o{{QStringLiteral("found"), found}, {QStringLiteral("elapsed_ms"), elapsed}};
        // The port key is always present, as null when nothing was found, so scripts can read it
        // unconditionally.
        o.insert(QStringLiteral("port"), found ? QJsonValue(port) : QJsonValue());
        PrintJson(o);
    } else if (found) {
        PrintLine(port);
    }
    if (!found) {
        // An empty port list tells "no serial ports" apart from ports that did not answer, e.g.
        // three silent ports print "no controller found (3 ports probed)"; the error goes to
        // stderr in JSON mode as well.
        PrintError(scanner.LastPorts().isEmpty()
                       ? QStringLiteral("no controller found: no serial ports")
                       : QStringLiteral("no controller found (%1 ports probed)")
                             .arg(scanner.LastPorts().size()));
        return exNotFound;
    }
    return exOk;
}

int CmdIdentify(TCliContext &ctx)
{
    TLinkSession session;
    // OpenAndIdentify has already printed any failure, so its exit code is returned unchanged.
    const int rc = OpenAndIdentify(ctx, session, 4000);
    if (rc != exOk)
        return rc;
    const TController &c = *session.controller;
    const auto &H = c.Hold;
    if (ctx.json) {
        // JSON keeps the raw model text, possibly empty, where the text form below prints
        // "unknown".
        PrintJson({
            {QStringLiteral("port"), session.port},
            {QStringLiteral("model"), c.contrModel()},
            {QStringLiteral("modelCode"), H[hold::kModel]},
            {QStringLiteral("variant"), H[hold::kVariant]},
            {QStringLiteral("hwVersion"), c.identity.hwVersion},
            {QStringLiteral("unit"), H[hold::kUnit]},
            {QStringLiteral("idLine"), c.idLine},
            {QStringLiteral("deviceId"), c.device_id},
            {QStringLiteral("blackModel"), c.blackModel()},
            {QStringLiteral("protected"), c.FRequestPWD},
            {QStringLiteral("oldFW"), c.oldFW},
        });
        return exOk;
    }
    const auto yesNo = [](bool b) { return b ? QStringLiteral("yes") : QStringLiteral("no"); };
    PrintLine(QStringLiteral("port:            %1").arg(session.port));
    PrintLine(QStringLiteral("model:           %1 (%2)")
                  .arg(c.contrModel().isEmpty() ? QStringLiteral("unknown") : c.contrModel())
                  .arg(H[hold::kModel]));
    PrintLine(QStringLiteral("variant:         %1 (hardware %2)")
                  .arg(H[hold::kVariant])
                  .arg(c.identity.hwVersion));
    PrintLine(QStringLiteral("unit:            %1").arg(H[hold::kUnit]));
    PrintLine(QStringLiteral("identification:  %1").arg(c.idLine));
    PrintLine(QStringLiteral("device id:       %1").arg(c.device_id));
    PrintLine(QStringLiteral("dark display:    %1").arg(yesNo(c.blackModel())));
    PrintLine(QStringLiteral("password:        %1").arg(c.FRequestPWD ? QStringLiteral("protected")
                                                                      : QStringLiteral("none")));
    PrintLine(QStringLiteral("old loader:      %1").arg(yesNo(c.oldFW)));
    return exOk;
}

int CmdWatch(TCliContext &ctx)
{
    bool ok = true;
    // The default of 0 means no time limit: only Ctrl-C or SIGTERM ends the watch.
    const int seconds = ctx.args.isSet(QStringLiteral("seconds"))
                            ? ctx.args.value(QStringLiteral("seconds")).toInt(&ok)
                            : 0;
    // The run time is counted in milliseconds on an int timer.
    if (!ok || seconds < 0 || seconds > std::numeric_limits<int>::max() / 1000) {
        // With a 32-bit int the bound is 2147483647 / 1000 = 2147483 seconds, the largest count
        // whose milliseconds still fit.
        PrintError(QStringLiteral("--seconds needs a whole number of seconds up to %1")
                       .arg(std::numeric_limits<int>::max() / 1000));
        return exUsage;
    }
    // Installed before exec, so a signal quits the loop and the Shutdown call below still runs.
    InstallQuitOnSignals();
    TControllerConnection link;
    TController controller(link);
    QElapsedTimer clock;
    clock.start();

    // Text lines right-align the elapsed time in seven columns and add port and detail only when
    // present, e.g. "   1520 ms  opened  COM3".
    const auto event = [&](const char *name, const QString &port, const QString &detail = {}) {
        if (ctx.json) {
            QJsonObject o{{QStringLiteral("t_ms"), clock.elapsed()},
                          {QStringLiteral("event"), QLatin1String(name)},
                          {QStringLiteral("port"), port}};
            if (!detail.isEmpty())
                o.insert(QStringLiteral("detail"), detail);
            PrintJson(o);
        } else {
            PrintLine(QStringLiteral("%1 ms  %2%3%4")
                          .arg(clock.elapsed(), 7)
                          .arg(QLatin1String(name), port.isEmpty() ? QString() : QStringLiteral("  ") + port,
                               detail.isEmpty() ? QString() : QStringLiteral("  ") + detail));
        }
    };
    QObject::connect(&link, &TControllerConnection::searching, [&] { event("searching", {}); });
    QObject::connect(&link, &TControllerConnection::portFound,
                     [&](const QString &port) { event("found", port); });
    QObject::connect(&link, &TControllerConnection::opened,
                     [&](const QString &port) { event("opened", port); });
    QObject::connect(&controller, &TController::identified,
                     [&] { event("identified", link.portName(), controller.idLine); });
    QObject::connect(&link, &TControllerConnection::lost,
                     [&] { event("lost", link.portName()); });

    if (seconds > 0)
        QTimer::singleShot(seconds * 1000, qApp, &QCoreApplication::quit);
    // All connections exist before the link is reset, so the first search event is already
    // printed.
    link.ResetToDisconnected();
    QCoreApplication::exec();
    // Runs after exec returns, closing the port while link and controller are still alive.
    link.Shutdown();
    return exOk;
}
