/*
 * Builds a row of seven clickable day labels under the frame's title and keeps them coloured from
 * the bit set. A click toggles its bit through setValue, which redraws and emits OnChange only
 * when the value actually differs.
 */
#include "WeekDays.h"

#include <QHBoxLayout>
#include <QVBoxLayout>

namespace {
constexpr int kDayHeight = 26;
const char *const kDayTexts[TWeekDays::kDays] = {"DOM", "SEG", "TER", "QUA", "QUI", "SEX", "SAB"};
} // namespace

TWeekDays::TWeekDays(QWidget *parent)
    : TParamFrame(QStringLiteral("Dias de Operação"), kHeight, parent)
{
    body()->addWidget(titleLabel());
    auto *row = new QHBoxLayout;
    row->setContentsMargins(0, 0, 0, 0);
    for (int day = 0; day < kDays; ++day) {
        auto *label = new TClickLabel(this);
        label->setText(QString::fromLatin1(kDayTexts[day]));
        label->setFont(paramlook::ValueFont(12));
        label->setAlignment(Qt::AlignCenter);
        label->setFixedHeight(kDayHeight);
        label->setCursor(Qt::PointingHandCursor);
        row->addWidget(label, 1);
        // XOR flips just this day's bit: with 0x3E (Monday to Friday), a click on day 1 gives
        // 0x3C. Going through setValue means the click also emits OnChange.
        connect(label, &TClickLabel::clicked, this, [this, day] { setValue(m_value ^ (1 << day)); });
        m_days[size_t(day)] = label;
    }
    body()->addLayout(row);
    // No click has happened yet, so this call gives the labels their first colours (all white for
    // the initial value 0).
    recolour();
}

void TWeekDays::setValue(int v)
{
    if (v == m_value)
        return;
    m_value = v;
    recolour();
    emit OnChange(this);
}

void TWeekDays::setOnColor(const QColor &c)
{
    m_onColor = c;
    recolour();
}

QString TWeekDays::dayText(int day) const
{
    // at() throws std::out_of_range for any day outside 0..6.
    return m_days.at(size_t(day))->text();
}

void TWeekDays::setDayText(int day, const QString &t)
{
    m_days.at(size_t(day))->setText(t);
}

QColor TWeekDays::dayColor(int day) const
{
    // Tests only the day's own bit, so any higher bits in m_value never change a colour.
    return (m_value >> day) & 1 ? m_onColor : QColor(Qt::white);
}

void TWeekDays::recolour()
{
    for (int day = 0; day < kDays; ++day)
        paramlook::SetTextColor(m_days[size_t(day)], dayColor(day));
}
