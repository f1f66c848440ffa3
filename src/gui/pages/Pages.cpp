#include "Pages.h"

void RegisterParameterPages(TParameterScreen &screen, TController &controller)
{
    RegisterGeneratorPages(screen, controller);
    RegisterEngineSensorPages(screen, controller);
    RegisterSchedulePages(screen, controller);
}
