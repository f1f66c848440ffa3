/*
 * Drives TControllerConnection through its link phases with a fake Modbus master, calling the
 * three timer handlers by hand so each test controls how many ticks pass. ConnectTo names a port,
 * the USB timer searches, and the connection timer opens the port and requests the 25-register
 * identification block. The read timer then sends heartbeats and counts unanswered ticks as a
 * watchdog. Pop-up and update holds, monitoring reads, open failures, lending the port to raw
 * traffic and shutdown are covered too.
 */
#include "FakeModbusMaster.h"
#include "TestSupport.h"

#include "link/ControllerConnection.h"

#include <QSignalSpy>

#include <gtest/gtest.h>

namespace {
// A probe master whose controller answers every probe.
class AnsweringMaster : public FakeModbusMaster {
public:
    // Each write queues its own normal reply on the event loop, so a scanner probing with this
    // master finds a controller once events are processed.
    quint32 WriteSingleRegister(quint16 reg, quint16 value) override
    {
        const quint32 id = FakeModbusMaster::WriteSingleRegister(reg, value);
        QMetaObject::invokeMethod(this, [this] { completeNext(srNormalReply); }, Qt::QueuedConnection);
        return id;
    }
};
} // namespace

// The link's timers are driven by hand: each handler is called as its timer
// would call it, so the tests say exactly how many ticks went by.
class ConnectionTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        EnsureTestApp();
        auto m = std::make_unique<FakeModbusMaster>();
        fake = m.get();
        link = std::make_unique<TControllerConnection>(nullptr, std::move(m));
    }

    // Stops all three timers so nothing fires on its own between the hand-driven calls.
    void stopTimers()
    {
        link->TimerUsb.stop();
        link->TimerConn.stop();
        link->TimerLeitura.stop();
    }

    // Fixed port, searched, opened, identification requested.
    void openLink()
    {
        link->ConnectTo(QStringLiteral("/dev/fake0"));
        link->TimerUsbTimer();
        link->TimerConnTimer();
        stopTimers();
        ASSERT_TRUE(link->Active());
    }

    void identify()
    {
        openLink();
        // Answers the pending identification read with 25 zeros and marks the link identified,
        // then empties the log so tests see only their own traffic.
        ASSERT_TRUE(fake->completeNext(srNormalReply, TRegisterValues(25, 0)));
        link->SetIdentified(0x68010064);
        fake->clearLog();
    }

    FakeModbusMaster *fake = nullptr;
    std::unique_ptr<TControllerConnection> link;
};

TEST_F(ConnectionTest, FoundPortIsOpenedAndIdentificationRequested)
{
    QSignalSpy found(link.get(), &TControllerConnection::portFound);
    QSignalSpy opened(link.get(), &TControllerConnection::opened);
    openLink();
    EXPECT_EQ(found.count(), 1);
    EXPECT_EQ(opened.count(), 1);
    EXPECT_EQ(fake->port(), QStringLiteral("/dev/fake0"));
    EXPECT_EQ(link->ComPort1.port(), QStringLiteral("/dev/fake0"));
    EXPECT_EQ(link->ComPort2.port(), QStringLiteral("/dev/fake0"));
    // Log entries read as function, start register and count; here a single read of 25 registers
    // at 10001.
    EXPECT_EQ(fake->log(), QStringList{QStringLiteral("3:10001:25")});
    EXPECT_EQ(link->phase(), TLinkPhase::Identifying);
}

TEST_F(ConnectionTest, HeartbeatEachTickAndWatchdogAfterFourSilentTicks)
{
    identify();
    QSignalSpy lost(link.get(), &TControllerConnection::lost);
    // Three unanswered heartbeats keep the link; the fourth silent tick trips the watchdog, so
    // four heartbeats are logged in all.
    for (int tick = 1; tick <= 3; ++tick) {
        link->TimerLeituraTimer();
        EXPECT_TRUE(link->Active()) << "tick " << tick;
    }
    link->TimerLeituraTimer();
    EXPECT_FALSE(link->Active());
    EXPECT_EQ(lost.count(), 1);
    EXPECT_EQ(fake->log().count(QStringLiteral("6:19108:1=20")), 4);
    // Back to the search, with nothing of the old controller left.
    EXPECT_EQ(link->phase(), TLinkPhase::Searching);
    EXPECT_TRUE(link->TimerUsb.isActive());
    EXPECT_FALSE(link->orvaneFound);
    EXPECT_EQ(link->moduloConectado, 0u);
}

TEST_F(ConnectionTest, AnyNormalReplyKeepsTheLink)
{
    identify();
    for (int tick = 0; tick < 10; ++tick) {
        link->TimerLeituraTimer();
        // Only the last heartbeat is answered, the others fail.
        while (fake->pending().size() > 1)
            fake->completeNext(srNone);
        // A normal reply arrives every third tick, so no run of four unanswered ticks ever occurs.
        fake->completeNext(tick % 3 == 2 ? srNormalReply : srExceptionReply);
    }
    EXPECT_TRUE(link->Active());
}

TEST_F(ConnectionTest, PopUpHoldsTheWatchdogAndPollsNothing)
{
    identify();
    // While a pop-up is shown the read timer neither sends nor advances keepAlive, so ten ticks
    // leave it at zero.
    link->popupShown = true;
    for (int tick = 0; tick < 10; ++tick)
        link->TimerLeituraTimer();
    EXPECT_TRUE(link->Active());
    EXPECT_EQ(link->keepAlive, 0);
    EXPECT_TRUE(fake->requests.isEmpty());
}

TEST_F(ConnectionTest, SuspendedPollingNeitherWritesNorCounts)
{
    identify();
    // Update suspends polling without counting; clearing it resumes with a single heartbeat on the
    // next tick.
    link->Update = true;
    for (int tick = 0; tick < 10; ++tick)
        link->TimerLeituraTimer();
    EXPECT_TRUE(link->Active());
    EXPECT_TRUE(fake->requests.isEmpty());
    link->Update = false;
    link->TimerLeituraTimer();
    EXPECT_EQ(fake->log(), QStringList{QStringLiteral("6:19108:1=20")});
}

TEST_F(ConnectionTest, MonitoringReadReplacesTheHeartbeat)
{
    identify();
    QSignalSpy mon(link.get(), &TControllerConnection::monitoringTick);
    // With lendo set, the tick reads pacSize registers from 14000 instead of writing the
    // heartbeat, and records that window in StartReg and RegCount.
    link->lendo = true;
    link->pacSize = 77;
    link->TimerLeituraTimer();
    EXPECT_EQ(fake->log(), QStringList{QStringLiteral("3:14000:77")});
    EXPECT_EQ(mon.count(), 1);
    EXPECT_EQ(link->StartReg, 14000);
    EXPECT_EQ(link->RegCount, 77);
}

TEST_F(ConnectionTest, ControllerThatNeverIdentifiesIsDropped)
{
    openLink();
    for (int tick = 0; tick < 4; ++tick)
        link->TimerLeituraTimer();
    EXPECT_FALSE(link->Active());
    EXPECT_EQ(link->phase(), TLinkPhase::Searching);
}

TEST_F(ConnectionTest, TicksCountedWhileSearchingDoNotDropAFreshLink)
{
    link->ConnectTo(QStringLiteral("/dev/fake0"));
    stopTimers();
    // Ticks made while still searching must not build up a count that would drop the link right
    // after it opens.
    for (int tick = 0; tick < 10; ++tick)
        link->TimerLeituraTimer();
    link->TimerUsbTimer();
    link->TimerConnTimer();
    stopTimers();
    link->TimerLeituraTimer();
    EXPECT_TRUE(link->Active());
}

TEST_F(ConnectionTest, PortThatWillNotOpen)
{
    fake->failOpen = true;
    QSignalSpy failed(link.get(), &TControllerConnection::openFailed);
    // A port named by the user is retried as long as it takes.
    link->ConnectTo(QStringLiteral("/dev/gone"));
    link->TimerUsbTimer();
    // Each failed open emits openFailed, and TimerConn stays active for a port the user named.
    for (int i = 0; i < 20; ++i)
        link->TimerConnTimer();
    EXPECT_TRUE(link->TimerConn.isActive());
    EXPECT_EQ(failed.count(), 20);
    stopTimers();

    // A found port that keeps refusing sends the suite back to the search.
    auto m = std::make_unique<FakeModbusMaster>();
    m->failOpen = true;
    TControllerConnection searching(nullptr, std::move(m));
    // A second connection with a one-port lister and answering probe masters: the scanner finds
    // port P and reaches Opening, while its own master refuses to open.
    searching.Scanner.setPortLister([] { return QStringList{QStringLiteral("P")}; });
    searching.Scanner.setMasterFactory([] { return std::make_unique<AnsweringMaster>(); });
    searching.ResetToDisconnected();
    searching.TimerUsbTimer();
    ASSERT_TRUE(WaitUntil([&] { return searching.phase() == TLinkPhase::Opening; }, 30000));
    searching.TimerUsb.stop();
    // After kMaxOpenAttempts refusals a found port is given up: TimerConn stops and TimerUsb
    // restarts the search.
    for (int i = 0; i < TControllerConnection::kMaxOpenAttempts; ++i)
        searching.TimerConnTimer();
    EXPECT_FALSE(searching.TimerConn.isActive());
    EXPECT_TRUE(searching.TimerUsb.isActive());
    EXPECT_EQ(searching.phase(), TLinkPhase::Searching);
}

TEST_F(ConnectionTest, PortLentToRawTrafficAndTakenBack)
{
    identify();
    QSignalSpy lost(link.get(), &TControllerConnection::lost);
    QSignalSpy reset(link.get(), &TControllerConnection::resetToDisconnected);
    // Lending the port stops the read and USB timers and clears moduloConectado without emitting
    // lost or resetToDisconnected.
    link->BeginRawTraffic();
    EXPECT_TRUE(link->otaMode);
    EXPECT_FALSE(link->Active());
    EXPECT_EQ(link->moduloConectado, 0u);
    EXPECT_EQ(lost.count(), 0);
    EXPECT_EQ(reset.count(), 0);
    EXPECT_FALSE(link->TimerLeitura.isActive());
    EXPECT_FALSE(link->TimerUsb.isActive());
    EXPECT_EQ(link->phase(), TLinkPhase::RawMode);
    // No heartbeat while the port is lent.
    link->TimerLeituraTimer();
    EXPECT_TRUE(fake->requests.isEmpty());

    link->EndRawTraffic(link->ComPort1);
    EXPECT_FALSE(link->otaMode);
    EXPECT_EQ(reset.count(), 1);
    EXPECT_EQ(link->phase(), TLinkPhase::Searching);
    // The old link is not reopened: the controller is searched for again.
    EXPECT_FALSE(link->Active());
    EXPECT_TRUE(link->TimerUsb.isActive());
}

TEST_F(ConnectionTest, ShutdownClosesThePort)
{
    identify();
    // Shutdown closes the port and leaves both the USB and read timers stopped, so no search
    // restarts.
    link->Shutdown();
    EXPECT_FALSE(link->Active());
    EXPECT_FALSE(link->TimerUsb.isActive());
    EXPECT_FALSE(link->TimerLeitura.isActive());
}
