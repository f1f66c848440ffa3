/*
 * Registers every built page group with the screen, in an order where only input and output pages
 * must come after the curve pages.
 */
#include "Pages.h"

void RegisterParameterPages(TParameterScreen &screen, TController &controller)
{
    RegisterGeneratorPages(screen, controller);
    RegisterEngineSensorPages(screen, controller);
    RegisterSchedulePages(screen, controller);
    RegisterLogPages(screen, controller);
    RegisterCurvePages(screen, controller);
    // After the curve pages: input 4 follows what inputs 1..3 measure.
    RegisterInputOutputPages(screen, controller);
    RegisterNetworkPages(screen, controller);
    RegisterDisplayPages(screen, controller);
}
