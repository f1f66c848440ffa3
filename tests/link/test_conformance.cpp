// The suite's Modbus against Modbus code it did not write: its master
// against a Modbus RTU server of the pymodbus library, and the simulated
// controller against the mbpoll command-line master.
#include "CompletionRecorder.h"
#include "TestSupport.h"

#include "link/RtuModbusMaster.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <vector>

namespace {

// Runs one request to its completion event.
class SyncMaster {
public:
    // m_rec is attached to the same master, so run() can tell a finished request by the recorder's
    // event list growing by one.
    explicit SyncMaster(ModbusMaster &m) : m_master(m), m_rec(m) {}
    Completion read(quint16 start, quint16 count) { return run(m_master.ReadHoldingRegisters(start, count)); }
    Completion write(quint16 reg, quint16 value) { return run(m_master.WriteSingleRegister(reg, value)); }
    Completion write(quint16 start, const TRegisterValues &v) { return run(m_master.WriteMultipleRegisters(start, v)); }

private:
    // The master hands back the request id. An id of 0 means the master would not take the
    // request, and an empty Completion comes back at once. Otherwise the call waits up to 15 s for
    // one event past the count it saw, then returns the newest event. One request waits at a time
    // here, so that event is this request's.
    Completion run(quint32 id)
    {
        const size_t before = m_rec.events.size();
        if (!id || !m_rec.waitFor(before + 1, 15000))
            return {};
        return m_rec.events.back();
    }
    ModbusMaster &m_master;
    Recorder m_rec;
};

// These are the values the test expects the pymodbus server to hold. For example, register 10001
// gives (70007 + 3) % 65536 = 4474.
quint16 serverValue(int reg) { return quint16((reg * 7 + 3) % 65536); }

// Gives the expected values for count registers from start, in register order.
TRegisterValues serverValues(int start, int count)
{
    TRegisterValues v;
    for (int i = 0; i < count; ++i)
        v << serverValue(start + i);
    return v;
}

// socat creates its link paths only after it has opened its pseudo-terminals, so the test polls
// for them.
bool waitForFile(const QString &path, int ms)
{
    return WaitUntil([&] { return QFileInfo::exists(path); }, ms);
}

} // namespace

TEST(Conformance, OurMasterAgainstAnIndependentRtuServer)
{
    EnsureTestApp();
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString ours = dir.filePath(QStringLiteral("master"));
    const QString theirs = dir.filePath(QStringLiteral("server"));

    // A pair of pseudo-terminals joined back to back.
    QProcess socat;
    // Each pty address also makes a symlink at a path in the temporary directory. raw and echo=0
    // pass the RTU bytes through unchanged, with nothing echoed back to the sender.
    socat.start(QStringLiteral("socat"),
                {QStringLiteral("pty,raw,echo=0,link=") + ours, QStringLiteral("pty,raw,echo=0,link=") + theirs});
    ASSERT_TRUE(socat.waitForStarted(10000)) << "socat is needed: " << socat.errorString().toStdString();
    ASSERT_TRUE(waitForFile(ours, 20000) && waitForFile(theirs, 20000));

    QProcess server;
    server.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    // TESSEL_SOURCE_DIR is joined to the script path as adjacent string literals. The server is
    // given the far end of the pty pair.
    server.start(QStringLiteral("/usr/bin/python3"),
                 {QStringLiteral(TESSEL_SOURCE_DIR "/tests/link/modbus_rtu_server.py"), theirs});
    ASSERT_TRUE(server.waitForStarted(10000)) << server.errorString().toStdString();
    // The wait ends on the server's first output line or on its exit. The next assertion tells the
    // two apart.
    ASSERT_TRUE(WaitUntil([&] { return server.canReadLine() || server.state() != QProcess::Running; }, 30000));
    ASSERT_EQ(server.state(), QProcess::Running) << "the pymodbus server did not start";

    RtuModbusMaster master;
    master.setPort(ours);
    ASSERT_TRUE(master.open()) << master.lastError().toStdString();
    SyncMaster m(master);

    // The server may still be setting up its port: ask until it answers.
    QElapsedTimer clock;
    clock.start();
    Completion first;
    // The loop body is empty: each test of the condition sends one read. It keeps going until a
    // normal reply comes back or 30 s have passed.
    while (clock.elapsed() < 30000 && (first = m.read(0, 1)).info.Reply != srNormalReply) {
    }
    ASSERT_EQ(first.info.Reply, srNormalReply) << ServerReplyName(first.info.Reply);
    EXPECT_EQ(first.values, serverValues(0, 1));

    struct ReadCase {
        quint16 start;
        quint16 count;
    };
    // The cases are a 25-register read, a 125-register read (the largest that function 3 allows)
    // and the single last address, 65535.
    for (const ReadCase &c : {ReadCase{10001, 25}, ReadCase{5001, 125}, ReadCase{65535, 1}}) {
        SCOPED_TRACE(c.start);
        const Completion r = m.read(c.start, c.count);
        EXPECT_EQ(r.info.Reply, srNormalReply) << ServerReplyName(r.info.Reply);
        EXPECT_EQ(r.values, serverValues(c.start, c.count));
    }

    EXPECT_EQ(m.write(19108, 20).info.Reply, srNormalReply);
    EXPECT_EQ(m.read(19108, 1).values, TRegisterValues{20});
    // The block includes 0xFFFF, 0x8000 (only the top bit set) and 0, to check the 16-bit values
    // end to end.
    const TRegisterValues block{1, 2, 0xFFFF, 0x8000, 0};
    EXPECT_EQ(m.write(5001, block).info.Reply, srNormalReply);
    EXPECT_EQ(m.read(5001, 5).values, block);

    // Past the end of the server's registers: its exception reply.
    const Completion refused = m.read(65530, 10);
    EXPECT_EQ(refused.info.Reply, srExceptionReply) << ServerReplyName(refused.info.Reply);
    // Here 65530 + 10 runs past 65535. Code 2 is the Modbus illegal-data-address exception.
    EXPECT_EQ(refused.info.ExceptionCode, 2);
    EXPECT_EQ(m.read(1, 2).values, serverValues(1, 2)) << "the line is still in step after the exception";

    // The link is closed before the processes behind its port are killed.
    master.close();
    server.kill();
    server.waitForFinished(10000);
    socat.kill();
    socat.waitForFinished(10000);
}

namespace {

// Runs mbpoll once (options, the port, values to write); its output, or why
// it failed.
QString runMbpoll(const QStringList &what, int *exitCode)
{
    QProcess p;
    // Error messages and register lines end up in the one returned text.
    p.setProcessChannelMode(QProcess::MergedChannels);
    // The options ask for RTU mode, server address 1, 115200 baud with no parity, holding
    // registers, zero-based addresses, a single poll and a 5 s time-out.
    p.start(QStringLiteral("mbpoll"),
            QStringList{QStringLiteral("-m"), QStringLiteral("rtu"), QStringLiteral("-a"), QStringLiteral("1"),
                        QStringLiteral("-b"), QStringLiteral("115200"), QStringLiteral("-P"), QStringLiteral("none"),
                        QStringLiteral("-t"), QStringLiteral("4"), QStringLiteral("-0"), QStringLiteral("-1"),
                        QStringLiteral("-o"), QStringLiteral("5")} +
                what);
    // If mbpoll cannot be started, exitCode is -1 and the text says why.
    if (!p.waitForStarted(10000)) {
        *exitCode = -1;
        return QStringLiteral("mbpoll is needed: ") + p.errorString();
    }
    p.waitForFinished(30000);
    *exitCode = p.exitCode();
    return QString::fromUtf8(p.readAll());
}

// "[10001]: 	26625" lines of mbpoll's output, in order.
TRegisterValues mbpollValues(const QString &output)
{
    TRegisterValues v;
    // MultilineOption lets ^ match at each line start. Only the value group is kept, and a
    // negative value wraps through quint16, so -1 becomes 65535.
    static const QRegularExpression line(QStringLiteral("^\\[(\\d+)\\]:\\s+(-?\\d+)"),
                                         QRegularExpression::MultilineOption);
    auto it = line.globalMatch(output);
    while (it.hasNext())
        v << quint16(it.next().captured(2).toInt());
    return v;
}

} // namespace

TEST(Conformance, TheSimulatedControllerAnswersAnIndependentMaster)
{
    SimProcess sim;
    // With recordOption the simulator logs the requests it handles; recorded() reads them back at
    // the end.
    ASSERT_TRUE(sim.start(sim.recordOption())) << sim.error().toStdString();

    int rc = 0;
    const QString identification = runMbpoll(
        {QStringLiteral("-r"), QStringLiteral("10001"), QStringLiteral("-c"), QStringLiteral("25"), sim.port()}, &rc);
    ASSERT_EQ(rc, 0) << identification.toStdString();
    const TRegisterValues fromMbpoll = mbpollValues(identification);
    ASSERT_EQ(fromMbpoll.size(), 25) << identification.toStdString();
    EXPECT_EQ(fromMbpoll[0], 26625);

    // The value 7 after the port is what mbpoll writes to register 5002.
    const QString written = runMbpoll({QStringLiteral("-r"), QStringLiteral("5002"), sim.port(), QStringLiteral("7")}, &rc);
    ASSERT_EQ(rc, 0) << written.toStdString();

    // What mbpoll read and wrote is what the suite's own master sees.
    RtuModbusMaster master;
    master.setPort(sim.port());
    ASSERT_TRUE(master.open()) << master.lastError().toStdString();
    SyncMaster m(master);
    const Completion ident = m.read(10001, 25);
    EXPECT_EQ(ident.info.Reply, srNormalReply);
    EXPECT_EQ(ident.values, fromMbpoll);
    EXPECT_EQ(m.read(5002, 1).values, TRegisterValues{7});
    master.close();

    // The log is in request order, so mbpoll's read (function 3, 10001, 25) comes first and its
    // write second. The suite master's later reads follow them.
    const QStringList lines = sim.recorded();
    ASSERT_GE(lines.size(), 2);
    EXPECT_TRUE(lines[0].contains(QStringLiteral("\"f\":3,\"start\":10001,\"count\":25"))) << lines[0].toStdString();
    EXPECT_TRUE(lines[1].contains(QStringLiteral("\"start\":5002"))) << lines[1].toStdString();
    EXPECT_TRUE(lines[1].contains(QStringLiteral("[7]"))) << lines[1].toStdString();
}
