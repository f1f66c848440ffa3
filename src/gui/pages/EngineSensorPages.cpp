/*
 * Registers the builders of five engine-sensor tree entries on the parameter screen. Nothing is
 * built at registration; a page is built only when the screen runs the builder for its entry. Each
 * builder makes a TPageBuilder with a page height, a translated title and the entry's name, then
 * places parameters in the order they appear on the page. The temperature and oil-pressure pages
 * use a smaller height on CorvelF, and three pages end with the shared sensor-fault stop
 * parameter.
 */
#include "Pages.h"

#include "PageBuilder.h"
#include "ParameterScreen.h"
#include "i18n/Translation.h"
#include "registers/Controller.h"

namespace {

// Parameter 134: one stop flag per sensor fault, each on its own page.
constexpr int kSensorFaultStops = 134;

// Several engine widgets differ on CorvelF (model name of the identification).
bool IsCorvelF(const TController &controller)
{
    // The match is exact and case-sensitive against the controller's model text, so any other
    // model gets the taller pages.
    return controller.contrModel() == QLatin1String("CorvelF");
}

void BuildWaterTemperature(TParameterScreen &screen, TController &controller)
{
    // Without the action choice the page is shorter.
    TPageBuilder b(screen, controller, IsCorvelF(controller) ? 318 : 406,
                   Traduzir(QStringLiteral("Temperatura da Água")), false, QStringLiteral("treeTemp"));
    for (int k : {63, 65, 66, 67, kSensorFaultStops})
        b.Place(k);
}

void BuildWaterLevel(TParameterScreen &screen, TController &controller)
{
    TPageBuilder b(screen, controller, 112, Traduzir(QStringLiteral("Nível de Água")), false,
                   QStringLiteral("TreeWaterLevel"));
    b.Place(54);
}

void BuildOilPressure(TParameterScreen &screen, TController &controller)
{
    TPageBuilder b(screen, controller, IsCorvelF(controller) ? 244 : 306, Traduzir(QStringLiteral("Pressão do Óleo")),
                   false, QStringLiteral("treePress"));
    for (int k : {69, 70, 71, kSensorFaultStops})
        b.Place(k);
}

void BuildFuelLevel(TParameterScreen &screen, TController &controller)
{
    TPageBuilder b(screen, controller, 470, Traduzir(QStringLiteral("Nível de Combustível")), false,
                   QStringLiteral("treeLevel"));
    b.Place(74);
    b.Place(75);
    // The spacers split the fuel page into three groups: 74 and 75, then 76 and 77, then 73 and
    // 78.
    b.Spacer();
    b.Place(76);
    b.Place(77);
    b.Spacer();
    b.Place(73);
    b.Place(78);
}

void BuildEngineSpeed(TParameterScreen &screen, TController &controller)
{
    // "Rpm" reads the same in every language.
    TPageBuilder b(screen, controller, 337, QStringLiteral("Rpm"), true, QStringLiteral("TreeRpm"));
    for (int k : {79, 80, 81, 82, kSensorFaultStops})
        b.Place(k);
}

} // namespace

void RegisterEngineSensorPages(TParameterScreen &screen, TController &controller)
{
    // The lambdas hold screen and controller by reference, so both must outlive every builder the
    // screen stores.
    screen.setBuilder(QStringLiteral("treeTemp"), [&screen, &controller] { BuildWaterTemperature(screen, controller); });
    screen.setBuilder(QStringLiteral("TreeWaterLevel"), [&screen, &controller] { BuildWaterLevel(screen, controller); });
    screen.setBuilder(QStringLiteral("treePress"), [&screen, &controller] { BuildOilPressure(screen, controller); });
    screen.setBuilder(QStringLiteral("treeLevel"), [&screen, &controller] { BuildFuelLevel(screen, controller); });
    screen.setBuilder(QStringLiteral("TreeRpm"), [&screen, &controller] { BuildEngineSpeed(screen, controller); });
}
