// The electrical side of the genset and the engine's start and stop: the
// generator, mains and engine operation pages, the generator size, the phase
// supervision and the current-transformer pages.
#include "Pages.h"

#include "PageBuilder.h"
#include "ParameterScreen.h"
#include "i18n/Translation.h"
#include "registers/Controller.h"
#include "registers/ParameterStore.h"
#include "widgets/RadioBtn.h"

#include <QTimer>

#include <utility>

namespace {

void GeneratorPage(TParameterScreen &screen, TController &c)
{
    // A small generator never shows more than 40 kVA: the store follows.
    CapNominalPowerForSize(c.Parametro);
    TPageBuilder b(screen, c, 460, Traduzir(QStringLiteral("Gerador")), true, QStringLiteral("gerador"));
    b.Place(87);
    b.OptionCheckBox(9, TextoFixo("Verificar Sequência de Fases do Gerador"));
    for (int k : {86, 9, 10, 11, 13, 14})
        b.Place(k);
    b.Spacer();
    for (int k : {88, 18, 19, 20, 22, 23})
        b.Place(k);
    b.Spacer();
    for (int k : {17, 15, 16})
        b.Place(k);
    b.Spacer();
    // The maximum current of a small generator is capped for display; the
    // stored value is left as it is.
    for (int k : {26, 27, 28})
        b.Place(k);
}

void MainsPage(TParameterScreen &screen, TController &c)
{
    TPageBuilder b(screen, c, 400, Traduzir(QStringLiteral("Rede")), true, QStringLiteral("rede"));
    b.Place(1);
    b.OptionCheckBox(8, TextoFixo("Verificar Sequência de Fases da Rede"));
    b.Place(2);
    b.Place(4);
    b.Spacer();
    for (int k : {7, 5, 6, 8})
        b.Place(k);
}

void EnginePage(TParameterScreen &screen, TController &c)
{
    TPageBuilder b(screen, c, 420, Traduzir(QStringLiteral("Motor")), true, QStringLiteral("TreeMotor"));
    for (int k : {29, 86, 34, 30, 31, 32, 33, 35, 61})
        b.Place(k);
}

void GeneratorSizePage(TParameterScreen &screen, TController &c)
{
    // The size decides what the size-dependent parameters may hold: opening
    // the page corrects them there and then.
    ApplyGeneratorSizeRules(c.Parametro);
    TPageBuilder b(screen, c, 112, Traduzir(QStringLiteral("Porte do Gerador")), false, QStringLiteral("porte"));
    auto *size = b.PlaceAs<TRadioBtn>(90);
    // Another size: the page is built again so the rules run with it. Built
    // from the event loop, since the radio that asks is part of the page.
    QObject::connect(size, &TRadioBtn::OnChange, size, [screen = &screen, store = &c] {
        QTimer::singleShot(0, screen, [screen, store] { GeneratorSizePage(*screen, *store); });
    });
}

void PhaseSupervisionPage(TParameterScreen &screen, TController &c)
{
    TPageBuilder b(screen, c, 118, Traduzir(QStringLiteral("Supervisão das Fases")), false,
                   QStringLiteral("TreeSupervAC"));
    b.Place(24);
}

void CurrentTransformerPage(TParameterScreen &screen, TController &c, const QString &entry, int k)
{
    const bool transferSwitch = c.contrModel() == QLatin1String("TesselC");
    TPageBuilder b(screen, c, transferSwitch ? 168 : 124, Traduzir(QStringLiteral("Relação de TC")), false, entry);
    b.Place(k);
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
    for (const auto &[entry, k] : {std::pair{"tcCarga", 25}, std::pair{"TcRede", 96}, std::pair{"tcGerador", 97}}) {
        screen.setBuilder(QLatin1String(entry), [&screen, &c, entry = QString::fromLatin1(entry), k = k] {
            CurrentTransformerPage(screen, c, entry, k);
        });
    }
}
