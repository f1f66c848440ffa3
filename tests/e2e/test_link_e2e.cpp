// The connection as the window runs it, against simulated controllers on
// pseudo-terminals: discovery, identification, heartbeat and watchdog.
#include "TestSupport.h"

#include "i18n/Translation.h"
#include "link/ControllerConnection.h"
#include "link/RtuModbusMaster.h"
#include "link/SerialPorts.h"
#include "registers/Controller.h"

#include <QFile>
#include <QFileInfo>
#include <QSignalSpy>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <csignal>

namespace {

// Points discovery at exactly these ports for the lifetime of the object.
class PortList {
public:
    explicit PortList(const QStringList &ports)
    {
        qputenv("TESSEL_SERIAL_PORTS", ports.join(u':').toLocal8Bit());
    }
    ~PortList() { qunsetenv("TESSEL_SERIAL_PORTS"); }
};

struct Session {
    TControllerConnection link;
    TController controller{link};
    QStringList events;
    Session()
    {
        QObject::connect(&link, &TControllerConnection::searching, [this] { events << QStringLiteral("searching"); });
        QObject::connect(&link, &TControllerConnection::portFound, [this](const QString &) { events << QStringLiteral("found"); });
        QObject::connect(&link, &TControllerConnection::opened, [this](const QString &) { events << QStringLiteral("opened"); });
        QObject::connect(&controller, &TController::identified, [this] { events << QStringLiteral("identified"); });
        QObject::connect(&link, &TControllerConnection::lost, [this] { events << QStringLiteral("lost"); });
    }
    bool waitEvent(const QString &e, int count, int ms)
    {
        return WaitUntil([&] { return events.count(e) >= count; }, ms);
    }
};

} // namespace

class LinkE2E : public ::testing::Test {
protected:
    void SetUp() override
    {
        EnsureTestApp();
        SetCurrentLanguage(lgEnglish);
    }
};

TEST_F(LinkE2E, FindsTheControllerAmongUselessPorts)
{
    SimProcess silent, sim;
    ASSERT_TRUE(silent.start({QStringLiteral("--silent-after"), QStringLiteral("0")}, QStringLiteral("ttyS")));
    ASSERT_TRUE(sim.start({QStringLiteral("--model"), QStringLiteral("TesselC")}, QStringLiteral("ttyC")));
    QTemporaryDir dir;
    const QString plainFile = dir.filePath(QStringLiteral("not-a-port"));
    QFile(plainFile).open(QIODevice::WriteOnly);
    PortList ports({dir.filePath(QStringLiteral("missing")), plainFile, QStringLiteral("/dev/null"),
                    silent.port(), sim.port()});

    TesselScanner scanner;
    scanner.setTimeoutMs(1000);
    QString found;
    ASSERT_TRUE(scanner.Scan(found));
    EXPECT_EQ(found, sim.port());
    // The probe ports are all closed again: the found port opens at once.
    RtuModbusMaster m;
    m.setPort(found);
    EXPECT_TRUE(m.open()) << m.lastError().toStdString();
}

TEST_F(LinkE2E, PortHeldByAnotherProgramIsSkipped)
{
    SimProcess held, free;
    ASSERT_TRUE(held.start({}, QStringLiteral("ttyH")));
    ASSERT_TRUE(free.start({}, QStringLiteral("ttyF")));
    // Another program holds the first controller's port.
    QProcess other;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("TESSEL_SERIAL_PORTS"), held.port());
    other.setProcessEnvironment(env);
    other.start(BinPath(QStringLiteral("tessel")), {QStringLiteral("watch"), QStringLiteral("--json")});
    ASSERT_TRUE(other.waitForStarted());
    ASSERT_TRUE(WaitUntil([&] { return other.readAllStandardOutput().contains("identified") ; }, 30000));

    PortList ports({held.port(), free.port()});
    TesselScanner scanner;
    scanner.setTimeoutMs(1000);
    QString found;
    EXPECT_TRUE(scanner.Scan(found));
    EXPECT_EQ(found, free.port());
    other.terminate();
    other.waitForFinished(3000);
}

TEST_F(LinkE2E, ConnectsIdentifiesAndKeepsTheLinkAlive)
{
    SimProcess sim;
    ASSERT_TRUE(sim.start(sim.recordOption() + QStringList{QStringLiteral("--dark")}));
    PortList ports({sim.port()});
    Session s;
    s.link.ResetToDisconnected();
    ASSERT_TRUE(s.waitEvent(QStringLiteral("identified"), 1, 8000));
    EXPECT_EQ(s.events, (QStringList{QStringLiteral("searching"), QStringLiteral("found"),
                                     QStringLiteral("opened"), QStringLiteral("identified")}));
    EXPECT_EQ(s.controller.contrModel(), QStringLiteral("TesselA"));
    EXPECT_TRUE(s.controller.blackModel());
    // Three heartbeats later the link is still up.
    Pump(3300);
    EXPECT_TRUE(s.link.Active());
    EXPECT_EQ(s.events.count(QStringLiteral("lost")), 0);
    const QStringList rec = sim.recorded();
    const QString first = rec.join(u'\n');
    // The probe, then the identification, the language write, 37000, 3301, 5080.
    ASSERT_GE(rec.size(), 7);
    EXPECT_TRUE(rec[0].contains(QStringLiteral("\"f\":6")) && rec[0].contains(QStringLiteral("19108")));
    EXPECT_TRUE(rec[1].contains(QStringLiteral("10001")));
    EXPECT_TRUE(rec[2].contains(QStringLiteral("2201")));
    EXPECT_TRUE(rec[3].contains(QStringLiteral("37000")));
    EXPECT_TRUE(rec[4].contains(QStringLiteral("3301")));
    EXPECT_TRUE(rec[5].contains(QStringLiteral("5080")));
    EXPECT_GE(first.count(QStringLiteral("\"values\":[20]")), 3 + 1);
    s.link.Shutdown();
}

TEST_F(LinkE2E, SilentControllerIsDroppedAndFoundAgain)
{
    SimProcess sim;
    ASSERT_TRUE(sim.start());
    PortList ports({sim.port()});
    Session s;
    s.link.ResetToDisconnected();
    ASSERT_TRUE(s.waitEvent(QStringLiteral("identified"), 1, 8000));
    sim.signal(SIGUSR1); // silence
    ASSERT_TRUE(s.waitEvent(QStringLiteral("lost"), 1, 8000));
    EXPECT_FALSE(s.link.Active());
    EXPECT_FALSE(s.link.orvaneFound);
    EXPECT_TRUE(s.controller.device_id.isEmpty());
    sim.signal(SIGUSR1); // speaks again
    ASSERT_TRUE(s.waitEvent(QStringLiteral("identified"), 2, 8000));
    s.link.Shutdown();
}

TEST_F(LinkE2E, VanishedControllerReturnsToTheSearch)
{
    QTemporaryDir dir;
    const QString port = dir.filePath(QStringLiteral("ttyUSB0"));
    auto sim = std::make_unique<SimProcess>();
    ASSERT_TRUE(sim->startAt({}, port));
    PortList ports({port});
    Session s;
    s.link.ResetToDisconnected();
    ASSERT_TRUE(s.waitEvent(QStringLiteral("identified"), 1, 8000));
    sim.reset(); // the simulator exits: the port disappears
    ASSERT_TRUE(s.waitEvent(QStringLiteral("lost"), 1, 8000));
    ASSERT_TRUE(s.waitEvent(QStringLiteral("searching"), 2, 2000));
    // Nothing to find for a while: the search goes on without a word.
    Pump(1500);
    EXPECT_EQ(s.events.count(QStringLiteral("found")), 1);
    // Plugged in again under the same name.
    SimProcess again;
    ASSERT_TRUE(again.startAt({}, port));
    ASSERT_TRUE(s.waitEvent(QStringLiteral("identified"), 2, 8000));
    s.link.Shutdown();
}

TEST_F(LinkE2E, PortLentToRawTrafficAndFoundAgain)
{
    SimProcess sim;
    ASSERT_TRUE(sim.start(sim.recordOption()));
    PortList ports({sim.port()});
    Session s;
    s.link.ResetToDisconnected();
    ASSERT_TRUE(s.waitEvent(QStringLiteral("identified"), 1, 8000));

    s.link.BeginRawTraffic();
    EXPECT_TRUE(s.link.otaMode);
    const qsizetype before = sim.recorded().size();
    // The Modbus link let go of the port: the raw port opens on it at once
    // and talks to the controller byte by byte.
    TComPort &raw = s.link.ComPort2;
    EXPECT_EQ(raw.port(), sim.port());
    ASSERT_TRUE(raw.Open()) << raw.errorString().toStdString();
    // Read 10001, one register, as a hand-made frame.
    const QByteArray request = QByteArray::fromHex("010327110001DEBB");
    ASSERT_EQ(raw.WriteStr(request), request.size());
    QByteArray reply;
    ASSERT_TRUE(WaitUntil([&] {
        if (raw.WaitForInput(20))
            reply += raw.ReadStr(64);
        return reply.size() >= 7;
    }, 30000));
    EXPECT_EQ(reply.left(5), QByteArray::fromHex("0103026801"));
    // Longer than a heartbeat tick: nothing of the Modbus side reaches the
    // lent port meanwhile.
    Pump(1200);
    EXPECT_EQ(sim.recorded().size(), before + 1);
    EXPECT_FALSE(s.link.Active());

    s.link.EndRawTraffic(raw);
    EXPECT_FALSE(raw.Connected());
    EXPECT_FALSE(s.link.otaMode);
    // Found and identified again like a new controller; the loan itself is
    // no loss of the controller.
    ASSERT_TRUE(s.waitEvent(QStringLiteral("identified"), 2, 8000));
    EXPECT_EQ(s.events.count(QStringLiteral("lost")), 0);
    EXPECT_EQ(s.events.count(QStringLiteral("found")), 2);
    s.link.Shutdown();
}
