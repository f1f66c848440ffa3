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
#include "widgets/SliderRange.h"
#include "widgets/WeekDays.h"

#include <QWidget>

namespace {

// Range display code: hours:minutes of a number of minutes since midnight.
constexpr int kMinutesOfDay = 6;
constexpr TFixedLimits kDay{0, 1439};

// Maintenance parameters.
constexpr int kInterval = 83;      // 0 half-yearly, 1 yearly, 2 by running hours
constexpr int kIntervalHours = 84; // running hours in steps of 10
constexpr int kMaintenanceOn = 85;
constexpr int kByRunningHours = 2;

QString T(const char *key)
{
    return Traduzir(QString::fromUtf8(key));
}

QStringList Shown(std::initializer_list<const char *> keys)
{
    QStringList items;
    for (const char *k : keys)
        items << T(k);
    return items;
}

// Operating days of 121 and 129 on the list variants.
QStringList WorkdayChoices()
{
    return Shown({TextoFixo("Desativado"), TextoFixo("Segunda à Sexta"), TextoFixo("Segunda à Sábado"),
                  TextoFixo("Diariamente")});
}

// Periodic start days of 125 on the list variants.
QStringList PeriodicChoices()
{
    return Shown({TextoFixo("Desativado"), TextoFixo("Domingo"), TextoFixo("Segunda"), TextoFixo("Terça"),
                  TextoFixo("Quarta"), TextoFixo("Quinta"), TextoFixo("Sexta"), TextoFixo("Sábado"),
                  TextoFixo("Segunda, Quarta e Sexta"), TextoFixo("Terça, Quinta e Sábado"),
                  TextoFixo("Diariamente")});
}

void SetPanelHeight(TParameterScreen &screen, int height)
{
    screen.LayParam->resize(screen.LayParam->width(), height);
    screen.SetPageScrollBars(false); // lays the page out again at the new height
}

// The days of a schedule: a bit per day on the dark-display variant (whose
// panel is then `dayPanel`), an index into `choices` on the others.
void ScheduleDays(TPageBuilder &b, int k, const QStringList &choices, int dayPanel)
{
    if (b.controller().blackModel()) {
        TWeekDays *days = b.WeekDays(k, TextoFixo("Dias de Operação"));
        const char *const dayTexts[TWeekDays::kDays] = {TextoFixo("DOM"), TextoFixo("SEG"), TextoFixo("TER"),
                                                        TextoFixo("QUA"), TextoFixo("QUI"), TextoFixo("SEX"),
                                                        TextoFixo("SAB")};
        for (int day = 0; day < TWeekDays::kDays; ++day)
            days->setDayText(day, T(dayTexts[day]));
        SetPanelHeight(b.screen(), dayPanel);
    } else {
        b.DropBox(k, TextoFixo("Dias de Operação"), choices)->setEnabled(true);
    }
}

void StartStopRange(TPageBuilder &b, int parMin, int parMax, const char *title)
{
    b.Range(parMin, parMax, title, {}, kMinutesOfDay, kDay, /*gated=*/false);
}

void BuildPeakHours(TParameterScreen &screen, TController &controller)
{
    TPageBuilder b(screen, controller, 252, Traduzir(QStringLiteral("Horário de Ponta")), false);
    StartStopRange(b, 119, 120, TextoFixo("Horário de Partida e Parada"));
    ScheduleDays(b, 121, WorkdayChoices(), 246);
    b.CheckBox(122, TextoFixo("Em caso de falha a Rede assume a carga"));
}

void BuildPeriodicStart(TParameterScreen &screen, TController &controller)
{
    TPageBuilder b(screen, controller, 252, Traduzir(QStringLiteral("Partida Periódica")), false);
    StartStopRange(b, 123, 124, TextoFixo("Horário de Partida e Parada"));
    ScheduleDays(b, 125, PeriodicChoices(), 246);
    b.CheckBox(126, TextoFixo("Operar com carga"));
}

void BuildServiceHours(TParameterScreen &screen, TController &controller)
{
    TPageBuilder b(screen, controller, 192, Traduzir(QStringLiteral("Horário de Operação do Gerador")), false);
    StartStopRange(b, 127, 128, TextoFixo("Horário de Serviço"));
    ScheduleDays(b, 129, WorkdayChoices(), 184);
}

void BuildMaintenance(TParameterScreen &screen, TController &controller)
{
    TPageBuilder b(screen, controller, 144, Traduzir(QStringLiteral("Manutenção Periódica")), false);
    TCheckBoxFrame *enable = b.CheckBox(kMaintenanceOn, TextoFixo("Habilitar Manutenção Periódica"));
    TdropBox *interval = b.DropBox(kInterval, TextoFixo("Intervalo entre as Revisões"),
                                   Shown({TextoFixo("Semestral"), TextoFixo("Anual"), TextoFixo("Por horas trabalhadas")}));
    interval->setEnabled(controller.Parametro[kMaintenanceOn] != 0);
    // A stored 25 is 250 running hours.
    TSlider *hours = b.Slider(kIntervalHours, TextoFixo("Intervalo em Horas Trabalhadas"), QStringLiteral(" Hs"), 0, 10);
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
