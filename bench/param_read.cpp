// A full parameter read (identification to the loaded step) against the
// simulated controller on a pseudo-terminal: time, requests and bytes on the
// wire, beside the time those bytes take on a 115200 baud line.
#include "i18n/Translation.h"
#include "link/ControllerConnection.h"
#include "link/ModbusMaster.h"
#include "registers/Controller.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QElapsedTimer>
#include <QProcess>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <vector>

namespace {

// With 20 runs the sorted median is runs[10], the upper of the two middle ones.
constexpr int kRuns = 20;
constexpr int kBaud = 115200;

bool waitUntil(const std::function<bool()> &cond, int ms)
{
    QDeadlineTimer deadline(ms);
    while (!cond() && !deadline.hasExpired())
        QCoreApplication::processEvents(QEventLoop::AllEvents, 1);
    return cond();
}

// One timed read: elapsed time and the requests and bytes counted from the master's signals while
// it ran.
struct Run {
    double ms;
    int requests;
    qint64 bytes;
};

void measure(const char *label, const QStringList &simOptions)
{
    QTemporaryDir dir;
    QProcess sim;
    sim.start(QDir(QStringLiteral(TESSEL_BIN_DIR)).filePath(QStringLiteral("tessel-sim")),
              QStringList{QStringLiteral("--link"), dir.filePath(QStringLiteral("tty")),
                          QStringLiteral("--die-with-parent")} + simOptions);
    // Waits up to 5 s for the process to start and then up to 5 s for the line with the port name.
    if (!sim.waitForStarted(5000) || !waitUntil([&] { return sim.canReadLine(); }, 5000)) {
        std::fprintf(stderr, "tessel-sim did not start\n");
        return;
    }
    const QString port = QString::fromUtf8(sim.readLine()).trimmed();

    TControllerConnection link;
    TController controller(link);
    link.ConnectTo(port);
    // The connection sets orvaneFound once the controller has identified itself; polled for up to
    // 10 s.
    if (!waitUntil([&] { return link.orvaneFound; }, 10000)) {
        std::fprintf(stderr, "no identification\n");
        return;
    }
    waitUntil([] { return false; }, 300); // let the identification requests finish

    int requests = 0;
    qint64 bytes = 0;
    ModbusMaster &m = controller.master();
    // Every transaction is counted whatever its reply outcome, with request and reply bytes added
    // together: a read of n registers is 8 + 5 + 2n; a single write is 8 + 8; a multiple write is
    // 9 + 2n + 8.
    QObject::connect(&m, &ModbusMaster::holdingRegistersRead,
                     [&](const TTransactionInfo &, quint16, quint16 count, const TRegisterValues &) {
                         ++requests;
                         bytes += 8 + 5 + 2 * count;
                     });
    QObject::connect(&m, &ModbusMaster::singleRegisterWrite, [&] {
        ++requests;
        bytes += 8 + 8;
    });
    QObject::connect(&m, &ModbusMaster::multipleRegistersWrite,
                     [&](const TTransactionInfo &, quint16, quint16 count, const TRegisterValues &) {
                         ++requests;
                         bytes += 9 + 2 * count + 8;
                     });
    bool loaded = false;
    QObject::connect(&controller, &TController::parametersLoaded, [&] { loaded = true; });

    std::vector<Run> runs;
    for (int i = 0; i < kRuns; ++i) {
        // Cleared before each run so that ReadAll goes to the controller each time.
        controller.fromModule = false; // read from the controller every time
        requests = 0;
        bytes = 0;
        loaded = false;
        QElapsedTimer t;
        t.start();
        // Either ReadAll not starting or no parametersLoaded within 20 s ends the measurement for
        // this configuration without printing anything.
        if (controller.ReadAll() != TReadOutcome::Started ||
            !waitUntil([&] { return loaded; }, 20000)) {
            std::fprintf(stderr, "read %d did not complete\n", i);
            return;
        }
        runs.push_back({double(t.nsecsElapsed()) / 1e6, requests, bytes});
        // The 50 ms pause keeps the calendar read out of the next run's counters.
        waitUntil([] { return false; }, 50); // the calendar read after the loaded step
    }
    std::sort(runs.begin(), runs.end(), [](const Run &a, const Run &b) { return a.ms < b.ms; });
    const Run &med = runs[runs.size() / 2];
    // For example, 10000 bytes at 115200 baud take 10000·10·1000/115200 ≈ 868 ms.
    const double wire = double(med.bytes) * 10.0 * 1000.0 / kBaud;
    // Takes out the fixed pause after identification, so that only the chain of requests is set
    // against the wire time.
    const double chain = med.ms - TController::kReadDelayMs;
    std::printf("%-8s full read: median %7.1f ms (min %7.1f, max %7.1f); %d requests, %lld bytes on the wire\n",
                label, med.ms, runs.front().ms, runs.back().ms, med.requests, qlonglong(med.bytes));
    std::printf("%-8s   less the %d ms pause after the identification: %7.1f ms; "
                "the same bytes at %d baud: %7.1f ms; per request %.2f ms\n",
                label, TController::kReadDelayMs, chain, kBaud, wire, chain / med.requests);
    // The link is shut down before the simulator is terminated.
    link.Shutdown();
    sim.terminate();
    sim.waitForFinished(3000);
}

} // namespace

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    // Set before any controller object exists, so any text the controller code produces is in
    // English.
    SetCurrentLanguage(lgEnglish);
    measure("unpaced", {});
    measure("115200", {QStringLiteral("--wire-baud"), QString::number(kBaud)});
    return 0;
}
