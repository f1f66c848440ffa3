// Cost of one Modbus transaction through the suite's link, and of one
// discovery pass, against the simulated controller on a pseudo-terminal.
// Printed unpaced (the software's own cost) and with the simulator pacing its
// bytes like a 115200 baud line, beside the wire time of the same bytes.
#include "link/ControllerFinder.h"
#include "link/QtModbusMaster.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QElapsedTimer>
#include <QProcess>
#include <QTemporaryDir>
#include <QThread>

#include <algorithm>
#include <functional>
#include <cstdio>
#include <pty.h>
#include <unistd.h>
#include <vector>

namespace {

constexpr int kBaud = 115200;
constexpr int kReads = 200;
// Qt's RTU client waits this long before every send, however long the line
// has been quiet; it is part of every transaction and not ours to shorten.
constexpr int kClientPreSendMs = 2;

struct Sim {
    QTemporaryDir dir;
    QProcess proc;
    QString port;
    bool start(const QStringList &options)
    {
        proc.start(QDir(QStringLiteral(TESSEL_BIN_DIR)).filePath(QStringLiteral("tessel-sim")),
                   QStringList{QStringLiteral("--link"), dir.filePath(QStringLiteral("tty")),
                               QStringLiteral("--die-with-parent")} + options);
        if (!proc.waitForStarted(5000))
            return false;
        QDeadlineTimer deadline(5000);
        while (!proc.canReadLine() && !deadline.hasExpired())
            proc.waitForReadyRead(100);
        port = QString::fromUtf8(proc.readLine()).trimmed();
        return !port.isEmpty();
    }
    ~Sim()
    {
        proc.terminate();
        proc.waitForFinished(3000);
    }
};

struct Stats {
    double median, p10, p90, min, max;
};

Stats stats(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    auto at = [&](double q) { return v[size_t(q * double(v.size() - 1))]; };
    return {at(0.5), at(0.1), at(0.9), v.front(), v.back()};
}

bool waitUntil(const std::function<bool()> &cond, int ms)
{
    QDeadlineTimer deadline(ms);
    while (!cond() && !deadline.hasExpired())
        QCoreApplication::processEvents(QEventLoop::AllEvents, 1);
    return cond();
}

// Round trip of `count`-register reads, one after the other, in milliseconds.
std::vector<double> timeReads(const QString &port, quint16 count)
{
    QtModbusMaster master;
    master.setPort(port);
    std::vector<double> times;
    if (!master.open()) {
        std::fprintf(stderr, "cannot open %s: %s\n", qPrintable(port), qPrintable(master.lastError()));
        return times;
    }
    bool done = false;
    bool ok = true;
    QObject::connect(&master, &ModbusMaster::holdingRegistersRead,
                     [&](const TTransactionInfo &info, quint16, quint16, const TRegisterValues &) {
                         ok = ok && info.Reply == srNormalReply;
                         done = true;
                     });
    QElapsedTimer t;
    for (int i = 0; i < kReads + 5; ++i) {
        done = false;
        t.start();
        master.ReadHoldingRegisters(5001, count);
        waitUntil([&] { return done; }, 3000);
        if (i >= 5) // the first few warm the path up
            times.push_back(double(t.nsecsElapsed()) / 1e6);
    }
    if (!ok)
        std::fprintf(stderr, "warning: some replies were not normal\n");
    return times;
}

// Wire time of a read of `count` registers: request 8 bytes, reply 5 + 2n.
double wireMs(int count)
{
    return double(8 + 5 + 2 * count) * 10.0 * 1000.0 / kBaud;
}

void printReads(const char *label, const QString &port, bool paced)
{
    for (int count : {25, 105}) {
        const auto times = timeReads(port, quint16(count));
        if (times.empty())
            continue;
        const Stats s = stats(times);
        std::printf("%-8s read %3d regs: median %6.2f ms  p10 %6.2f  p90 %6.2f  min %6.2f  max %6.2f",
                    label, count, s.median, s.p10, s.p90, s.min, s.max);
        if (paced)
            std::printf("  | wire bound %6.2f ms  ratio %.2fx (%.2fx less the client's %d ms pre-send wait)",
                        wireMs(count), s.median / wireMs(count),
                        (s.median - kClientPreSendMs) / wireMs(count), kClientPreSendMs);
        std::printf("\n");
    }
}

void printDiscovery(const char *label, const QString &port)
{
    // Seven ports where nothing answers, and the controller last.
    std::vector<int> masters;
    QStringList ports;
    for (int i = 0; i < 7; ++i) {
        int master = -1, slave = -1;
        char name[128];
        if (::openpty(&master, &slave, name, nullptr, nullptr) != 0)
            break;
        masters.push_back(master);
        masters.push_back(slave);
        ports << QString::fromLocal8Bit(name);
    }
    ports << port;
    std::vector<double> times;
    for (int pass = 0; pass < 5; ++pass) {
        TesselScanner scanner;
        scanner.setTimeoutMs(1000);
        scanner.setPortLister([&] { return ports; });
        QString found;
        QElapsedTimer t;
        t.start();
        const bool ok = scanner.Scan(found);
        times.push_back(double(t.nsecsElapsed()) / 1e6);
        if (!ok)
            std::fprintf(stderr, "warning: discovery pass %d found nothing\n", pass);
        QThread::msleep(50);
    }
    const Stats s = stats(times);
    std::printf("%-8s discovery over %lld ports (1 answers): median %7.2f ms  min %7.2f  max %7.2f\n",
                label, qlonglong(ports.size()), s.median, s.min, s.max);
    for (int fd : masters)
        ::close(fd);
}

} // namespace

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    {
        Sim sim;
        if (!sim.start({})) {
            std::fprintf(stderr, "tessel-sim did not start\n");
            return 1;
        }
        printReads("unpaced", sim.port, false);
        printDiscovery("unpaced", sim.port);
    }
    {
        Sim sim;
        if (!sim.start({QStringLiteral("--wire-baud"), QString::number(kBaud)})) {
            std::fprintf(stderr, "tessel-sim did not start\n");
            return 1;
        }
        printReads("115200", sim.port, true);
        printDiscovery("115200", sim.port);
    }
    return 0;
}
