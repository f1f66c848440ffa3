// Discovery on real pseudo-terminals: the first valid answer wins, ports
// that cannot be had are skipped with their reason, nothing stays open.
#include "PtyPeer.h"
#include "TestSupport.h"

#include "link/ControllerFinder.h"
#include "link/RtuModbusMaster.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTimer>

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

namespace {

// Device paths this process holds open.
QStringList openDevices()
{
    QStringList out;
    const QDir fds(QStringLiteral("/proc/self/fd"));
    for (const QFileInfo &fd : fds.entryInfoList(QDir::Files | QDir::System | QDir::NoDotAndDotDot))
        out << fd.symLinkTarget();
    return out;
}

// A far end that answers the probe: echoes it after delayMs, or at once.
void answerProbe(PtyPeer &peer, int delayMs = 0)
{
    peer.onRequest = [&peer, delayMs](const QByteArray &request) {
        if (delayMs == 0)
            peer.write(request); // a single write's reply is its echo
        else
            QTimer::singleShot(delayMs, &peer, [&peer, request] { peer.write(request); });
    };
}

struct Pass {
    bool found = false;
    QString port;
    QList<PortProbe> probes;
};

Pass runPass(TesselScanner &scanner, const QStringList &ports, const std::function<void()> &afterStart = {})
{
    scanner.setPortLister([ports] { return ports; });
    QSignalSpy done(&scanner, &TesselScanner::finished);
    scanner.StartScan();
    if (afterStart)
        afterStart();
    Pass p;
    if (!WaitUntil([&] { return done.count() == 1; }, 20000))
        return p;
    p.found = done.at(0).at(0).toBool();
    p.port = done.at(0).at(1).toString();
    p.probes = scanner.lastProbes();
    return p;
}

PortProbeOutcome outcomeOf(const Pass &p, const QString &port)
{
    for (const PortProbe &probe : p.probes)
        if (probe.port == port)
            return probe.outcome;
    ADD_FAILURE() << "no probe of " << port.toStdString();
    return PortProbeOutcome::Error;
}

} // namespace

TEST(Discovery, TheFirstValidAnswerWinsAndNothingStaysOpen)
{
    EnsureTestApp();
    PtyPeer slow, garbage, silent;
    SimProcess sim;
    ASSERT_TRUE(sim.start()) << sim.error().toStdString();
    ASSERT_TRUE(slow.ok() && garbage.ok() && silent.ok());
    answerProbe(slow, 3000);
    garbage.onRequest = [&](const QByteArray &) { garbage.write(QByteArray("\x01\x06\x00", 3) + QByteArray(5, 'x')); };
    const QString missing = QStringLiteral("/nonexistent/ttyUSB9");
    const QStringList before = openDevices();

    TesselScanner scanner;
    scanner.setTimeoutMs(15000);
    // The earlier ports in the list answer late, wrongly or not at all.
    const QStringList ports{missing, slow.port(), garbage.port(), sim.port(), silent.port()};
    bool openedInHandler = false;
    QObject::connect(&scanner, &TesselScanner::finished, [&](bool found, const QString &port) {
        if (!found)
            return;
        // The found port is free for the link the moment it is told.
        RtuModbusMaster link;
        link.setPort(port);
        openedInHandler = link.open();
    });
    const Pass p = runPass(scanner, ports);
    ASSERT_TRUE(p.found);
    EXPECT_EQ(p.port, sim.port());
    EXPECT_TRUE(openedInHandler);

    ASSERT_EQ(p.probes.size(), ports.size());
    for (int i = 0; i < ports.size(); ++i)
        EXPECT_EQ(p.probes[i].port, ports[i]);
    EXPECT_EQ(outcomeOf(p, missing), PortProbeOutcome::Missing);
    EXPECT_EQ(outcomeOf(p, slow.port()), PortProbeOutcome::NoAnswer);
    EXPECT_EQ(outcomeOf(p, garbage.port()), PortProbeOutcome::NoAnswer);
    EXPECT_EQ(outcomeOf(p, sim.port()), PortProbeOutcome::Answered);
    EXPECT_EQ(outcomeOf(p, silent.port()), PortProbeOutcome::NoAnswer);

    // Every probed port is closed by the time the pass is reported.
    EXPECT_EQ(openDevices(), before);
    // Each far end saw exactly one probe.
    EXPECT_EQ(silent.requests, 1);
    EXPECT_EQ(garbage.requests, 1);
}

TEST(Discovery, PortsThatCannotBeHadAreSkippedWithTheirReason)
{
    EnsureTestApp();
    PtyPeer busy, locked, answering;
    ASSERT_TRUE(busy.ok() && locked.ok() && answering.ok());
    answerProbe(answering);

    // Another program's link holds one port.
    RtuModbusMaster other;
    other.setPort(busy.port());
    ASSERT_TRUE(other.open()) << other.lastError().toStdString();

    // Another port the user may not open. Root may open anything: the pass
    // then runs as an ordinary user while the ports are opened.
    const bool root = ::geteuid() == 0;
    QTemporaryDir dir;
    const QString notSerial = dir.filePath(QStringLiteral("plain-file"));
    QFile f(notSerial);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.close();
    const auto chmodTo = [](const QString &path, mode_t mode) {
        return ::chmod(QFile::encodeName(path).constData(), mode) == 0;
    };
    ASSERT_TRUE(chmodTo(locked.port(), 0));
    if (root) {
        for (const QString &p : {busy.port(), answering.port(), notSerial})
            ASSERT_TRUE(chmodTo(p, 0666));
        ASSERT_TRUE(chmodTo(dir.path(), 0755));
    }

    TesselScanner scanner;
    scanner.setTimeoutMs(15000);
    const QStringList ports{busy.port(), locked.port(), notSerial, answering.port()};
    scanner.setPortLister([ports] { return ports; });
    QSignalSpy done(&scanner, &TesselScanner::finished);
    if (root) {
        ASSERT_EQ(::seteuid(65534), 0);
    }
    scanner.StartScan(); // every port is opened inside this call
    if (root) {
        ASSERT_EQ(::seteuid(0), 0);
    }
    ASSERT_TRUE(WaitUntil([&] { return done.count() == 1; }, 20000));

    const Pass p{done.at(0).at(0).toBool(), done.at(0).at(1).toString(), scanner.lastProbes()};
    EXPECT_TRUE(p.found);
    EXPECT_EQ(p.port, answering.port());
    EXPECT_EQ(outcomeOf(p, busy.port()), PortProbeOutcome::Busy);
    EXPECT_EQ(outcomeOf(p, locked.port()), PortProbeOutcome::NoPermission);
    EXPECT_EQ(outcomeOf(p, notSerial), PortProbeOutcome::Error);
    for (const PortProbe &probe : p.probes)
        EXPECT_FALSE(probe.detail.isEmpty() && probe.outcome != PortProbeOutcome::Answered) << probe.port.toStdString();
    // The busy port's own link is untouched.
    EXPECT_TRUE(other.isActive());
    EXPECT_EQ(busy.requests, 0);
}

TEST(Discovery, WithNothingAnsweringThePassEndsAtItsTimeOut)
{
    EnsureTestApp();
    PtyPeer a, b;
    ASSERT_TRUE(a.ok() && b.ok());
    TesselScanner scanner;
    scanner.setTimeoutMs(300);
    QSignalSpy probes(&scanner, &TesselScanner::probesFinished);
    const Pass p = runPass(scanner, {a.port(), b.port()});
    EXPECT_FALSE(p.found);
    EXPECT_EQ(probes.count(), 1);
    ASSERT_EQ(p.probes.size(), 2);
    for (const PortProbe &probe : p.probes)
        EXPECT_EQ(probe.outcome, PortProbeOutcome::NoAnswer);
    EXPECT_EQ(a.requests, 1);
}
