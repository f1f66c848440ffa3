// The electrical side of the genset and the engine's start and stop: the
// generator, mains and engine operation pages, the generator size, the phase
// supervision and the current-transformer pages.
#include "Pages.h"

#include "PageBuilder.h"
#include "ParameterScreen.h"
#include "i18n/Translation.h"
#include "registers/Controller.h"
#include "registers/ParameterStore.h"
#include "registers/RegisterText.h"
#include "widgets/RadioBtn.h"
#include "widgets/Slider.h"

#include <QPointer>
#include <QTimer>

#include <algorithm>

namespace {

constexpr int kTime = 3;   // hours:minutes:seconds of a value in seconds
constexpr int kTenths = 1; // one decimal

// Switch types and breaker confirmation are offered only where the hardware has them.
bool HasSwitchType(const TController &c)
{
    return TestBit(c.Hold[18], 15);
}

QStringList SwitchTypes()
{
    return {Traduzir(QStringLiteral("Contator Magnétigo")), Traduzir(QStringLiteral("Chave Pulsos On/Off"))};
}

QStringList Confirmations()
{
    return {Traduzir(QStringLiteral("Sem Confirmação")), Traduzir(QStringLiteral("Contato NF")),
            Traduzir(QStringLiteral("Contato NA"))};
}

void Actions(TPageBuilder &b, int k, const char *title)
{
    b.Radio(k, title, TextoFixo("Resfriar e Parar"), TextoFixo("Parar Imediatamente"));
}

void GeneratorPage(TParameterScreen &screen, TController &c)
{
    // A small generator never shows more than 40 kVA: the store follows.
    CapNominalPowerForSize(c.Parametro);
    const bool small = c.Parametro[90] == 1;
    TPageBuilder b(screen, c, 460, Traduzir(QStringLiteral("Gerador")), true);
    if (small)
        b.Slider(87, TextoFixo("Potência Nominal"), QStringLiteral(" kVA"), 0, 1, TFixedLimits{c.minVal[87], 40});
    else
        b.Slider(87, TextoFixo("Potência Nominal"), QStringLiteral(" kVA"), 0, 5);
    b.OptionCheckBox(9, TextoFixo("Verificar Sequência de Fases do Gerador"));
    b.Slider(86, TextoFixo("Tempo Supervisão de Falhas"), {}, kTime);
    b.Range(9, 12, TextoFixo("Faixa de Tensão"), QStringLiteral(" V"));
    b.Slider(10, TextoFixo("Alarme SubTensão"), {}, kTime);
    Actions(b, 11, TextoFixo("Ação SubTensão"));
    b.Slider(13, TextoFixo("Alarme SobreTensão"), {}, kTime);
    Actions(b, 14, TextoFixo("Ação SobreTensão"));
    b.Spacer();
    if (c.blackModel())
        b.Radio(88, TextoFixo("Frequência Nominal"), TextoFixo("50Hz"), TextoFixo("60Hz"), true);
    b.Range(18, 21, TextoFixo("Faixa de Frequência"), QStringLiteral(" Hz"), kTenths);
    b.Slider(19, TextoFixo("Alarme SubFrequência"), {}, kTime);
    Actions(b, 20, TextoFixo("Ação SubFrequência"));
    b.Slider(22, TextoFixo("Alarme SobreFrequência"), {}, kTime);
    Actions(b, 23, TextoFixo("Ação SobreFrequência"));
    b.Spacer();
    if (HasSwitchType(c))
        b.DropBox(17, TextoFixo("Tipo de Chave de Grupo"), SwitchTypes());
    b.Slider(15, TextoFixo("Tempo Liga CGR"), {}, kTime);
    if (TestBit(c.Hold[17], 3))
        b.DropBox(16, TextoFixo("Confirmação de CGR Ligada"), Confirmations());
    b.Spacer();
    // The maximum current of a small generator is capped for display; the
    // stored value is left as it is.
    if (small)
        b.Slider(26, TextoFixo("Carga Máxima"), QStringLiteral(" A"), 0, 1, TFixedLimits{c.minVal[26], 100});
    else
        b.Slider(26, TextoFixo("Carga Máxima"), QStringLiteral(" A"), 0, 5);
    b.Slider(27, TextoFixo("Alarme SobreCarga"), {}, kTime);
    Actions(b, 28, TextoFixo("Ação Sobrecarga"));
}

void MainsPage(TParameterScreen &screen, TController &c)
{
    TPageBuilder b(screen, c, 400, Traduzir(QStringLiteral("Rede")), true);
    b.Range(1, 3, TextoFixo("Faixa de Tensão"), QStringLiteral(" V"));
    b.OptionCheckBox(8, TextoFixo("Verificar Sequência de Fases da Rede"));
    b.Slider(2, TextoFixo("Alarme SubTensão"), {}, kTime);
    b.Slider(4, TextoFixo("Alarme SobreTensão"), {}, kTime);
    b.Spacer();
    if (HasSwitchType(c))
        b.DropBox(7, TextoFixo("Tipo de Chave de Rede"), SwitchTypes());
    b.Slider(5, TextoFixo("Tempo Liga CRD"), {}, kTime);
    if (TestBit(c.Hold[17], 1))
        b.DropBox(6, TextoFixo("Confirmação de CRD Ligada"), Confirmations());
    b.Slider(8, TextoFixo("Tempo de Transição Gerador-Rede"), {}, kTime);
}

void EnginePage(TParameterScreen &screen, TController &c)
{
    TPageBuilder b(screen, c, 420, Traduzir(QStringLiteral("Motor")), true);
    // The controller's own engine-type names, as read, in their order; the
    // list never runs past the names the store holds.
    QStringList engines;
    const int last = std::min<int>(c.Hold[15], int(c.StringMot.size()) - 1);
    for (int i = 0; i <= last; ++i)
        engines << c.StringMot[size_t(i)];
    b.DropBox(29, TextoFixo("Tipo de Motor"), engines);
    b.Slider(86, TextoFixo("Tempo Supervisão de Falhas"), {}, kTime);
    b.DropBox(34, TextoFixo("Marcha-Lenta"),
              {Traduzir(QStringLiteral("Desativada")), Traduzir(QStringLiteral("Somente na Partida")),
               Traduzir(QStringLiteral("Somente na Parada")), Traduzir(QStringLiteral("Na Partida e na Parada"))});
    b.Slider(30, TextoFixo("Espera para Partir"), {}, kTime);
    b.Slider(31, TextoFixo("Tentativas de Partida"));
    b.Slider(32, TextoFixo("Tempo de Partida"), {}, kTime);
    b.Slider(33, TextoFixo("Intervalo entre Partidas"), {}, kTime);
    b.Slider(35, TextoFixo("Pré-Resfriamento"), {}, kTime);
    b.Slider(61, TextoFixo("Tempo de Parada"), {}, kTime);
}

void GeneratorSizePage(TParameterScreen &screen, TController &c)
{
    // The size decides what the size-dependent parameters may hold: opening
    // the page corrects them there and then.
    ApplyGeneratorSizeRules(c.Parametro);
    TPageBuilder b(screen, c, 112, Traduzir(QStringLiteral("Porte do Gerador")), false);
    TRadioBtn *size = b.Radio(90, "", TextoFixo("Até 40 kVA"), TextoFixo("Maior que 40 kVA"));
    // Another size: the page is built again so the rules run with it. Built
    // from the event loop, since the radio that asks is part of the page.
    QObject::connect(size, &TRadioBtn::OnChange, size, [screen = &screen, store = &c] {
        QTimer::singleShot(0, screen, [screen, store] { GeneratorSizePage(*screen, *store); });
    });
}

void PhaseSupervisionPage(TParameterScreen &screen, TController &c)
{
    TPageBuilder b(screen, c, 118, Traduzir(QStringLiteral("Supervisão das Fases")), false);
    b.DropBox(24, TextoFixo("Supervisão AC"),
              {Traduzir(QStringLiteral("Monofásica")), Traduzir(QStringLiteral("Trifásica"))});
}

void CurrentTransformerPage(TParameterScreen &screen, TController &c, int k, const char *title)
{
    const bool transferSwitch = c.contrModel() == QLatin1String("TesselC");
    TPageBuilder b(screen, c, transferSwitch ? 168 : 124, Traduzir(QStringLiteral("Relação de TC")), false);
    // The ratio is primary amperes over 5: a stored 100 reads 500/5A.
    const std::optional<TFixedLimits> limits =
        c.Parametro[90] == 1 ? std::optional<TFixedLimits>(TFixedLimits{c.minVal[size_t(k)], 20})
                             : std::nullopt;
    b.Slider(k, title, QStringLiteral("/5A"), 0, 5, limits);
    if (transferSwitch)
        b.OptionCheckBox(17, TextoFixo("Modo Sem TC (Somente TesselC)"));
}

} // namespace

void RegisterGeneratorPages(TParameterScreen &screen, TController &c)
{
    screen.setBuilder(QStringLiteral("gerador"), [&screen, &c] { GeneratorPage(screen, c); });
    screen.setBuilder(QStringLiteral("rede"), [&screen, &c] { MainsPage(screen, c); });
    screen.setBuilder(QStringLiteral("TreeMotor"), [&screen, &c] { EnginePage(screen, c); });
    screen.setBuilder(QStringLiteral("porte"), [&screen, &c] { GeneratorSizePage(screen, c); });
    screen.setBuilder(QStringLiteral("TreeSupervAC"), [&screen, &c] { PhaseSupervisionPage(screen, c); });
    screen.setBuilder(QStringLiteral("tcCarga"),
                      [&screen, &c] { CurrentTransformerPage(screen, c, 25, TextoFixo("TCs da Carga")); });
    screen.setBuilder(QStringLiteral("TcRede"),
                      [&screen, &c] { CurrentTransformerPage(screen, c, 96, TextoFixo("TC da Rede")); });
    screen.setBuilder(QStringLiteral("tcGerador"),
                      [&screen, &c] { CurrentTransformerPage(screen, c, 97, TextoFixo("TCs do Gerador")); });
}
