// The schedule pages: peak hours, periodic start and service hours (day
// selector or list by display variant), the maintenance preferences with
// their panel heights, the holiday calendar and the maintenance-done page.
// None of their widgets follows the edit lock.
#include "PageTestSupport.h"

#include "ControllerFixture.h"

#include "app/TextRegistry.h"
#include "i18n/Translation.h"
#include "pages/Pages.h"
#include "pages/ParameterScreen.h"
#include "registers/Holidays.h"
#include "registers/Identification.h"
#include "widgets/CheckBoxFrame.h"
#include "widgets/DropBox.h"
#include "widgets/Slider.h"
#include "widgets/SliderRange.h"
#include "widgets/WeekDays.h"

#include <QCheckBox>
#include <QLabel>
#include <QLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QStackedWidget>
#include <QTest>

#include <memory>

namespace {

class SchedulePages : public PageScreenFixture {
protected:
    // Only the schedule pages are registered, so the column holds nothing but their widgets.
    void registerPages(TParameterScreen &s, TController &c) override { RegisterSchedulePages(s, c); }

    // TesselA from a parameter file's identification block (no link needed),
    // dark display or not (capability word 19, bit 3).
    void useVariant(bool dark)
    {
        controller->Hold[hold::kModel] = mcTesselA;
        // Hold[hold::kModel], Hold[hold::kVariant] and Hold[hold::kCaps3] are set before
        // IdentifyModel, which reads them to pick the variant.
        controller->Hold[hold::kVariant] = 100;
        controller->Hold[hold::kCaps3] = dark ? 1 << 3 : 0;
        controller->IdentifyModel();
        // The test stops here if identification did not pick up the dark bit as intended.
        ASSERT_EQ(controller->blackModel(), dark);
        // Parameters 1 to 140 get the range 5 to 100, which shows up as "5..100" on the
        // maintenance slider below.
        for (int k = 1; k <= 140; ++k) {
            controller->minVal[size_t(k)] = 5;
            controller->maxVal[size_t(k)] = 100;
        }
    }

    static void choose(TdropBox *d, int index)
    {
        d->list()->setCurrentIndex(index);
        // The index is set and activated is emitted, as a user's choice would do, so the page's
        // handler runs and stores the value.
        emit d->list()->activated(index);
    }

};

// One line per widget, with its enabled state.
QString Describe(QWidget *w)
{
    // Each known widget kind becomes one line with its parameter, texts, limits and on or off
    // state, so a whole page compares as one list of strings.
    const QString on = w->isEnabled() ? QStringLiteral("on") : QStringLiteral("off");
    if (auto *r = qobject_cast<TSliderRange *>(w))
        return QStringLiteral("range %1-%2 %3 tag%4 %5..%6 %7")
            .arg(r->ParMin())
            .arg(r->ParMAx())
            .arg(r->Title())
            .arg(r->Tag())
            .arg(r->MinValue())
            .arg(r->MaxValue())
            .arg(on);
    if (auto *d = qobject_cast<TWeekDays *>(w)) {
        QStringList days;
        for (int day = 0; day < TWeekDays::kDays; ++day)
            days << d->dayText(day);
        return QStringLiteral("days %1 %2 [%3] %4").arg(d->Parameter()).arg(d->Title(), days.join(u' '), on);
    }
    if (auto *d = qobject_cast<TdropBox *>(w))
        return QStringLiteral("drop %1 %2: %3 %4").arg(d->Parameter()).arg(d->Title(), d->Items().join(u" / "), on);
    if (auto *c = qobject_cast<TCheckBoxFrame *>(w))
        return QStringLiteral("check %1 %2 %3").arg(c->Parameter()).arg(c->Text(), on);
    if (auto *s = qobject_cast<TSlider *>(w))
        return QStringLiteral("slider %1 %2 [%3] x%4 %5..%6 %7")
            .arg(s->Parameter())
            .arg(s->Title(), s->UnitText())
            .arg(s->Mux())
            .arg(s->MinValue())
            .arg(s->MaxValue())
            .arg(on);
    // An unexpected widget kind still yields a line naming its class, so it shows up in the list
    // mismatch.
    return QStringLiteral("? ") + QString::fromLatin1(w->metaObject()->className());
}

QString Range(int a, int b, const char *title)
{
    // Every time range expects tag 6 and the limits 0 to 1439, that is 24 × 60 − 1, the last
    // minute of the day, and is expected enabled.
    return QStringLiteral("range %1-%2 %3 tag6 0..1439 on").arg(a).arg(b).arg(T(title));
}
QString Days(int k)
{
    QStringList days;
    // The day texts go Sunday first, so index 0 is Sunday and index 6 is Saturday.
    for (const char *d : {"DOM", "SEG", "TER", "QUA", "QUI", "SEX", "SAB"})
        days << T(d);
    return QStringLiteral("days %1 %2 [%3] on").arg(k).arg(T("Dias de Operação"), days.join(u' '));
}
QString Drop(int k, const char *title, std::initializer_list<const char *> items)
{
    QStringList shown;
    for (const char *i : items)
        shown << T(i);
    // All the helpers expect the widget enabled, because none of these pages follows the edit
    // lock.
    return QStringLiteral("drop %1 %2: %3 on").arg(k).arg(T(title), shown.join(u" / "));
}
QString Check(int k, const char *text)
{
    return QStringLiteral("check %1 %2 on").arg(k).arg(T(text));
}

// With a drop list, the stored value is the index of the chosen item, 0 to 3 here.
const std::initializer_list<const char *> kWorkdays = {"Desativado", "Segunda à Sexta", "Segunda à Sábado",
                                                       "Diariamente"};
// Eleven choices, so the index for "Diariamente" is 10, as used in
// DaysAreStoredAsTheVariantEncodesThem.
const std::initializer_list<const char *> kPeriodicDays = {
    "Desativado", "Domingo",  "Segunda", "Terça", "Quarta", "Quinta", "Sexta", "Sábado", "Segunda, Quarta e Sexta",
    "Terça, Quinta e Sábado", "Diariamente"};

TEST_F(SchedulePages, EachPageHoldsItsWidgetsPerVariant)
{
    struct Case {
        const char *entry;
        bool dark;
        QString title;
        int height;
        QStringList widgets;
    };
    const Case cases[] = {
        {"ponta", false, T("Horário de Ponta"), 252,
         {Range(119, 120, "Horário de Partida e Parada"), Drop(121, "Dias de Operação", kWorkdays),
          Check(122, "Em caso de falha a Rede assume a carga")}},
        {"ponta", true, T("Horário de Ponta"), 246,
         {Range(119, 120, "Horário de Partida e Parada"), Days(121), Check(122, "Em caso de falha a Rede assume a carga")}},
        {"periodica", false, T("Partida Periódica"), 252,
         {Range(123, 124, "Horário de Partida e Parada"), Drop(125, "Dias de Operação", kPeriodicDays),
          Check(126, "Operar com carga")}},
        {"periodica", true, T("Partida Periódica"), 246,
         {Range(123, 124, "Horário de Partida e Parada"), Days(125), Check(126, "Operar com carga")}},
        {"servico", false, T("Horário de Operação do Gerador"), 192,
         {Range(127, 128, "Horário de Serviço"), Drop(129, "Dias de Operação", kWorkdays)}},
        {"servico", true, T("Horário de Operação do Gerador"), 184, {Range(127, 128, "Horário de Serviço"), Days(129)}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(QStringLiteral("%1 dark %2").arg(QLatin1String(c.entry)).arg(c.dark).toStdString());
        // The variant is set again on each pass, because the dark flag alternates between cases.
        useVariant(c.dark);
        screen->OpenEntry(QString::fromLatin1(c.entry));
        EXPECT_EQ(screen->Titulo->text(), c.title);
        // The panel height depends on the variant; for example, "ponta" is 252 with the list and
        // 246 with the day selector.
        EXPECT_EQ(screen->LayParam->height(), c.height);
        EXPECT_EQ(screen->PanelMargin(), 200);
        QStringList shown;
        // The widgets are described in the order column() returns them, so the expected lists also
        // check their order.
        for (QWidget *w : column())
            shown << Describe(w);
        EXPECT_EQ(shown, c.widgets);
    }
}

TEST_F(SchedulePages, TimesAreMinutesSinceMidnightShownAsHoursAndMinutes)
{
    useVariant(false);
    struct Case {
        const char *entry;
        int low, high;
        quint16 start, end;
        const char *lowShown, *highShown;
    };
    // Values are minutes since midnight: 125 is 2 h 05 and shows as "02:05", 600 shows as "10:00",
    // and 1439 shows as "23:59".
    const Case cases[] = {
        {"ponta", 119, 120, 0, 1439, "00:00", "23:59"},
        {"periodica", 123, 124, 125, 600, "02:05", "10:00"},
        {"servico", 127, 128, 480, 1080, "08:00", "18:00"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.entry);
        controller->Parametro[size_t(c.low)] = c.start;
        controller->Parametro[size_t(c.high)] = c.end;
        // A copy is taken before the page opens, to prove that showing the values writes nothing
        // back.
        const auto before = controller->Parametro;
        screen->OpenEntry(QString::fromLatin1(c.entry));
        auto *range = only<TSliderRange>();
        ASSERT_NE(range, nullptr);
        EXPECT_EQ(range->lowText(), QLatin1String(c.lowShown));
        EXPECT_EQ(range->highText(), QLatin1String(c.highShown));
        EXPECT_EQ(controller->Parametro, before); // showing stores nothing
    }
}

// Dark display: the days are a bit set; elsewhere, the index of the list.
TEST_F(SchedulePages, DaysAreStoredAsTheVariantEncodesThem)
{
    useVariant(true);
    // 62 is binary 0111110, so bits 1 to 5 are set, which is Monday to Friday in the day order.
    controller->Parametro[121] = 62;
    screen->OpenEntry(QStringLiteral("ponta"));
    auto *days = only<TWeekDays>();
    ASSERT_NE(days, nullptr);
    const QColor on = days->OnColor();
    for (int day = 0; day < TWeekDays::kDays; ++day)
        EXPECT_EQ(days->dayColor(day) == on, day >= 1 && day <= 5) << day;
    // Clicking Sunday (day 0) sets bit 0 as well, so 62 becomes 63.
    QTest::mouseClick(days->dayLabel(0), Qt::LeftButton);
    EXPECT_EQ(controller->Parametro[121], 63);

    useVariant(false);
    screen->OpenEntry(QStringLiteral("periodica"));
    auto *list = only<TdropBox>();
    ASSERT_NE(list, nullptr);
    // The list stores the chosen index itself, so choosing item 10 stores 10.
    choose(list, 10);
    EXPECT_EQ(controller->Parametro[125], 10);
}

TEST_F(SchedulePages, MaintenanceChoicesFollowTheEnableBoxAndTheInterval)
{
    useVariant(false);
    struct Case {
        quint16 enabled, interval;
        bool usable;
        int height;
    };
    // Parameter 85 is the enable box and 83 the interval. The usable state follows the box alone,
    // while the height follows the interval: 160 for intervals 0 and 1, and 215 for interval 2.
    const Case cases[] = {{0, 0, false, 160}, {1, 1, true, 160}, {1, 2, true, 215}, {0, 2, false, 215}};
    for (const Case &c : cases) {
        SCOPED_TRACE(testing::Message() << c.enabled << " " << c.interval);
        controller->Parametro[85] = c.enabled;
        controller->Parametro[83] = c.interval;
        // 25 is shown as "250 Hs" because the slider multiplies by 10.
        controller->Parametro[84] = 25;
        screen->OpenEntry(QStringLiteral("manut1"));
        EXPECT_EQ(screen->Titulo->text(), T("Manutenção Periódica"));
        EXPECT_EQ(screen->LayParam->height(), c.height);
        QStringList shown;
        for (QWidget *w : column())
            shown << Describe(w);
        const QString state = c.usable ? QStringLiteral("on") : QStringLiteral("off");
        EXPECT_EQ(shown, (QStringList{
                             Check(85, "Habilitar Manutenção Periódica"),
                             Drop(83, "Intervalo entre as Revisões", {"Semestral", "Anual", "Por horas trabalhadas"})
                                 .replace(QStringLiteral(" on"), u' ' + state),
                             QStringLiteral("slider 84 %1 [ Hs] x10 5..100 %2")
                                 .arg(T("Intervalo em Horas Trabalhadas"), state),
                         }));
        auto *hours = only<TSlider>();
        ASSERT_NE(hours, nullptr);
        EXPECT_FALSE(hours->isHidden()); // built shown whatever the interval
        EXPECT_EQ(hours->valueText(), QStringLiteral("250 Hs"));
    }
}

TEST_F(SchedulePages, MaintenanceBoxAndIntervalListDriveEachOther)
{
    useVariant(false);
    controller->Parametro[85] = 0;
    controller->Parametro[83] = 0;
    screen->OpenEntry(QStringLiteral("manut1"));
    auto *box = only<TCheckBoxFrame>();
    auto *interval = only<TdropBox>();
    auto *hours = only<TSlider>();
    ASSERT_TRUE(box && interval && hours);

    // Ticking the box stores 1 and enables the list and the slider.
    box->checkBox()->click();
    EXPECT_EQ(controller->Parametro[85], 1);
    EXPECT_TRUE(interval->isEnabled());
    EXPECT_TRUE(hours->isEnabled());

    // Interval 2 (hours worked) shows the hours slider and grows the panel to 252, and the scroll
    // area is 40 smaller.
    choose(interval, 2);
    EXPECT_EQ(controller->Parametro[83], 2);
    EXPECT_FALSE(hours->isHidden());
    EXPECT_EQ(screen->LayParam->height(), 252);
    EXPECT_EQ(screen->scroll->height(), 252 - 40);

    // Interval 1 hides the hours slider and shrinks the panel to 178.
    choose(interval, 1);
    EXPECT_EQ(controller->Parametro[83], 1);
    EXPECT_TRUE(hours->isHidden());
    EXPECT_EQ(screen->LayParam->height(), 178);

    // Unticking stores 0 and disables both controls again.
    box->checkBox()->click();
    EXPECT_EQ(controller->Parametro[85], 0);
    EXPECT_FALSE(interval->isEnabled());
    EXPECT_FALSE(hours->isEnabled());
}

class HolidayCalendar : public SchedulePages {
protected:
    void SetUp() override
    {
        SchedulePages::SetUp();
        // The calendar is a static page registered under "TabFer"; every test stops here if it is
        // missing.
        page = screen->staticPages.value(QStringLiteral("TabFer"));
        ASSERT_NE(page, nullptr);
    }
    template <typename W> W *find(const QString &name) const { return page->findChild<W *>(name); }
    QString month() const { return find<QLabel>(QStringLiteral("mes"))->text(); }
    QList<QLabel *> dayLabels() const
    {
        QList<QLabel *> days;
        // Day labels are the only labels carrying a "Tag" property. They are sorted by it, so
        // day(d) is at index d − 1.
        for (QLabel *l : page->findChildren<QLabel *>())
            if (l->property("Tag").isValid())
                days << l;
        std::sort(days.begin(), days.end(),
                  [](QLabel *a, QLabel *b) { return a->property("Tag").toInt() < b->property("Tag").toInt(); });
        return days;
    }
    QLabel *day(int d) const { return dayLabels().at(d - 1); }
    // "<" and ">".
    QLabel *arrow(const char *text) const
    {
        // The arrows have no name to search for, so they are found by their text.
        for (QLabel *l : page->findChildren<QLabel *>())
            if (l->text() == QLatin1String(text))
                return l;
        return nullptr;
    }
    void step(const char *text) { QTest::mouseClick(arrow(text), Qt::LeftButton); }
    void click(int d) { QTest::mouseClick(day(d), Qt::LeftButton); }
    // The days painted red in the month on screen.
    QList<int> red() const
    {
        // A day counts as red only when its "colour" property equals this exact value.
        QList<int> days;
        for (QLabel *l : dayLabels())
            if (QColor::fromRgba(l->property("colour").toUInt()) == QColor::fromRgba(0xFFFE0101u))
                days << l->property("Tag").toInt();
        return days;
    }
    TCheckBoxFrame *option(const char *name) const { return find<TCheckBoxFrame>(QLatin1String(name)); }

    QWidget *page = nullptr;
};

TEST_F(HolidayCalendar, OpensOnJanuaryAndStepsRoundTheYearWithEachMonthsDays)
{
    // All 31 day labels exist from the start; months with fewer days hide the extra ones.
    ASSERT_EQ(dayLabels().size(), 31);
    screen->OpenEntry(QStringLiteral("feriados"));
    EXPECT_EQ(screen->tabParam->currentWidget(), page);
    EXPECT_EQ(month(), T("Janeiro"));
    step("<");
    EXPECT_EQ(month(), T("Dezembro"));
    step(">");
    EXPECT_EQ(month(), T("Janeiro"));
    // Forward through the year: the last days shown in each month.
    const int last[12] = {31, 29, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    for (int m = 1; m <= 12; ++m) {
        SCOPED_TRACE(m);
        if (m > 1)
            step(">");
        for (int d = 28; d <= 31; ++d)
            EXPECT_EQ(!day(d)->isHidden(), d <= last[m - 1]) << d;
        for (int d = 1; d <= 31; ++d)
            EXPECT_EQ(day(d)->property("Tag").toInt(), d);
    }
    EXPECT_EQ(month(), T("Dezembro"));
    step(">");
    EXPECT_EQ(month(), T("Janeiro"));
    // Reopening always starts on January.
    step(">");
    screen->OpenEntry(QStringLiteral("feriados"));
    EXPECT_EQ(month(), T("Janeiro"));
}

// Dates added on the page are in the calendar the change detection compares:
// the calendar is marked for sending and goes out with the count of dates.
TEST_F(HolidayCalendar, ClickedDatesChangeTheCalendarThatIsSent)
{
    identify();
    readAll();
    screen->OpenEntry(QStringLiteral("feriados"));
    // Stepping back from January reaches December, so this click marks 25 December, and the one
    // after stepping forward marks 1 January.
    step("<");
    click(25);
    EXPECT_EQ(red(), QList<int>{25});
    step(">");
    click(1);
    // The dates are kept in the order they were clicked, not in calendar order.
    EXPECT_EQ(controller->feriado[0], 409);
    EXPECT_EQ(controller->feriado[1], 33);
    controller->Timer1Timer();
    // Only the calendar block is marked for sending; the parameter blocks are untouched.
    EXPECT_TRUE(controller->pendingBlocks.saveFeriado);
    EXPECT_FALSE(controller->pendingBlocks.savepar1 || controller->pendingBlocks.savepar2 ||
                 controller->pendingBlocks.savepar3);

    fake->clearLog();
    ASSERT_TRUE(controller->SendAll());
    answerAll();
    ASSERT_EQ(fake->requests.size(), 1);
    EXPECT_EQ(fake->requests.first().start, 14080);
    // The block holds 17 words: the date slots, then the option word at 15 and the date count at
    // 16, which is 2 here.
    ASSERT_EQ(fake->requests.first().values.size(), 17);
    EXPECT_EQ(fake->requests.first().values[16], 2);
    controller->Timer1Timer();
    // After the send is answered, the next tick finds nothing left to send.
    EXPECT_FALSE(controller->pendingBlocks.saveFeriado);

    // Taking a date away is a change again, and the later date moves down.
    click(1);
    EXPECT_EQ(red(), QList<int>{});
    EXPECT_EQ(controller->feriado[0], 409);
    EXPECT_EQ(controller->feriado[1], 0);
    controller->Timer1Timer();
    EXPECT_TRUE(controller->pendingBlocks.saveFeriado);
}

TEST_F(HolidayCalendar, ARemovedDateIsGoneAfterMovingAwayAndBack)
{
    screen->OpenEntry(QStringLiteral("feriados"));
    for (int i = 0; i < 4; ++i)
        step(">");
    ASSERT_EQ(month(), T("Maio"));
    click(1);
    EXPECT_EQ(red(), QList<int>{1});
    EXPECT_EQ(controller->feriado[0], 161);
    click(1);
    EXPECT_EQ(red(), QList<int>{});
    step(">");
    step("<");
    EXPECT_EQ(red(), QList<int>{});
    EXPECT_EQ(holidays::DateCount(controller->feriado), 0);
    // months.month counts from 0, so index 4 is May.
    EXPECT_EQ(controller->months.month[4][0], 0);
}

// The list as read from the controller shows in red, month by month.
TEST_F(HolidayCalendar, StoredDatesShowInTheirMonth)
{
    // The stored list does not need to be in date order.
    controller->feriado[0] = holidays::EncodeDate(2, 2);
    controller->feriado[1] = holidays::EncodeDate(10, 3);
    controller->feriado[2] = holidays::EncodeDate(5, 3);
    screen->OpenEntry(QStringLiteral("feriados"));
    EXPECT_EQ(red(), QList<int>{});
    step(">");
    EXPECT_EQ(red(), QList<int>{2});
    step(">");
    // Within a month the days show sorted, 5 before 10.
    EXPECT_EQ(red(), (QList<int>{5, 10}));
    // The per-month list keeps the stored order, so March's first entry is the 10th.
    EXPECT_EQ(controller->months.month[2][0], holidays::EncodeDate(10, 3));
}

TEST_F(HolidayCalendar, ASixteenthDateIsRefusedWithANote)
{
    // Fifteen June dates fill slots 0 to 14, the option word is set to 3, and the count to 15.
    for (int d = 1; d <= 15; ++d)
        controller->feriado[size_t(d - 1)] = holidays::EncodeDate(d, 6);
    controller->feriado[15] = 3;
    controller->feriado[16] = 15;
    const auto full = controller->feriado;
    screen->OpenEntry(QStringLiteral("feriados"));
    auto *note = find<QLabel>(QStringLiteral("ferLimit"));
    ASSERT_NE(note, nullptr);
    EXPECT_TRUE(note->isHidden());
    // The page opens on January, so this tries to add 20 January to a full calendar.
    click(20);
    EXPECT_EQ(controller->feriado, full);
    EXPECT_EQ(red(), QList<int>{});
    EXPECT_FALSE(note->isHidden());
    EXPECT_EQ(note->text(), T("O calendário aceita no máximo 15 feriados."));
}

TEST_F(HolidayCalendar, OptionBoxesAreBitsOfTheOptionWord)
{
    // Binary 101 sets bits 0 and 2, which the expected ticks below match to hpFer and hsFer; ppFer
    // is bit 1.
    controller->feriado[15] = 0b101;
    screen->OpenEntry(QStringLiteral("feriados"));
    struct Box {
        const char *name;
        const char *text;
        bool ticked;
    };
    const Box boxes[] = {{"hpFer", "Não operar em Horário de Ponta nos feriados.", true},
                         {"ppFer", "Não efetuar a Partida Periódica nos feriados.", false},
                         {"hsFer", "Não operar por falha na rede nos feriados.", true}};
    for (const Box &b : boxes) {
        SCOPED_TRACE(b.name);
        ASSERT_NE(option(b.name), nullptr);
        EXPECT_EQ(option(b.name)->Value(), b.ticked ? 1 : 0);
        EXPECT_EQ(option(b.name)->Text(), T(b.text));
    }
    // Ticking ppFer only gives 2.
    option("hpFer")->checkBox()->click();
    option("hsFer")->checkBox()->click();
    option("ppFer")->checkBox()->click();
    EXPECT_EQ(controller->feriado[15], 2);
    // The option word is not counted as a date.
    EXPECT_EQ(holidays::DateCount(controller->feriado), 0);
}

TEST_F(HolidayCalendar, TheLanguagePassRenamesTheMonthOnScreen)
{
    screen->OpenEntry(QStringLiteral("feriados"));
    step(">");
    for (TLanguage lang : {lgPortuguese, lgSpanish, lgEnglish}) {
        SetCurrentLanguage(lang);
        // After each language switch the texts are applied again, and T gives the expected text in
        // that language.
        texts.applyAll();
        EXPECT_EQ(month(), T("Fevereiro"));
        EXPECT_EQ(option("ppFer")->Text(), T("Não efetuar a Partida Periódica nos feriados."));
    }
}

TEST_F(SchedulePages, MaintenanceDoneIsWrittenAtOnceOnlyWhileLinked)
{
    QWidget *page = screen->staticPages.value(QStringLiteral("TabManutOK"));
    ASSERT_NE(page, nullptr);
    auto *ok = page->findChild<QPushButton *>(QStringLiteral("btnManutOK"));
    auto *cancel = page->findChild<QPushButton *>(QStringLiteral("btnManutCancel"));
    ASSERT_TRUE(ok && cancel);
    EXPECT_EQ(ok->text(), QStringLiteral("OK"));
    EXPECT_EQ(cancel->text(), T("Cancelar"));
    EXPECT_EQ(page->findChild<QLabel *>(QStringLiteral("manutQuestion"))->text(),
              T("Confirmar a realização da manutenção periódica"));

    screen->OpenEntry(QStringLiteral("manut2"));
    EXPECT_EQ(screen->tabParam->currentWidget(), page);
    // Before identification there is no link, so nothing is sent.
    ok->click();
    EXPECT_TRUE(fake->requests.isEmpty());

    identify();
    ok->click();
    // Once identified, exactly one single write goes out at once.
    EXPECT_EQ(fake->log(), QStringList{QStringLiteral("6:19108:1=1104")});
    EXPECT_EQ(screen->tabParam->currentWidget(), page); // stays for another look

    fake->close(); // the link is lost
    // With the link closed the controller is no longer active, so the next click must send
    // nothing.
    ASSERT_FALSE(controller->Active());
    fake->clearLog();
    ok->click();
    EXPECT_TRUE(fake->log().isEmpty());

    cancel->click();
    // Cancel leaves this page for the first parameters page.
    EXPECT_EQ(screen->tabParam->currentWidget(), screen->TabPar0);
}

} // namespace
