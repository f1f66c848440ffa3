// The window under faults for a while (default five minutes): silences and
// restarts of the controller, with the resident memory at the start and the
// end. It should stay flat. Usage: window_faults [SECONDS]
#include "WindowFaultCycles.h"

#include <QElapsedTimer>

#include <cstdio>
#include <unistd.h>

namespace {

long ResidentKiB()
{
    long pages = 0, resident = 0;
    if (FILE *f = std::fopen("/proc/self/statm", "r")) {
        if (std::fscanf(f, "%ld %ld", &pages, &resident) != 2)
            resident = 0;
        std::fclose(f);
    }
    return resident * (sysconf(_SC_PAGESIZE) / 1024);
}

} // namespace

int main(int argc, char **argv)
{
    const int seconds = argc > 1 ? std::atoi(argv[1]) : 300;
    TWindowFaultCycles cycles;
    QString why;
    if (!cycles.start(&why)) {
        std::fprintf(stderr, "window_faults: %s\n", qPrintable(why));
        return 1;
    }
    const long start = ResidentKiB();
    std::printf("resident at start: %ld KiB\n", start);
    QElapsedTimer clock;
    clock.start();
    int n = 0;
    while (clock.elapsed() < qint64(seconds) * 1000) {
        if (!cycles.cycle(n, &why)) {
            std::fprintf(stderr, "window_faults: %s\n", qPrintable(why));
            return 1;
        }
        ++n;
    }
    const long end = ResidentKiB();
    std::printf("%d cycles in %lld s (%d restarts)\n", n, clock.elapsed() / 1000, n / 3);
    std::printf("resident at end:   %ld KiB (%+ld KiB)\n", end, end - start);
    return 0;
}
