// Peak hours, periodic start, service hours and the periodic maintenance
// preferences. These pages decide when the genset may or must run and stay
// usable when the parameters were read without the password: none of their
// widgets follows the edit lock.
#include "Pages.h"

#include "HolidayPage.h"
#include "MaintenancePage.h"
#include "PageBuilder.h"
#include "ParameterScreen.h"
#include "i18n/Translation.h"
#include "registers/Controller.h"
#include "widgets/CheckBoxFrame.h"
#include "widgets/DropBox.h"
#include "widgets/Slider.h"

#include <QWidget>

namespace {

// Maintenance parameters.
constexpr int kInterval = 83;      // 0 half-yearly, 1 yearly, 2 by running hours
constexpr int kIntervalHours = 84; // running hours in steps of 10
constexpr int kMaintenanceOn = 85;
constexpr int kByRunningHours = 2;

void SetPanelHeight(TParameterScreen &screen, int height)
{
    screen.LayParam->resize(screen.LayParam->width(), height);
    screen.SetPageScrollBars(false); // lays the page out again at the new height
}

// The days of a schedule: a bit per day on the dark-display variant (whose
// panel is then `dayPanel`), a list on the others.
void ScheduleDays(TPageBuilder &b, int k, int dayPanel)
{
    b.Place(k);
    if (b.controller().blackModel())
        SetPanelHeight(b.screen(), dayPanel);
}

void BuildPeakHours(TParameterScreen &screen, TController &controller)
{
    TPageBuilder b(screen, controller, 252, Traduzir(QStringLiteral("Horário de Ponta")), false,
                   QStringLiteral("ponta"));
    b.Place(119);
    ScheduleDays(b, 121, 246);
    b.Place(122);
}

void BuildPeriodicStart(TParameterScreen &screen, TController &controller)
{
    TPageBuilder b(screen, controller, 252, Traduzir(QStringLiteral("Partida Periódica")), false,
                   QStringLiteral("periodica"));
    b.Place(123);
    ScheduleDays(b, 125, 246);
    b.Place(126);
}

void BuildServiceHours(TParameterScreen &screen, TController &controller)
{
    TPageBuilder b(screen, controller, 192, Traduzir(QStringLiteral("Horário de Operação do Gerador")), false,
                   QStringLiteral("servico"));
    b.Place(127);
    ScheduleDays(b, 129, 184);
}

void BuildMaintenance(TParameterScreen &screen, TController &controller)
{
    TPageBuilder b(screen, controller, 144, Traduzir(QStringLiteral("Manutenção Periódica")), false,
                   QStringLiteral("manut1"));
    auto *enable = b.PlaceAs<TCheckBoxFrame>(kMaintenanceOn);
    auto *interval = b.PlaceAs<TdropBox>(kInterval);
    interval->setEnabled(controller.editEnabled && controller.Parametro[kMaintenanceOn] != 0);
    auto *hours = b.PlaceAs<TSlider>(kIntervalHours);
    hours->setEnabled(interval->isEnabled());

    // The store writes come from the builder's own bindings; these follow them.
    QObject::connect(enable, &TCheckBoxFrame::OnChange, b.page(), [interval, hours](TCheckBoxFrame *w) {
        interval->setEnabled(w->Value() == 1);
        hours->setEnabled(interval->isEnabled());
    });
    QObject::connect(interval, &TdropBox::OnChange, b.page(), [&screen, hours](TdropBox *w) {
        const bool byHours = w->SelectedIndex() == kByRunningHours;
        hours->setVisible(byHours);
        SetPanelHeight(screen, byHours ? 252 : 178);
    });
    SetPanelHeight(screen, controller.Parametro[kInterval] > 1 ? 215 : 160);
}

} // namespace

void RegisterSchedulePages(TParameterScreen &screen, TController &controller)
{
    screen.setBuilder(QStringLiteral("ponta"), [&screen, &controller] { BuildPeakHours(screen, controller); });
    screen.setBuilder(QStringLiteral("periodica"), [&screen, &controller] { BuildPeriodicStart(screen, controller); });
    screen.setBuilder(QStringLiteral("servico"), [&screen, &controller] { BuildServiceHours(screen, controller); });
    screen.setBuilder(QStringLiteral("manut1"), [&screen, &controller] { BuildMaintenance(screen, controller); });

    // The two fixed panels live as long as the screen; their entries show them.
    auto *holidays = new THolidayPage(screen, controller);
    screen.setBuilder(QStringLiteral("feriados"), [holidays] { holidays->Open(); });
    auto *maintenance = new TMaintenancePage(screen, controller);
    screen.setBuilder(QStringLiteral("manut2"), [maintenance] { maintenance->Open(); });
}
