#include "Pages.h"

#include "PageBuilder.h"
#include "ParameterScreen.h"
#include "i18n/Translation.h"
#include "registers/Controller.h"

namespace {

// Display codes of the slider widgets.
constexpr int kWhole = 0;
constexpr int kTenths = 1;
constexpr int kClock = 3;
// Fuel levels are kept in 5 % steps and speeds in 5 rpm steps.
constexpr int kStepsOfFive = 5;

// Parameter 134: one stop flag per sensor fault, each on its own page.
constexpr int kSensorFaultStops = 134;
constexpr int kStopOnPickupLoss = 0;
constexpr int kStopOnPressureSensor = 1;
constexpr int kStopOnTemperatureSensor = 2;

// Several engine widgets differ on CorvelF (model name of the identification).
bool IsCorvelF(const TController &controller)
{
    return controller.contrModel() == QLatin1String("CorvelF");
}

void BuildWaterTemperature(TParameterScreen &screen, TController &controller)
{
    const bool corvelF = IsCorvelF(controller);
    // Without the action choice the page is shorter.
    TPageBuilder b(screen, controller, corvelF ? 318 : 406, Traduzir(QStringLiteral("Temperatura da Água")), false);
    if (corvelF)
        b.Slider(63, TextoFixo("Temperatura do Pré-Aquecedor"), QStringLiteral("°C"), kWhole);
    else
        b.SliderExt(63, TextoFixo("Temperatura do Pré-Aquecedor"), 64, 0, TextoFixo("Permitir carga com motor frio"),
                    QStringLiteral("°C"), kWhole);
    b.Slider(65, TextoFixo("Temperatura Máxima"), QStringLiteral("°C"), kWhole);
    b.Slider(66, TextoFixo("Alarme Alta Temperatura"), {}, kClock);
    if (!corvelF)
        b.Radio(67, TextoFixo("Ação Alta Temperatura"), TextoFixo("Resfriar e Parar"), TextoFixo("Parar Imediatamente"));
    b.BitCheckBox(kSensorFaultStops, kStopOnTemperatureSensor,
                  TextoFixo("Parar por \"Erro no Sensor de Temperatura\""));
}

void BuildWaterLevel(TParameterScreen &screen, TController &controller)
{
    TPageBuilder b(screen, controller, 112, Traduzir(QStringLiteral("Nível de Água")), false);
    b.Radio(54, TextoFixo("Ação Baixo Nível de Água"), TextoFixo("Resfriar e parar"), TextoFixo("Parar imediatamente"));
}

void BuildOilPressure(TParameterScreen &screen, TController &controller)
{
    const bool corvelF = IsCorvelF(controller);
    TPageBuilder b(screen, controller, corvelF ? 244 : 306, Traduzir(QStringLiteral("Pressão do Óleo")), false);
    b.Slider(69, TextoFixo("Pressão do Óleo Mínima"), QStringLiteral(" bar"), kTenths);
    b.Slider(70, TextoFixo("Alarme Baixa Pressão do Óleo"), {}, kClock);
    if (!corvelF)
        b.Radio(71, TextoFixo("Ação Baixa Pressão do Óleo"), TextoFixo("Resfriar e Parar"),
                TextoFixo("Parar Imediatamente"));
    b.BitCheckBox(kSensorFaultStops, kStopOnPressureSensor,
                  TextoFixo("Parar por \"Erro no sensor de Pressão de Óleo\""));
}

void BuildFuelLevel(TParameterScreen &screen, TController &controller)
{
    TPageBuilder b(screen, controller, 470, Traduzir(QStringLiteral("Nível de Combustível")), false);
    const QString percent = QStringLiteral("%");
    b.Slider(74, TextoFixo("Nível de Combustível Baixo"), percent, kWhole, kStepsOfFive);
    b.Radio(75, TextoFixo("Ação Nível Baixo"), TextoFixo("Aviso"), TextoFixo("Transferir Combustível"));
    b.Spacer();
    b.Slider(76, TextoFixo("Nível de Combustível Crítico"), percent, kWhole, kStepsOfFive);
    // The stop on critical fuel is a cool-down stop on most models, an
    // immediate one on CorvelF; the stored value is the same.
    if (IsCorvelF(controller))
        b.Radio(77, TextoFixo("Ação Nível Crítico"), TextoFixo("Nenhuma Ação"), TextoFixo("Parar Imediatamente"), true);
    else
        b.Radio(77, TextoFixo("Ação Nível Crítico"), TextoFixo("Nenhuma Ação"), TextoFixo("Resfriar e Parar"), true);
    b.Spacer();
    b.Slider(73, TextoFixo("Tanque Cheio (Parar a transferência de combustível)"), percent, kWhole, kStepsOfFive);
    b.CheckBox(78, TextoFixo("Permitir sensor de nível de combustível J1939"));
}

void BuildEngineSpeed(TParameterScreen &screen, TController &controller)
{
    // "Rpm" reads the same in every language.
    TPageBuilder b(screen, controller, 337, QStringLiteral("Rpm"), true);
    // CorvelF cannot take the speed from the generator frequency: its first choice is off.
    const QString firstSource = IsCorvelF(controller) ? Traduzir(QStringLiteral("Desativado"))
                                                      : Traduzir(QStringLiteral("Frequência do Gerador"));
    b.DropBox(79, TextoFixo("Sensor de Velocidade"), {firstSource, Traduzir(QStringLiteral("Pickup Magnético"))});
    b.Slider(80, TextoFixo("Número de Dentes na Cremalheira"), {}, kWhole);
    b.Slider(81, TextoFixo("Velocidade Máxima"), QStringLiteral(" Rpm"), kWhole, kStepsOfFive);
    b.Slider(82, TextoFixo("Velocidade de corte do Arranque"), QStringLiteral(" Rpm"), kWhole, kStepsOfFive);
    b.BitCheckBox(kSensorFaultStops, kStopOnPickupLoss, TextoFixo("Parar por \"Perda de Sinal do PickUp\""));
}

} // namespace

void RegisterEngineSensorPages(TParameterScreen &screen, TController &controller)
{
    screen.setBuilder(QStringLiteral("treeTemp"), [&screen, &controller] { BuildWaterTemperature(screen, controller); });
    screen.setBuilder(QStringLiteral("TreeWaterLevel"), [&screen, &controller] { BuildWaterLevel(screen, controller); });
    screen.setBuilder(QStringLiteral("treePress"), [&screen, &controller] { BuildOilPressure(screen, controller); });
    screen.setBuilder(QStringLiteral("treeLevel"), [&screen, &controller] { BuildFuelLevel(screen, controller); });
    screen.setBuilder(QStringLiteral("TreeRpm"), [&screen, &controller] { BuildEngineSpeed(screen, controller); });
}
