// The tessel command line against simulated controllers.
#include "TestSupport.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <csignal>

namespace {

QString portsEnv(const QStringList &ports)
{
    // Ports are separated by colons. An empty list still sets the variable, with no value.
    return QStringLiteral("TESSEL_SERIAL_PORTS=") + ports.join(u':');
}

QJsonObject json(const QString &line)
{
    // A line that is not a JSON object gives an empty object, so the lookups in the tests return
    // false or "" rather than failing.
    return QJsonDocument::fromJson(line.trimmed().toUtf8()).object();
}

// Exactly one line, and not empty.
bool oneLine(const QString &text)
{
    // Trimming allows one trailing newline: "busy\n" passes, while "a\nb\n" and "\n" fail.
    return !text.trimmed().isEmpty() && text.trimmed().count(u'\n') == 0;
}

} // namespace

TEST(CliLink, PortsListsTheConfiguredPortsInOrder)
{
    const CliResult r = RunTessel({QStringLiteral("ports")},
                                  {portsEnv({QStringLiteral("/dev/ttyB"), QStringLiteral("/dev/ttyA"),
                                             QStringLiteral("/tmp/x")})});
    EXPECT_EQ(r.exitCode, 0);
    // The listing keeps the configured order (ttyB before ttyA) and includes paths that need not
    // exist.
    EXPECT_EQ(r.out, QStringLiteral("/dev/ttyB\n/dev/ttyA\n/tmp/x\n"));
}

TEST(CliLink, ScanFindsTheControllerAndSaysSo)
{
    SimProcess silent, sim;
    // The silent port comes first, so the scan has to move past a port that never answers before
    // it finds the working simulator.
    ASSERT_TRUE(silent.start({QStringLiteral("--silent-after"), QStringLiteral("0")}, QStringLiteral("ttyQ")));
    ASSERT_TRUE(sim.start());
    CliResult r = RunTessel({QStringLiteral("scan"), QStringLiteral("--json")},
                            {portsEnv({silent.port(), sim.port()})});
    EXPECT_EQ(r.exitCode, 0) << r.err.toStdString();
    QJsonObject o = json(r.out);
    EXPECT_TRUE(o.value(QStringLiteral("found")).toBool());
    EXPECT_EQ(o.value(QStringLiteral("port")).toString(), sim.port());
    EXPECT_TRUE(o.contains(QStringLiteral("elapsed_ms")));

    // With only the silent port and a 300 ms timeout nothing is found: exit 1, nothing on stdout
    // and a one-line error.
    r = RunTessel({QStringLiteral("scan"), QStringLiteral("--timeout-ms"), QStringLiteral("300")},
                  {portsEnv({silent.port()})});
    EXPECT_EQ(r.exitCode, 1);
    EXPECT_TRUE(r.out.isEmpty());
    EXPECT_TRUE(oneLine(r.err)) << r.err.toStdString();

    // With --json a failed scan still writes an object to stdout, with found false, and exits 1.
    r = RunTessel({QStringLiteral("scan"), QStringLiteral("--json"), QStringLiteral("--timeout-ms"),
                   QStringLiteral("300")},
                  {portsEnv({silent.port()})});
    EXPECT_EQ(r.exitCode, 1);
    EXPECT_FALSE(json(r.out).value(QStringLiteral("found")).toBool());
}

TEST(CliLink, IdentifyPrintsTheControllerIdentity)
{
    SimProcess sim;
    // The simulator's model, variant, unit and other options set what identify must report; the
    // expected values below follow from them.
    ASSERT_TRUE(sim.start({QStringLiteral("--model"), QStringLiteral("TesselE"), QStringLiteral("--variant"),
                           QStringLiteral("831"), QStringLiteral("--unit"), QStringLiteral("7"),
                           QStringLiteral("--dark"), QStringLiteral("--password"), QStringLiteral("12345")}));
    const CliResult r = RunTessel({QStringLiteral("identify"), QStringLiteral("--json")}, {portsEnv({sim.port()})});
    ASSERT_EQ(r.exitCode, 0) << r.err.toStdString();
    const QJsonObject o = json(r.out);
    EXPECT_EQ(o.value(QStringLiteral("port")).toString(), sim.port());
    EXPECT_EQ(o.value(QStringLiteral("model")).toString(), QStringLiteral("TesselE"));
    EXPECT_EQ(o.value(QStringLiteral("modelCode")).toInt(), 26631);
    EXPECT_EQ(o.value(QStringLiteral("variant")).toInt(), 831);
    EXPECT_EQ(o.value(QStringLiteral("hwVersion")).toInt(), 3);
    EXPECT_EQ(o.value(QStringLiteral("unit")).toInt(), 7);
    // The id line begins with model and variant and ends with the unit padded to five digits, so
    // unit 7 appears as "00007".
    EXPECT_TRUE(o.value(QStringLiteral("idLine")).toString().startsWith(QStringLiteral("TesselE831-")));
    EXPECT_TRUE(o.value(QStringLiteral("idLine")).toString().endsWith(QStringLiteral("-00007")));
    EXPECT_FALSE(o.value(QStringLiteral("deviceId")).toString().isEmpty());
    // A real device id is present and does not begin with six zeros, unlike the fallback form
    // checked in the next test.
    EXPECT_FALSE(o.value(QStringLiteral("deviceId")).toString().startsWith(QStringLiteral("000000")));
    EXPECT_TRUE(o.value(QStringLiteral("blackModel")).toBool());
    EXPECT_TRUE(o.value(QStringLiteral("protected")).toBool());
    EXPECT_FALSE(o.value(QStringLiteral("oldFW")).toBool());
}

TEST(CliLink, IdentifyWithoutTheDeviceIdentifierUsesTheFallback)
{
    SimProcess sim;
    // The simulator refuses 3301, so identify has no device identifier to read and must build the
    // fallback value compared below.
    ASSERT_TRUE(sim.start({QStringLiteral("--reject"), QStringLiteral("3301"), QStringLiteral("--unit"),
                           QStringLiteral("42")}));
    const CliResult r = RunTessel({QStringLiteral("identify"), QStringLiteral("--json"),
                                   QStringLiteral("--port"), sim.port()});
    ASSERT_EQ(r.exitCode, 0) << r.err.toStdString();
    EXPECT_EQ(json(r.out).value(QStringLiteral("deviceId")).toString(), QStringLiteral("000000680101002A"));
}

TEST(CliLink, UnusablePortsGiveOneClearLine)
{
    // Four ways a port can be unusable: a missing path, /dev/null, an ordinary file and a port
    // that never answers. Each must fail with one line that names the cause, well before the
    // runner's time limit.
    QTemporaryDir dir;
    const QString plain = dir.filePath(QStringLiteral("plain"));
    // Creates an empty ordinary file; the temporary QFile closes it at the end of the statement.
    QFile(plain).open(QIODevice::WriteOnly);
    SimProcess silent;
    ASSERT_TRUE(silent.start({QStringLiteral("--silent-after"), QStringLiteral("0")}));
    struct Case {
        QString port;
        QString says;
    };
    const Case cases[] = {
        {dir.filePath(QStringLiteral("missing")), QStringLiteral("no such port")},
        {QStringLiteral("/dev/null"), QStringLiteral("not a serial device")},
        {plain, QStringLiteral("not a serial device")},
        {silent.port(), QStringLiteral("no controller answers")},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.port.toStdString());
        const CliResult r = RunTessel({QStringLiteral("identify"), QStringLiteral("--port"), c.port});
        EXPECT_FALSE(r.timedOut);
        EXPECT_NE(r.exitCode, 0);
        EXPECT_TRUE(oneLine(r.err)) << r.err.toStdString();
        EXPECT_TRUE(r.err.contains(c.says)) << r.err.toStdString();
    }
}

TEST(CliLink, BusyPortIsReported)
{
    SimProcess sim;
    ASSERT_TRUE(sim.start());
    // A long-running watch holds the port, and waiting until it reports "identified" makes sure
    // the port is held before the second tessel tries to open it.
    QProcess holder;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("TESSEL_SERIAL_PORTS"), sim.port());
    holder.setProcessEnvironment(env);
    holder.start(BinPath(QStringLiteral("tessel")), {QStringLiteral("watch"), QStringLiteral("--json")});
    ASSERT_TRUE(holder.waitForStarted());
    ASSERT_TRUE(WaitUntil([&] { return holder.readAllStandardOutput().contains("identified"); }, 30000));
    const CliResult r = RunTessel({QStringLiteral("identify"), QStringLiteral("--port"), sim.port()});
    EXPECT_NE(r.exitCode, 0);
    EXPECT_TRUE(oneLine(r.err)) << r.err.toStdString();
    EXPECT_TRUE(r.err.contains(QStringLiteral("busy"))) << r.err.toStdString();
    // Stop the holder so it does not outlive the test or keep the port open.
    holder.terminate();
    holder.waitForFinished(3000);
}

TEST(CliLink, WatchFollowsTheControllerThroughALoss)
{
    SimProcess sim;
    ASSERT_TRUE(sim.start());
    QProcess watch;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("TESSEL_SERIAL_PORTS"), sim.port());
    watch.setProcessEnvironment(env);
    watch.start(BinPath(QStringLiteral("tessel")),
                {QStringLiteral("watch"), QStringLiteral("--json"), QStringLiteral("--seconds"), QStringLiteral("20")});
    ASSERT_TRUE(watch.waitForStarted());
    QByteArray out;
    // Output is gathered across calls because each read drains what is buffered. Events are
    // matched as "event":"name", which assumes compact JSON with no spaces.
    auto seen = [&](const char *event, int n) {
        out += watch.readAllStandardOutput();
        return out.count(QByteArray("\"event\":\"") + event + "\"") >= n;
    };
    ASSERT_TRUE(WaitUntil([&] { return seen("identified", 1); }, 30000)) << out.toStdString();
    // After this signal to the simulator, the test expects the watch to report the controller as
    // lost.
    sim.signal(SIGUSR1);
    ASSERT_TRUE(WaitUntil([&] { return seen("lost", 1); }, 30000)) << out.toStdString();
    // A second "searching" shows that the watch went back to looking after the loss instead of
    // exiting.
    ASSERT_TRUE(WaitUntil([&] { return seen("searching", 2); }, 30000)) << out.toStdString();
    watch.terminate(); // Ctrl-C equivalent: a clean exit
    ASSERT_TRUE(watch.waitForFinished(30000));
    EXPECT_EQ(watch.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(watch.exitCode(), 0);
    out += watch.readAllStandardOutput();

    QStringList events;
    // t_ms must never decrease from one line to the next; starting at -1 lets the first value
    // through.
    qint64 last = -1;
    for (const QByteArray &line : out.split('\n')) {
        if (line.trimmed().isEmpty())
            continue;
        const QJsonObject o = QJsonDocument::fromJson(line).object();
        events << o.value(QStringLiteral("event")).toString();
        EXPECT_GE(o.value(QStringLiteral("t_ms")).toInteger(), last);
        last = o.value(QStringLiteral("t_ms")).toInteger();
        // Every event except "searching" must name the simulator's port.
        if (events.last() != QStringLiteral("searching")) {
            EXPECT_EQ(o.value(QStringLiteral("port")).toString(), sim.port());
        }
    }
    // Only the first six events are compared, so whatever follows the second search is not
    // checked.
    EXPECT_EQ(events.mid(0, 6), (QStringList{QStringLiteral("searching"), QStringLiteral("found"),
                                             QStringLiteral("opened"), QStringLiteral("identified"),
                                             QStringLiteral("lost"), QStringLiteral("searching")}));
}

TEST(CliLink, BadUsageExitsWithTwo)
{
    // Bad usage covers an unknown command, no arguments, a --lang value tessel refuses and a
    // non-numeric timeout.
    EXPECT_EQ(RunTessel({QStringLiteral("frobnicate")}).exitCode, 2);
    EXPECT_EQ(RunTessel({}).exitCode, 2);
    EXPECT_EQ(RunTessel({QStringLiteral("--lang"), QStringLiteral("de"), QStringLiteral("ports")}).exitCode, 2);
    EXPECT_EQ(RunTessel({QStringLiteral("scan"), QStringLiteral("--timeout-ms"), QStringLiteral("soon")}).exitCode, 2);
    // A run time too long for the millisecond timer is refused, not run for ever.
    const CliResult r = RunTessel({QStringLiteral("watch"), QStringLiteral("--seconds"), QStringLiteral("3000000")},
                                  {portsEnv({})}, 10000);
    // 3000000 seconds is 3,000,000,000 ms, past the 2,147,483,647 that a signed 32-bit millisecond
    // count can hold; the runner's 10 s limit catches a run that would not end.
    EXPECT_FALSE(r.timedOut);
    EXPECT_EQ(r.exitCode, 2);
    EXPECT_TRUE(oneLine(r.err)) << r.err.toStdString();
}
