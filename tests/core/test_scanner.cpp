/*
 * Tests the parallel port scan of the controller finder on fake Modbus masters. The port lister
 * and the master factory are replaced, so each listed name gets a FakeModbusMaster that the test
 * answers by hand. A scan opens the ports and sends one write on each, then emits finished on the
 * first normal reply, or once every probe has failed, or when the time-out expires, and the ports
 * are closed by then. probesFinished reports how each listed port ended, and LastErrors gives
 * readable reasons for failed replies; the last tests cover empty port lists, port name cleanup
 * and the variable that replaces the system port list.
 */
#include "FakeModbusMaster.h"
#include "TestSupport.h"
#include "link/ReplyText.h"

#include "link/ControllerFinder.h"
#include "link/SerialPorts.h"

#include <QSignalSpy>

#include <gtest/gtest.h>

#include <map>

namespace {

// A scanner over fake ports; each port's master is reachable by name while
// the pass runs.
struct FakePorts {
    // Port names in the order the lister returns them, which is also the order in which the
    // factory names new masters.
    QStringList names;
    // Names whose master fails to open.
    QStringList failing;
    // Raw pointers to masters whose ownership passes to the scanner when the factory returns them.
    std::map<QString, FakeModbusMaster *> masters;

    void attach(TesselScanner &scanner)
    {
        scanner.setPortLister([this] { return names; });
        scanner.setMasterFactory([this] {
            auto m = std::make_unique<FakeModbusMaster>();
            // The finder sets the port after creating the master; look it up
            // by order of creation instead.
            const QString name = names.value(int(masters.size()));
            m->failOpen = failing.contains(name);
            masters[name] = m.get();
            return m;
        });
    }
    // at() throws if the port got no master in this pass.
    void answer(const QString &port, TServerReply reply) { masters.at(port)->completeNext(reply); }
};

} // namespace

class ScannerTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        EnsureTestApp();
        // The open-port counter is shared by all fakes, so it is zeroed before each test's counts
        // are taken.
        FakeModbusMaster::openPorts = 0;
        ports.attach(scanner);
    }
    FakePorts ports;
    TesselScanner scanner;
};

TEST_F(ScannerTest, EveryPortIsProbedAtOnceWithTheHeartbeat)
{
    ports.names = {QStringLiteral("A"), QStringLiteral("B"), QStringLiteral("C")};
    ports.failing = {QStringLiteral("A")};
    scanner.setTimeoutMs(10000);
    // StartScan opens and probes the ports before it returns, as the checks right after it show.
    scanner.StartScan();
    // A port that cannot be opened is done at once; the others are probed.
    EXPECT_TRUE(ports.masters.at(QStringLiteral("A"))->requests.isEmpty());
    for (const char *p : {"B", "C"})
        EXPECT_EQ(ports.masters.at(QLatin1String(p))->log(), QStringList{QStringLiteral("6:19108:1=20")});
    // Only B and C were opened and are still open; Abort ends the pass before the fixture goes
    // away.
    EXPECT_EQ(FakeModbusMaster::openPorts, 2);
    scanner.Abort();
}

TEST_F(ScannerTest, FirstAnsweringPortWinsAndAllPortsAreClosed)
{
    ports.names = {QStringLiteral("A"), QStringLiteral("B"), QStringLiteral("C")};
    scanner.setTimeoutMs(10000);
    QSignalSpy spy(&scanner, &TesselScanner::finished);
    scanner.StartScan();
    // srNone from A is not an answer, so the pass goes on until C's normal reply.
    ports.answer(QStringLiteral("A"), srNone);
    ports.answer(QStringLiteral("C"), srNormalReply);
    // Ends on the answer, long before the time-out.
    ASSERT_TRUE(WaitUntil([&] { return spy.count() == 1; }, 30000));
    // finished carries whether a controller was found and the winning port's name; by then every
    // port, A and B included, is closed.
    EXPECT_TRUE(spy.at(0).at(0).toBool());
    EXPECT_EQ(spy.at(0).at(1).toString(), QStringLiteral("C"));
    EXPECT_EQ(FakeModbusMaster::openPorts, 0);
    EXPECT_FALSE(scanner.IsScanning());
}

TEST_F(ScannerTest, TheFirstAnswerWinsWhereverItsPortIsListed)
{
    ports.names = {QStringLiteral("A"), QStringLiteral("B"), QStringLiteral("C")};
    scanner.setTimeoutMs(10000);
    QSignalSpy spy(&scanner, &TesselScanner::finished);
    scanner.StartScan();
    // The pass ends on C's answer; B's, later, finds it over.
    ports.answer(QStringLiteral("C"), srNormalReply);
    ports.answer(QStringLiteral("B"), srNormalReply);
    ASSERT_TRUE(WaitUntil([&] { return spy.count() == 1; }, 30000));
    EXPECT_EQ(spy.at(0).at(1).toString(), QStringLiteral("C"));
    // Pump leaves time for any late effect of B's reply; finished must not fire a second time.
    Pump(20);
    EXPECT_EQ(spy.count(), 1);
}

TEST_F(ScannerTest, FailedRepliesAndTimeOutGiveNotFound)
{
    ports.names = {QStringLiteral("A"), QStringLiteral("B")};
    scanner.setTimeoutMs(10000);
    QSignalSpy spy(&scanner, &TesselScanner::finished);
    scanner.StartScan();
    ports.answer(QStringLiteral("A"), srExceptionReply);
    ports.answer(QStringLiteral("B"), srInvalidFrame);
    // Every probe is done: no need to wait for the deadline.
    ASSERT_TRUE(WaitUntil([&] { return spy.count() == 1; }, 30000));
    EXPECT_FALSE(spy.at(0).at(0).toBool());
    // The reasons are the user's words, never the outcome's internal name.
    TTransactionInfo refused, damaged;
    // The expected reasons are built the same way the scanner describes each failed reply, in port
    // order: an exception with code 2, then a damaged frame.
    refused.Reply = srExceptionReply;
    refused.ExceptionCode = 2;
    damaged.Reply = srInvalidFrame;
    EXPECT_EQ(scanner.LastErrors(), (QStringList{DescribeReply(refused), DescribeReply(damaged)}));
    for (const QString &why : scanner.LastErrors())
        EXPECT_FALSE(why.startsWith(QStringLiteral("sr"))) << why.toStdString();

    // A port that never answers ends the pass at the deadline.
    scanner.setTimeoutMs(50);
    // Clearing the map lets the factory name the new masters A and B again; neither is answered,
    // so only the 50 ms deadline ends this pass.
    ports.masters.clear();
    scanner.StartScan();
    ASSERT_TRUE(WaitUntil([&] { return spy.count() == 2; }, 30000));
    EXPECT_FALSE(spy.at(1).at(0).toBool());
    EXPECT_EQ(FakeModbusMaster::openPorts, 0);
}

TEST_F(ScannerTest, EveryPassReportsHowEachPortEnded)
{
    // Registration lets QSignalSpy store the QList<PortProbe> argument and convert it back.
    qRegisterMetaType<QList<PortProbe>>();
    ports.names = {QStringLiteral("/nonexistent/ttyX"), QStringLiteral("B"), QStringLiteral("C"),
                   QStringLiteral("D")};
    // The failing port ends as Missing with a detail; B's srNone and D, never answered before C
    // won, both end as NoAnswer.
    ports.failing = {QStringLiteral("/nonexistent/ttyX")};
    scanner.setTimeoutMs(10000);
    QSignalSpy probes(&scanner, &TesselScanner::probesFinished);
    QSignalSpy done(&scanner, &TesselScanner::finished);
    scanner.StartScan();
    ports.answer(QStringLiteral("B"), srNone);
    ports.answer(QStringLiteral("C"), srNormalReply);
    ASSERT_TRUE(WaitUntil([&] { return done.count() == 1; }, 30000));
    ASSERT_EQ(probes.count(), 1);

    const auto list = probes.at(0).at(0).value<QList<PortProbe>>();
    ASSERT_EQ(list.size(), 4);
    EXPECT_EQ(scanner.lastProbes().size(), 4);
    const PortProbeOutcome expected[] = {PortProbeOutcome::Missing, PortProbeOutcome::NoAnswer,
                                         PortProbeOutcome::Answered, PortProbeOutcome::NoAnswer};
    for (int i = 0; i < 4; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(list[i].port, ports.names[i]);
        EXPECT_EQ(list[i].outcome, expected[i]);
        EXPECT_EQ(scanner.lastProbes()[i].outcome, expected[i]);
    }
    EXPECT_FALSE(list[0].detail.isEmpty());

    // A pass without a winner reports its probes too.
    ports.names = {QStringLiteral("B")};
    // Cleared so the single new master gets the name B and opens.
    ports.failing.clear();
    ports.masters.clear();
    scanner.StartScan();
    ports.answer(QStringLiteral("B"), srInvalidFrame);
    ASSERT_TRUE(WaitUntil([&] { return done.count() == 2; }, 30000));
    ASSERT_EQ(probes.count(), 2);
    const auto second = probes.at(1).at(0).value<QList<PortProbe>>();
    ASSERT_EQ(second.size(), 1);
    EXPECT_EQ(second[0].outcome, PortProbeOutcome::NoAnswer);
}

TEST_F(ScannerTest, NoPortsGivesNotFoundWithoutBlocking)
{
    QString found = QStringLiteral("stale");
    // With no ports listed the scan returns false at once and clears the name it was handed, and
    // ScanRetries with zero retries also returns false.
    EXPECT_FALSE(scanner.Scan(found));
    EXPECT_TRUE(found.isEmpty());
    EXPECT_FALSE(scanner.ScanRetries(found, 0));
}

TEST(PortNames, OnlyPrintableCharactersAreKept)
{
    // Control characters and non-ASCII letters are dropped, not replaced, while ordinary path
    // characters stay.
    EXPECT_EQ(TesselScanner::SanitizePortName(QStringLiteral("COM3\x01\r\n")), QStringLiteral("COM3"));
    EXPECT_EQ(TesselScanner::SanitizePortName(QStringLiteral("/dev/ttyACM0")), QStringLiteral("/dev/ttyACM0"));
    EXPECT_EQ(TesselScanner::SanitizePortName(QString::fromUtf8("COM\xC3\xA9" "4")), QStringLiteral("COM4"));
}

TEST(PortNames, ConfiguredListReplacesTheSystemPorts)
{
    struct Case {
        const char *value;
        QStringList ports;
    };
    // The variable holds colon-separated paths, kept in order; each is trimmed, empty entries are
    // skipped and inner spaces are kept.
    const Case cases[] = {
        {"/dev/ttyB:/dev/ttyA", {QStringLiteral("/dev/ttyB"), QStringLiteral("/dev/ttyA")}},
        {" /tmp/p 1 ::/dev/ttyS0: ", {QStringLiteral("/tmp/p 1"), QStringLiteral("/dev/ttyS0")}},
        {"/only", {QStringLiteral("/only")}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.value);
        qputenv("TESSEL_SERIAL_PORTS", c.value);
        EXPECT_EQ(ListSerialPorts(), c.ports);
    }
    // Unset so that later tests see the system ports again.
    qunsetenv("TESSEL_SERIAL_PORTS");
}
