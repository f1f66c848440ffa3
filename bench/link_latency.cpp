// Cost of one Modbus transaction and of one discovery pass against the
// simulated controller on a pseudo-terminal, side by side for the suite's
// own RTU master, Qt's RTU client (kept here only as a reference) and
// libmodbus; unpaced (the software's own cost) and with the simulator pacing
// its bytes like a 115200 baud line, beside the wire bound of the same
// bytes (10 bits a byte plus 3.5 characters of silence). Then the whole
// `tessel read` at 115200 beside its wire bound plus the 200 ms pause.
#include "reference/QtModbusMaster.h"

#include "link/ControllerFinder.h"
#include "link/RtuModbusMaster.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QTemporaryDir>
#include <QThread>
#include <QTimer>

#include <modbus.h>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <memory>
#include <pty.h>
#include <unistd.h>
#include <vector>

namespace {

// Serves as the libmodbus line speed, as the pacing rate passed to the simulator with --wire-baud,
// and as the divisor in byteMs.
constexpr int kBaud = 115200;
// Timed reads for each master and register count; each loop runs five more than this and discards
// the first five.
constexpr int kReads = 200;
// Discovery passes when a controller answers; the case where none answers runs only 3, because
// each of those passes has to wait out the scanner's time-out.
constexpr int kPasses = 9;
// Whole `tessel read` runs, each against a fresh simulator with its own record file.
constexpr int kCliRuns = 5;

// TESSEL_BIN_DIR comes from the build as a macro; both the simulator and the command are found
// there.
QString binPath(const QString &name)
{
    return QDir(QStringLiteral(TESSEL_BIN_DIR)).filePath(name);
}

// Owns one simulator process for its lifetime: start() launches it with --link pointing into the
// temporary directory and takes the first line it prints as the port name. The destructor
// terminates it and waits up to 3 s, and only then are the members destroyed in reverse order, so
// the directory goes after the process.
struct Sim {
    QTemporaryDir dir;
    QProcess proc;
    QString port;
    bool start(const QStringList &options)
    {
        proc.start(binPath(QStringLiteral("tessel-sim")),
                   QStringList{QStringLiteral("--link"), dir.filePath(QStringLiteral("tty")),
                               QStringLiteral("--die-with-parent")} + options);
        if (!proc.waitForStarted(5000))
            return false;
        // Polls in 100 ms steps for up to 10 s until a whole line is there, since the port name is
        // printed only once the pseudo-terminal is ready.
        QDeadlineTimer deadline(10000);
        while (!proc.canReadLine() && !deadline.hasExpired())
            proc.waitForReadyRead(100);
        // With no line by the deadline readLine gives nothing, the port stays empty and start()
        // reports failure.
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

// Takes the samples by value so that sorting leaves the caller's vector alone. A quantile is the
// element at floor(q·(n−1)): with 200 samples the median is index 99, p10 is index 19 and p90 is
// index 179. The vector must not be empty.
Stats stats(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    auto at = [&](double q) { return v[size_t(q * double(v.size() - 1))]; };
    return {at(0.5), at(0.1), at(0.9), v.front(), v.back()};
}

// Runs the event loop in slices of at most 1 ms until the condition holds or the deadline passes.
// It returns the condition's last value, so a condition met at the deadline still counts. With a
// condition that is always false it is a pause that keeps signals and timers running.
bool waitUntil(const std::function<bool()> &cond, int ms)
{
    QDeadlineTimer deadline(ms);
    while (!cond() && !deadline.hasExpired())
        QCoreApplication::processEvents(QEventLoop::AllEvents, 1);
    return cond();
}

// Ten bits per byte (start bit, 8 data bits, stop bit, no parity): one byte at 115200 baud takes
// 10·1000/115200 ≈ 0.087 ms.
double byteMs(double bytes)
{
    return bytes * 10.0 * 1000.0 / kBaud;
}

// One read of `count` registers on the wire: request 8 bytes, reply 5 + 2n,
// and the 3.5 characters of silence that end a frame.
double wireMs(int count)
{
    // For 25 registers: 8 + 5 + 50 = 63 bytes ≈ 5.469 ms, plus 3.5 characters ≈ 0.304 ms, gives ≈
    // 5.77 ms. For 105 registers: 223 bytes plus the silence gives ≈ 19.66 ms.
    return byteMs(8 + 5 + 2 * count) + byteMs(3.5);
}

// Round trips of `count`-register reads through a ModbusMaster, in ms.
std::vector<double> timeMaster(ModbusMaster &master, const QString &port, quint16 count, int *failures)
{
    // The port has to be set before open(), which opens whatever port is set at that moment.
    master.setPort(port);
    std::vector<double> times;
    // An empty vector tells printReads to skip this master altogether.
    if (!master.open()) {
        std::fprintf(stderr, "cannot open %s: %s\n", qPrintable(port), qPrintable(master.lastError()));
        return times;
    }
    // Each read waits asleep in the event loop, as the suite does, and as
    // libmodbus waits in select(): a busy loop would lose the processor to
    // the scheduler on a loaded machine and time that instead.
    QEventLoop loop;
    // Any reply outcome other than a normal reply is counted as a failure, and every outcome ends
    // the wait for that read.
    QObject::connect(&master, &ModbusMaster::holdingRegistersRead,
                     [&](const TTransactionInfo &info, quint16, quint16, const TRegisterValues &) {
                         *failures += info.Reply != srNormalReply;
                         loop.quit();
                     });
    // If no reply signal comes within 3 s, this single-shot timer ends the wait anyway. That read
    // then shows up as a sample of about 3000 ms and does not hang the benchmark.
    QTimer guard;
    guard.setSingleShot(true);
    QObject::connect(&guard, &QTimer::timeout, &loop, &QEventLoop::quit);
    QElapsedTimer t;
    for (int i = 0; i < kReads + 5; ++i) {
        t.start();
        // Restarted for every read, so each read gets its own 3 s guard.
        guard.start(3000);
        master.ReadHoldingRegisters(5001, count);
        loop.exec();
        if (i >= 5) // the first few warm the path up
            times.push_back(double(t.nsecsElapsed()) / 1e6);
    }
    master.close();
    return times;
}

std::vector<double> timeLibmodbus(const QString &port, quint16 count, int *failures)
{
    std::vector<double> times;
    // 8N1 at kBaud, to match the settings of the other two masters; in the paced run it is the
    // simulator that spaces the bytes.
    modbus_t *ctx = modbus_new_rtu(QFile::encodeName(port).constData(), kBaud, 'N', 8, 1);
    // The checks short-circuit: whichever step fails, the context is freed if it was created, and
    // no samples are returned.
    if (!ctx || modbus_set_slave(ctx, 1) != 0 || modbus_connect(ctx) != 0) {
        std::fprintf(stderr, "libmodbus cannot open %s\n", qPrintable(port));
        if (ctx)
            modbus_free(ctx);
        return times;
    }
    // One second and zero microseconds, the same reply time-out the Qt client uses.
    modbus_set_response_timeout(ctx, 1, 0);
    std::vector<uint16_t> regs(count);
    QElapsedTimer t;
    for (int i = 0; i < kReads + 5; ++i) {
        t.start();
        // The call blocks until the reply or the time-out and returns the number of registers
        // read, or -1. Any other result than `count` is a failure, but its time is still sampled.
        const int n = modbus_read_registers(ctx, 5001, count, regs.data());
        const double ms = double(t.nsecsElapsed()) / 1e6;
        *failures += n != count;
        if (i >= 5)
            times.push_back(ms);
    }
    modbus_close(ctx);
    modbus_free(ctx);
    return times;
}

// For 25 and then 105 registers, runs the three masters one after another against the same port.
// Each row opens and closes the port itself, so only one master holds it at a time.
void printReads(const char *label, const QString &port, bool paced)
{
    for (int count : {25, 105}) {
        struct Row {
            const char *name;
            std::function<std::vector<double>(int *)> run;
        };
        // Each master is built inside its lambda and destroyed when the lambda returns, so the
        // port is released before the next row starts.
        const Row rows[] = {
            {"ours", [&](int *f) { RtuModbusMaster m; return timeMaster(m, port, quint16(count), f); }},
            {"Qt", [&](int *f) { QtModbusMaster m; return timeMaster(m, port, quint16(count), f); }},
            {"libmodbus", [&](int *f) { return timeLibmodbus(port, quint16(count), f); }},
        };
        for (const Row &row : rows) {
            int failures = 0;
            const auto times = row.run(&failures);
            if (times.empty())
                continue;
            const Stats s = stats(times);
            std::printf("%-8s %-9s read %3d regs: median %6.3f ms  p10 %6.3f  p90 %6.3f  min %6.3f  max %7.3f",
                        label, row.name, count, s.median, s.p10, s.p90, s.min, s.max);
            // The ratio divides the median by the wire bound: a 6.0 ms median for 25 registers
            // gives 6.0 / 5.77 ≈ 1.04x.
            if (paced)
                std::printf("  | wire bound %5.2f ms  ratio %.3fx", wireMs(count), s.median / wireMs(count));
            if (failures)
                std::printf("  (%d replies not normal)", failures);
            std::printf("\n");
            std::fflush(stdout);
        }
    }
}

// Seven (or eight) pseudo-terminals where nothing answers.
struct SilentPorts {
    // Master sides of the pseudo-terminals; they stay open so that the slave device names stay
    // valid for the scanner.
    std::vector<int> fds;
    QStringList names;
    // Stops at the first openpty failure, so fewer than n ports may exist.
    explicit SilentPorts(int n)
    {
        for (int i = 0; i < n; ++i) {
            int master = -1, slave = -1;
            char name[128];
            if (::openpty(&master, &slave, name, nullptr, nullptr) != 0)
                break;
            ::close(slave);
            fds.push_back(master);
            names << QString::fromLocal8Bit(name);
        }
    }
    ~SilentPorts()
    {
        for (int fd : fds)
            ::close(fd);
    }
};

void printDiscovery(const char *label, const QString &port)
{
    struct Case {
        const char *what;
        bool withController;
        int timeoutMs;
    };
    // Both cases probe 8 ports: 7 silent ones plus the simulator, or 8 silent ones. Both use a
    // 1000 ms time-out.
    for (const Case &c : {Case{"1 answers", true, 1000}, Case{"none answers", false, 1000}}) {
        SilentPorts silent(c.withController ? 7 : 8);
        QStringList ports = silent.names;
        if (c.withController)
            ports << port;
        std::vector<double> times;
        int misses = 0;
        for (int pass = 0; pass < (c.withController ? kPasses : 3); ++pass) {
            // A fresh scanner for each pass, so no state from an earlier pass carries over.
            TesselScanner scanner;
            scanner.setTimeoutMs(c.timeoutMs);
            // The lister is replaced so the scanner probes only these ports, in this order.
            scanner.setPortLister([&] { return ports; });
            QString found;
            QElapsedTimer t;
            t.start();
            const bool ok = scanner.Scan(found);
            times.push_back(double(t.nsecsElapsed()) / 1e6);
            // Counts a pass as wrong when the scan's result differs from whether a controller was
            // on the list.
            misses += ok != c.withController;
            // The silent ports' probes are drained before the next pass.
            char buf[64];
            // Reads each master fd until read returns 0 or an error, so the probes of one pass do
            // not carry into the next.
            for (int fd : silent.fds)
                while (::read(fd, buf, sizeof buf) > 0) {
                }
            // A 20 ms pause with events running, so that anything the scanner left queued settles
            // before the next pass.
            waitUntil([] { return false; }, 20);
        }
        const Stats s = stats(times);
        std::printf("%-8s discovery over %lld ports (%s): median %8.2f ms  min %8.2f  max %8.2f",
                    label, qlonglong(ports.size()), c.what, s.median, s.min, s.max);
        // Only the case where none answers prints the time-out, since that is the time its median
        // should be set against.
        if (!c.withController)
            std::printf("  | time-out %d ms", c.timeoutMs);
        if (misses)
            std::printf("  (%d passes with the wrong result)", misses);
        std::printf("\n");
        std::fflush(stdout);
    }
}

// Wire time of the requests a record file lists, with their replies.
double recordedWireMs(const QString &path, int *requests)
{
    QFile f(path);
    double ms = 0;
    *requests = 0;
    // An unreadable file counts as 0 ms and 0 requests.
    if (!f.open(QIODevice::ReadOnly))
        return 0;
    while (!f.atEnd()) {
        const QJsonObject o = QJsonDocument::fromJson(f.readLine()).object();
        const int fn = o.value(QStringLiteral("f")).toInt();
        const int count = o.value(QStringLiteral("count")).toInt();
        // Function 3 is a read: 8 request bytes plus 5 + 2n reply bytes. Function 16 is a multiple
        // write: 9 + 2n request bytes plus an 8-byte echo. Anything else is counted as a single
        // write of 8 + 8 bytes. For example, function 16 with 4 registers gives 25 bytes, about
        // 2.47 ms with the silence. A line that is not a JSON object reads as function 0 and is
        // counted as a single write.
        const int bytes = fn == 3 ? 8 + 5 + 2 * count : fn == 16 ? 9 + 2 * count + 8 : 8 + 8;
        ms += byteMs(bytes) + byteMs(3.5);
        ++*requests;
    }
    return ms;
}

void printCliRead()
{
    std::vector<double> elapsed;
    double wire = 0;
    int requests = 0;
    for (int run = 0; run < kCliRuns; ++run) {
        Sim sim;
        const QString record = sim.dir.filePath(QStringLiteral("record.jsonl"));
        // The simulator paces at kBaud and records every request into its own temporary directory;
        // a failed start gives up before any summary is printed.
        if (!sim.start({QStringLiteral("--wire-baud"), QString::number(kBaud), QStringLiteral("--record"), record})) {
            std::fprintf(stderr, "tessel-sim did not start\n");
            return;
        }
        QProcess cli;
        cli.start(binPath(QStringLiteral("tessel")),
                  {QStringLiteral("--json"), QStringLiteral("read"), QStringLiteral("--port"), sim.port,
                   QStringLiteral("--out"), sim.dir.filePath(QStringLiteral("p.par"))});
        // Waits up to 30 s; a time-out or a non-zero exit stops the whole measurement with no
        // summary.
        if (!cli.waitForFinished(30000) || cli.exitCode() != 0) {
            std::fprintf(stderr, "tessel read failed: %s\n", cli.readAllStandardError().constData());
            return;
        }
        // The command prints one compact JSON object; without an elapsed_ms field the sample reads
        // as 0.
        const QJsonObject o = QJsonDocument::fromJson(cli.readAllStandardOutput().trimmed()).object();
        elapsed.push_back(o.value(QStringLiteral("elapsed_ms")).toDouble());
        // Overwritten on each run, so the request count and wire time printed come from the last
        // run.
        wire = recordedWireMs(record, &requests);
    }
    const Stats s = stats(elapsed);
    const double bound = wire + 200;
    std::printf("115200   tessel read: median %6.1f ms  min %6.1f  max %6.1f; %d requests on the wire, "
                "%.1f ms of wire time + 200 ms pause = %.1f ms  ratio %.3fx\n",
                s.median, s.min, s.max, requests, wire, bound, s.median / bound);
}

} // namespace

// Each simulator lives in its own scope, so the unpaced one is terminated before the paced one
// starts; the CLI runs start their own simulators afterwards.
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
    printCliRead();
    return 0;
}
