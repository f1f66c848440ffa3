// The RTU master against the simulated controller over a pseudo-terminal.
#include "CompletionRecorder.h"
#include "TestSupport.h"

#include "link/RtuModbusMaster.h"

#include <QSignalSpy>

#include <gtest/gtest.h>

#include <csignal>

namespace {


// Owns one simulator and one master. start launches the simulator with the given options and opens
// the master on its pseudo-terminal, reporting the error text on failure.
class MasterTest : public ::testing::Test {
protected:
    void SetUp() override { EnsureTestApp(); }
    void start(const QStringList &options = {})
    {
        ASSERT_TRUE(sim.start(options)) << sim.error().toStdString();
        master.setPort(sim.port());
        ASSERT_TRUE(master.open()) << master.lastError().toStdString();
    }
    SimProcess sim;
    RtuModbusMaster master;
};

} // namespace

TEST_F(MasterTest, ReadsTheIdentificationBlock)
{
    start();
    Recorder rec(master);
    // The returned ID is nonzero when the request is queued; the completion carries the same ID.
    const quint32 id = master.ReadHoldingRegisters(10001, 25);
    ASSERT_NE(id, 0u);
    ASSERT_TRUE(rec.waitFor(1));
    const Completion &c = rec.events.at(0);
    EXPECT_EQ(c.info.ID, id);
    EXPECT_EQ(c.info.Reply, srNormalReply);
    EXPECT_EQ(c.start, 10001);
    ASSERT_EQ(c.values.size(), 25);
    // 26625 is 0x6801, the word the hand-made raw frame in the link test also gets back.
    EXPECT_EQ(c.values[0], 26625);
}

TEST_F(MasterTest, OneEventPerRequestInCallOrder)
{
    start();
    Recorder rec(master);
    // Five reads and one write give six IDs. Index 2 is the read at 60000, which the simulator
    // rejects, and index 5 is the write.
    const quint16 starts[] = {10001, 5001, 60000, 3301, 1201};
    std::vector<quint32> ids;
    for (quint16 s : starts)
        ids.push_back(master.ReadHoldingRegisters(s, 5));
    ids.push_back(master.WriteSingleRegister(19108, 20));
    ASSERT_TRUE(rec.waitFor(ids.size()));
    // The extra pump catches any surplus event, so the size check proves exactly one completion
    // per request.
    Pump(50);
    ASSERT_EQ(rec.events.size(), ids.size());
    for (size_t i = 0; i < ids.size(); ++i)
        EXPECT_EQ(rec.events[i].info.ID, ids[i]);
    EXPECT_EQ(rec.events[2].info.Reply, srExceptionReply); // 60000 is no register
    EXPECT_EQ(rec.events[2].info.ExceptionCode, 2);
    EXPECT_EQ(rec.events[5].info.Reply, srNormalReply);
}

TEST_F(MasterTest, DamagedAndForeignRepliesAreTold)
{
    // Each case starts a fresh simulator with a single fault injected. The reply kind must match,
    // and no values are delivered.
    struct Case {
        QStringList options;
        TServerReply expected;
    };
    const Case cases[] = {
        {{QStringLiteral("--bad-crc-every"), QStringLiteral("1")}, srInvalidFrame},
        {{QStringLiteral("--wrong-address-every"), QStringLiteral("1")}, srUnmatchedReply},
        {{QStringLiteral("--truncate-every"), QStringLiteral("1")}, srInvalidFrame},
        {{QStringLiteral("--reject"), QStringLiteral("5001")}, srExceptionReply},
        {{QStringLiteral("--silent-after"), QStringLiteral("0")}, srNone},
    };
    for (const Case &c : cases) {
        // Labels any failure inside the loop with the options of that case.
        SCOPED_TRACE(c.options.join(u' ').toStdString());
        SimProcess s;
        ASSERT_TRUE(s.start(c.options)) << s.error().toStdString();
        RtuModbusMaster m;
        m.setPort(s.port());
        ASSERT_TRUE(m.open());
        Recorder rec(m);
        m.ReadHoldingRegisters(5001, 10);
        ASSERT_TRUE(rec.waitFor(1, 5000));
        EXPECT_EQ(rec.events[0].info.Reply, c.expected) << ServerReplyName(rec.events[0].info.Reply);
        EXPECT_TRUE(rec.events[0].values.isEmpty());
    }
}

TEST_F(MasterTest, TrailingBytesDoNotSpoilTheNextReply)
{
    // The simulator appends stray bytes after every reply. Three normal replies in a row show the
    // leftovers are dropped before the next frame is read.
    start({QStringLiteral("--trailing-every"), QStringLiteral("1")});
    Recorder rec(master);
    for (int i = 0; i < 3; ++i)
        master.ReadHoldingRegisters(10001, 25);
    ASSERT_TRUE(rec.waitFor(3));
    for (const Completion &c : rec.events)
        EXPECT_EQ(c.info.Reply, srNormalReply) << ServerReplyName(c.info.Reply);
}

TEST_F(MasterTest, CallsAreRefusedWhileClosedOrOutOfRange)
{
    // A never-opened master refuses with ID 0 and leaves an error text.
    RtuModbusMaster closed;
    EXPECT_EQ(closed.ReadHoldingRegisters(10001, 25), 0u);
    EXPECT_FALSE(closed.lastError().isEmpty());
    start();
    // Reads accept 1 to 125 registers and writes fewer than 124, in line with the Modbus limits of
    // 125 for function 3 and 123 for function 16.
    EXPECT_EQ(master.ReadHoldingRegisters(5001, 0), 0u);
    EXPECT_EQ(master.ReadHoldingRegisters(5001, 126), 0u);
    EXPECT_EQ(master.WriteMultipleRegisters(5001, TRegisterValues(124, 0)), 0u);
    EXPECT_NE(master.ReadHoldingRegisters(5001, 125), 0u);
}

TEST_F(MasterTest, RequestsQueuedAtCloseAreDroppedWithoutEvents)
{
    start();
    Recorder rec(master);
    // afterClose fires inside close() itself, since the count is already 1 on return.
    QSignalSpy closed(&master, &ModbusMaster::afterClose);
    for (int i = 0; i < 5; ++i)
        master.ReadHoldingRegisters(5001, 70);
    master.close();
    EXPECT_EQ(closed.count(), 1);
    // None of the five queued reads may complete after the close, even with events pumped.
    Pump(300);
    EXPECT_TRUE(rec.events.empty());
    // The port can be opened again at once.
    ASSERT_TRUE(master.open());
    master.ReadHoldingRegisters(10001, 25);
    ASSERT_TRUE(rec.waitFor(1));
    Pump(50);
    EXPECT_EQ(rec.events.size(), 1u);
    EXPECT_EQ(rec.events[0].info.Reply, srNormalReply);
}

TEST_F(MasterTest, VanishingPortClosesTheLink)
{
    start();
    QSignalSpy failed(&master, &ModbusMaster::linkFailed);
    QSignalSpy closed(&master, &ModbusMaster::afterClose);
    Recorder rec(master);
    master.ReadHoldingRegisters(10001, 25);
    ASSERT_TRUE(rec.waitFor(1));
    // With the simulator gone, only the next request finds the port dead. It should raise
    // linkFailed and afterClose once each, and the later pump shows no second close.
    sim.stop();
    master.ReadHoldingRegisters(10001, 25);
    ASSERT_TRUE(WaitUntil([&] { return closed.count() == 1; }, 30000));
    EXPECT_EQ(failed.count(), 1);
    EXPECT_FALSE(master.isActive());
    Pump(100);
    EXPECT_EQ(closed.count(), 1);
}
