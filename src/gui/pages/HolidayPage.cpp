/*
 * Builds the holiday calendar once into the static page TabFer and keeps it in step with the
 * controller's holiday list. Open rebuilds the month table from that list, resets the month and
 * options, and steps to the first month shown. MonthStep and showMonth paint the grid from the
 * table. DayClicked toggles a date through holidays::ToggleDate in both the list and the table,
 * then repaints. paint records each colour in a "colour" property, which dayColor reads back.
 * m_mes is 0 before the first Open and 1..12 after it.
 */
#include "HolidayPage.h"

#include "ParameterScreen.h"
#include "app/TextRegistry.h"
#include "i18n/Translation.h"
#include "registers/Controller.h"
#include "registers/Holidays.h"
#include "widgets/CheckBoxFrame.h"
#include "widgets/ParamFrame.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QStackedWidget>
#include <QVBoxLayout>

namespace {

// Indexed by m_mes - 1. The texts stay untranslated here and go through Traduzir each time they
// are displayed.
const char *const kMeses[12] = {TextoFixo("Janeiro"), TextoFixo("Fevereiro"), TextoFixo("Março"),
                                TextoFixo("Abril"),   TextoFixo("Maio"),      TextoFixo("Junho"),
                                TextoFixo("Julho"),   TextoFixo("Agosto"),    TextoFixo("Setembro"),
                                TextoFixo("Outubro"), TextoFixo("Novembro"),  TextoFixo("Dezembro")};

struct TOptionBox {
    const char *name;
    const char *text;
};
// The array index is the option bit passed to holidays::SetOption and holidays::Option, so the
// order of the entries matters.
const TOptionBox kOptionBoxes[holidays::kOptionBits] = {
    {"hpFer", TextoFixo("Não operar em Horário de Ponta nos feriados.")},
    {"ppFer", TextoFixo("Não efetuar a Partida Periódica nos feriados.")},
    {"hsFer", TextoFixo("Não operar por falha na rede nos feriados.")},
};

constexpr int kGridColumns = 7;
constexpr int kDaySize = 40;

// HexRgb drops the alpha byte, giving the "#rrggbb" form that the style sheets expect.
QString Hex(QRgb c)
{
    return QColor(c).name(QColor::HexRgb);
}

} // namespace

// The screen must already hold a static page named TabFer. It becomes both the QObject parent, so
// this object is deleted with the page, and the page that is filled.
THolidayPage::THolidayPage(TParameterScreen &screen, TController &controller)
    : QObject(screen.staticPages.value(QStringLiteral("TabFer"))), m_screen(screen), m_controller(controller),
      m_page(screen.staticPages.value(QStringLiteral("TabFer")))
{
    TTextRegistry &texts = screen.texts();
    auto *content = new QWidget(m_page);
    content->setObjectName(QStringLiteral("holidayCalendar"));
    content->setMaximumWidth(420);
    auto *col = new QVBoxLayout(content);
    col->setSpacing(10);

    auto *head = new QHBoxLayout;
    m_prior = new TClickLabel(content);
    m_prior->setText(QStringLiteral("<"));
    m_next = new TClickLabel(content);
    m_next->setText(QStringLiteral(">"));
    m_month = new QLabel(content);
    m_month->setObjectName(QStringLiteral("mes"));
    m_month->setAlignment(Qt::AlignCenter);
    m_month->setFont(paramlook::ValueFont(16));
    paramlook::SetTextColor(m_month, QColor(paramlook::kTitle));
    // The arrows take the width of a day cell, so the heading lines up with the grid below it.
    for (TClickLabel *arrow : {m_prior, m_next}) {
        arrow->setFont(paramlook::ValueFont(18));
        arrow->setAlignment(Qt::AlignCenter);
        arrow->setFixedWidth(kDaySize);
        arrow->setCursor(Qt::PointingHandCursor);
    }
    paint(m_prior, kArrowColor);
    paint(m_next, kArrowColor);
    head->addWidget(m_prior);
    head->addWidget(m_month, 1);
    head->addWidget(m_next);
    col->addLayout(head);
    connect(m_prior, &TClickLabel::clicked, this, [this] { MonthStep(false); });
    connect(m_next, &TClickLabel::clicked, this, [this] { MonthStep(true); });

    // A fixed grid: day 1 always in the first cell, whatever weekday it is.
    auto *grid = new QGridLayout;
    grid->setSpacing(4);
    for (int day = 1; day <= 31; ++day) {
        auto *label = new TClickLabel(content);
        label->setText(QString::number(day));
        label->setProperty("Tag", day);
        label->setAlignment(Qt::AlignCenter);
        label->setFixedSize(kDaySize, kDaySize - 8);
        label->setFont(paramlook::ValueFont(13));
        label->setCursor(Qt::PointingHandCursor);
        // Seven columns, filled row by row: day 15 goes to (14 / 7, 14 % 7) = row 2, column 0, and
        // day 31 to row 4, column 2.
        grid->addWidget(label, (day - 1) / kGridColumns, (day - 1) % kGridColumns);
        connect(label, &TClickLabel::clicked, this, [this, day] { DayClicked(day); });
        m_days[size_t(day - 1)] = label;
        paint(label, kDayColor);
    }
    col->addLayout(grid);

    for (int bit = 0; bit < holidays::kOptionBits; ++bit) {
        auto *box = new TCheckBoxFrame(content);
        box->setObjectName(QLatin1String(kOptionBoxes[bit].name));
        // The lambda runs with the translated text on each language pass, so the box text follows
        // language changes.
        texts.custom(box, kOptionBoxes[bit].text, [box](const QString &t) { box->setText(t); });
        // Each tick goes straight into the controller's holiday list. No separate apply step
        // exists.
        connect(box, &TCheckBoxFrame::OnChange, this, [this, bit](TCheckBoxFrame *w) {
            holidays::SetOption(m_controller.feriado, bit, w->Value() == 1);
        });
        col->addWidget(box);
        m_options[size_t(bit)] = box;
    }

    m_limit = new QLabel(content);
    m_limit->setObjectName(QStringLiteral("ferLimit"));
    m_limit->setAlignment(Qt::AlignCenter);
    m_limit->setWordWrap(true);
    paramlook::SetTextColor(m_limit, QColor(paramlook::kValue));
    // The note starts hidden. Only DayClicked shows it, when ToggleDate reports the list full.
    texts.text(m_limit, TextoFixo("O calendário aceita no máximo 15 feriados."));
    m_limit->hide();
    col->addWidget(m_limit);

    // The month name follows the language pass as well.
    texts.custom(m_month, kMeses[0], [this](const QString &) {
        // The lambda ignores its argument and translates the current month again. It gives an
        // empty text while m_mes is 0, before the first Open.
        m_month->setText(m_mes >= 1 && m_mes <= 12 ? Traduzir(QString::fromUtf8(kMeses[m_mes - 1])) : QString());
    });

    // Under the page heading, above the page's closing stretch.
    if (auto *pageColumn = qobject_cast<QVBoxLayout *>(m_page->layout()))
        pageColumn->insertWidget(1, content, 0, Qt::AlignHCenter);
}

void THolidayPage::Open()
{
    m_screen.tabParam->setCurrentWidget(m_page);
    // The table always follows the list, however the list was last filled.
    m_controller.months = RebuildMonthTable(m_controller.feriado);
    m_limit->hide();
    // Zero is the state before the first month. The forward step from it sets the month shown on
    // opening.
    m_mes = 0;
    MonthStep(true);
    for (int bit = 0; bit < holidays::kOptionBits; ++bit) {
        m_options[size_t(bit)]->setValue(holidays::Option(m_controller.feriado, bit) ? 1 : 0);
        // Without edit rights the options are shown but cannot be changed, matching the check in
        // DayClicked.
        m_options[size_t(bit)]->setEnabled(m_controller.editEnabled);
    }
}

void THolidayPage::MonthStep(bool forward)
{
    // Everything goes back to the base colours before the month changes; showMonth then paints
    // only the new month's holidays.
    for (TClickLabel *label : m_days)
        paint(label, kDayColor);
    paint(m_prior, kArrowColor);
    paint(m_next, kArrowColor);
    m_mes = forward ? holidays::NextMonth(m_mes) : holidays::PreviousMonth(m_mes);
    m_month->setText(Traduzir(QString::fromUtf8(kMeses[m_mes - 1])));
    // Cells past the month's DaysShown are hidden. For example, if DaysShown gives 30, only day 31
    // disappears. DayClicked refuses hidden cells.
    for (int day = 29; day <= 31; ++day)
        m_days[size_t(day - 1)]->setVisible(day <= holidays::DaysShown(m_mes));
    showMonth();
}

void THolidayPage::showMonth()
{
    for (TClickLabel *label : m_days)
        paint(label, kDayColor);
    // A month's dates end at the first zero entry. Dates whose day falls outside 1..31 are skipped
    // rather than indexing past the grid.
    for (quint16 date : m_controller.months.month[size_t(m_mes - 1)]) {
        if (date == 0)
            break;
        const int day = holidays::DateDay(date);
        if (day >= 1 && day <= 31)
            paint(m_days[size_t(day - 1)], kHolidayColor);
    }
}

void THolidayPage::DayClicked(int day)
{
    // Without the password the calendar is only shown.
    if (!m_controller.editEnabled || m_mes < 1 || m_mes > 12 || day < 1 || day > 31 ||
        m_days[size_t(day - 1)]->isHidden())
        return;
    const holidays::TChange result =
        holidays::ToggleDate(m_controller.feriado, m_controller.months, day, m_mes);
    // Any result other than Full hides the note again, so it describes only the latest click.
    m_limit->setVisible(result == holidays::TChange::Full);
    showMonth();
}

QColor THolidayPage::dayColor(int day) const
{
    // Reads back the colour stored by paint. at() throws for a day outside 1..31.
    return QColor::fromRgba(m_days.at(size_t(day - 1))->property("colour").toUInt());
}

void THolidayPage::paint(QLabel *label, QRgb colour)
{
    // Kept as a property so the colour can be read back; a style sheet cannot be queried for it.
    label->setProperty("colour", uint(colour));
    // Dark figures on a light cell; the arrows sit on the page's dark ground.
    const bool arrow = label == m_prior || label == m_next;
    label->setStyleSheet(arrow ? QStringLiteral("color: %1;").arg(Hex(colour))
                               : QStringLiteral("color: %1; background: #F4F4F4; border-radius: 4px;").arg(Hex(colour)));
}
