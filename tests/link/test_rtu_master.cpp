// The RTU master against a scripted far end on a pseudo-terminal: every kind
// of line event ends its own request the right way and never the next one's.
#include "CompletionRecorder.h"
#include "PtyPeer.h"
#include "TestSupport.h"

#include "link/RtuModbusMaster.h"

#include <QSignalSpy>
#include <QTimer>

#include <gtest/gtest.h>

#include <functional>
#include <vector>

namespace {

// These are the values the test expects ReadReply(request, base) to carry: base, base + 1, and so
// on.
TRegisterValues counting(quint16 base, int count)
{
    TRegisterValues v;
    for (int i = 0; i < count; ++i)
        v << quint16(base + i);
    return v;
}

QByteArray withoutLast(const QByteArray &b, int n) { return b.left(b.size() - n); }

// This flips the low bit of the last byte, the CRC's high byte.
QByteArray flippedLast(QByteArray b)
{
    b[b.size() - 1] = char(b.at(b.size() - 1) ^ 0x01);
    return b;
}

// The application has to exist before the far end's notifier.
struct TestApp {
    TestApp() { EnsureTestApp(); }
};

class RtuMasterTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(peer.ok());
        master.setPort(peer.port());
        ASSERT_TRUE(master.open()) << master.lastError().toStdString();
    }
    // Members are built in declaration order, so the application exists before the peer, and the
    // peer is destroyed after the master.
    TestApp app;
    PtyPeer peer;
    RtuModbusMaster master;
};

} // namespace

TEST(RtuMasterLine, EachLineEventEndsItsOwnRequestOnly)
{
    EnsureTestApp();
    // Two reads of the same shape back to back, like the identification
    // chain's 3301 x 10 and 5080 x 10: the first meets the line event, the
    // second must still get its own reply.
    struct Case {
        const char *what;
        std::function<QByteArray(const QByteArray &request)> firstReply; // written at once
        TServerReply expected;
        bool lateAfterTimeout = false; // the normal reply, 50 ms after the time-out
        bool strayBefore = false;      // noise on the line before the first request
    };
    // body(n) is a byte count n followed by n bytes of 0x01. A 10-register read expects 20, so 18
    // is wrong.
    const auto body = [](quint8 bytes) {
        QByteArray b(1, char(bytes));
        b.append(QByteArray(bytes, '\x01'));
        return b;
    };
    const Case cases[] = {
        {"normal", [](const QByteArray &r) { return ReadReply(r, 1000); }, srNormalReply},
        {"late reply after a time-out", [](const QByteArray &) { return QByteArray(); }, srNone, true},
        {"stray bytes before the reply", [](const QByteArray &r) { return ReadReply(r, 1000); }, srNormalReply,
         false, true},
        {"wrong byte count", [&](const QByteArray &) { return ReplyFrame(1, 3, body(18)); }, srUnexpectedReply},
        {"wrong function", [&](const QByteArray &) { return ReplyFrame(1, 4, body(20)); }, srUnexpectedReply},
        {"wrong address", [&](const QByteArray &) { return ReplyFrame(2, 3, body(20)); }, srUnmatchedReply},
        {"exception reply", [](const QByteArray &) { return ReplyFrame(1, 0x83, QByteArray(1, '\x02')); },
         srExceptionReply},
        {"truncated frame", [](const QByteArray &r) { return withoutLast(ReadReply(r, 1000), 3); }, srInvalidFrame},
        {"over-long frame", [](const QByteArray &r) { return ReadReply(r, 1000) + QByteArray("\xAA\x55\x01", 3); },
         srNormalReply},
        {"bad CRC", [](const QByteArray &r) { return flippedLast(ReadReply(r, 1000)); }, srInvalidFrame},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        // Each case gets a fresh peer and master, so bytes left over from one case cannot reach
        // the next.
        PtyPeer peer;
        ASSERT_TRUE(peer.ok());
        RtuModbusMaster master;
        master.setPort(peer.port());
        ASSERT_TRUE(master.open()) << master.lastError().toStdString();
        Recorder rec(master);

        // outstanding counts requests that the peer has seen but not yet answered. overlapped
        // records a request arriving while one was still counted.
        int outstanding = 0;
        bool overlapped = false;
        peer.onRequest = [&](const QByteArray &request) {
            overlapped = overlapped || outstanding > 0;
            ++outstanding;
            if (peer.requests == 1) {
                const QByteArray reply = c.firstReply(request);
                // In the late case the empty reply leaves the request counted until the late
                // answer is written.
                if (!reply.isEmpty() || !c.lateAfterTimeout)
                    --outstanding; // answered (or given up by the master)
                peer.write(reply);
                if (c.lateAfterTimeout) {
                    // A slow controller: its answer comes after the master gave up.
                    QObject::connect(&master, &ModbusMaster::holdingRegistersRead, &peer, [&, request] {
                        if (rec.events.size() == 1)
                            QTimer::singleShot(50, &peer, [&, request] {
                                --outstanding;
                                peer.write(ReadReply(request, 1000));
                            });
                    });
                }
            } else {
                --outstanding;
                peer.write(ReadReply(request, 2000));
            }
        };
        if (c.strayBefore) {
            // The 10 stray bytes are 01 03 99 plus the 7 letters. The test waits until all of them
            // are counted as dropped before any request goes out.
            peer.write(QByteArray("\x01\x03\x99garbage", 10));
            ASSERT_TRUE(WaitUntil([&] { return master.droppedBytes() >= 10; }, 10000));
        }

        // Both reads are queued at once, so the master itself has to hold the second one back
        // until the first has ended.
        const quint32 first = master.ReadHoldingRegisters(3301, 10);
        const quint32 second = master.ReadHoldingRegisters(5080, 10);
        ASSERT_TRUE(WaitUntil([&] { return rec.events.size() >= 2; }, 15000));
        ASSERT_EQ(rec.events.size(), 2u);
        EXPECT_FALSE(overlapped) << "a request went out while another waited";

        EXPECT_EQ(rec.events[0].info.ID, first);
        EXPECT_EQ(rec.events[0].start, 3301);
        EXPECT_EQ(rec.events[0].info.Reply, c.expected) << ServerReplyName(rec.events[0].info.Reply);
        // Values come only with a normal reply; every other outcome has none.
        EXPECT_EQ(rec.events[0].values, c.expected == srNormalReply ? counting(1000, 10) : TRegisterValues{});
        if (c.expected == srExceptionReply) {
            EXPECT_EQ(rec.events[0].info.ExceptionCode, 2);
            EXPECT_EQ(rec.events[0].info.Exception, seIllegalDataAddress);
        }

        EXPECT_EQ(rec.events[1].info.ID, second);
        EXPECT_EQ(rec.events[1].start, 5080);
        EXPECT_EQ(rec.events[1].info.Reply, srNormalReply) << ServerReplyName(rec.events[1].info.Reply);
        EXPECT_EQ(rec.events[1].values, counting(2000, 10));
    }
}

TEST_F(RtuMasterTest, BytesWhileNothingWaitsAreDroppedAndCounted)
{
    Recorder rec(master);
    peer.onRequest = [&](const QByteArray &r) { peer.write(ReadReply(r, 7)); };
    peer.write(QByteArray(5, '\x01'));
    // The 5 bytes arrive with no request waiting. The later reply's bytes must not add to the
    // dropped count.
    ASSERT_TRUE(WaitUntil([&] { return master.droppedBytes() == 5; }, 10000));
    master.ReadHoldingRegisters(1, 2);
    ASSERT_TRUE(WaitUntil([&] { return rec.events.size() == 1; }, 10000));
    EXPECT_EQ(rec.events[0].values, counting(7, 2));
    EXPECT_EQ(master.droppedBytes(), 5u);
}

TEST_F(RtuMasterTest, WritesAreMatchedByTheirEcho)
{
    Recorder rec(master);
    peer.onRequest = [&](const QByteArray &r) {
        // Echo the first six bytes; the second write is echoed with another value.
        QByteArray echo = r.mid(2, 4);
        if (peer.requests == 2)
            echo[3] = char(echo.at(3) + 1);
        peer.write(ReplyFrame(1, quint8(r.at(1)), echo));
    };
    master.WriteSingleRegister(19108, 20);
    master.WriteSingleRegister(19108, 21);
    master.WriteMultipleRegisters(5001, {1, 2, 3});
    ASSERT_TRUE(WaitUntil([&] { return rec.events.size() == 3; }, 10000));
    EXPECT_EQ(rec.events[0].info.Reply, srNormalReply);
    EXPECT_EQ(rec.events[1].info.Reply, srUnexpectedReply);
    EXPECT_EQ(rec.events[2].info.Reply, srNormalReply);
    EXPECT_EQ(rec.events[2].start, 5001);
}

TEST_F(RtuMasterTest, QueuedRequestsGoWithoutAnEventWhenTheLinkCloses)
{
    Recorder rec(master);
    QSignalSpy closed(&master, &ModbusMaster::afterClose);
    for (int i = 0; i < 3; ++i)
        EXPECT_NE(master.ReadHoldingRegisters(quint16(1 + i), 1), 0u);
    // close() comes while the first read is on the wire and two more are queued.
    ASSERT_TRUE(WaitUntil([&] { return peer.requests == 1; }, 10000));
    master.close();
    EXPECT_EQ(closed.count(), 1);
    // This is a well-formed answer to the first read, sent after the close. It must produce no
    // event.
    peer.write(ReadReply(QByteArray("\x01\x03\x00\x01\x00\x01", 6), 1));
    // Nothing may arrive later either: a few turns of the event loop.
    Pump(100);
    EXPECT_TRUE(rec.events.empty());
    // A closed master takes no request and returns id 0.
    EXPECT_EQ(master.ReadHoldingRegisters(1, 1), 0u);
}

TEST_F(RtuMasterTest, APortThatVanishesMidReplyClosesTheLink)
{
    Recorder rec(master);
    QSignalSpy failed(&master, &ModbusMaster::linkFailed);
    QSignalSpy closed(&master, &ModbusMaster::afterClose);
    peer.onRequest = [&](const QByteArray &r) {
        // Only 7 bytes of the 25-register reply are sent before the far end hangs up. The link
        // must fail once and close once, and neither read may get a completion event.
        peer.write(ReadReply(r, 1).left(7));
        peer.hangUp();
    };
    master.ReadHoldingRegisters(10001, 25);
    master.ReadHoldingRegisters(5001, 10);
    ASSERT_TRUE(WaitUntil([&] { return closed.count() == 1; }, 15000));
    EXPECT_EQ(failed.count(), 1);
    EXPECT_FALSE(master.isActive());
    Pump(50);
    EXPECT_TRUE(rec.events.empty());
}
