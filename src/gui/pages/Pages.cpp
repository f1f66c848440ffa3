#include "Pages.h"

void RegisterParameterPages(TParameterScreen &screen, TController &controller)
{
    RegisterGeneratorPages(screen, controller);
    RegisterEngineSensorPages(screen, controller);
    RegisterSchedulePages(screen, controller);
    RegisterLogPages(screen, controller);
    RegisterCurvePages(screen, controller);
}
