// A controller that falls silent and restarts, two of each: the window
// finds it again every time and never falls over. The long run is the bench.
#include "WindowFaultCycles.h"

#include <gtest/gtest.h>

TEST(WindowUnderFaults, ReconnectsAfterEverySilenceAndRestart)
{
    TWindowFaultCycles cycles;
    QString why;
    ASSERT_TRUE(cycles.start(&why)) << why.toStdString();
    // Cycles 2 and 5 restart the controller, the others silence it.
    for (int n = 0; n < 6; ++n)
        ASSERT_TRUE(cycles.cycle(n, &why)) << why.toStdString();
}
