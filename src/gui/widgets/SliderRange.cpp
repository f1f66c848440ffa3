/*
 * Edits a low/high pair on a TNeoSliderRange, with two clickable value labels separated by a dash.
 * Like TSlider, it keeps the requested values apart from the shown ones. Setters and limit changes
 * reapply both values with m_settingSlider set, so no signal leaves. Drags and typed entries reach
 * lowMoved or highMoved, which store the bar's value and emit OnMinChange or OnMaxChange.
 */
#include "SliderRange.h"

#include "NeoSliderRange.h"

#include <QHBoxLayout>

TSliderRange::TSliderRange(QWidget *parent)
    : TSliderFrame(QStringLiteral("Slider Range"), kHeight, parent), m_range(new TNeoSliderRange(this)),
      m_lowLabel(new TClickLabel(this)), m_highLabel(new TClickLabel(this))
{
    auto *dash = new QLabel(QStringLiteral("-"), this);
    // The dash takes the value colour once, here; setValueColor recolours only the labels passed
    // to installBar.
    paramlook::SetTextColor(dash, ValueColor());
    dash->setFont(paramlook::ValueFont());
    headerRow()->addWidget(m_lowLabel);
    headerRow()->addWidget(dash);
    headerRow()->addWidget(m_highLabel);
    installBar(m_range, {m_lowLabel, m_highLabel});
    connect(m_range, &TNeoSliderRange::OnChangeMin, this, &TSliderRange::lowMoved);
    connect(m_range, &TNeoSliderRange::OnChangeMax, this, &TSliderRange::highMoved);
    applyLimits();
    render();
}

void TSliderRange::setSliderMinValue(int v)
{
    m_requestedLow = v;
    applyLimits();
    render();
}

void TSliderRange::setSliderMaxValue(int v)
{
    m_requestedHigh = v;
    applyLimits();
    render();
}

void TSliderRange::applyLimits()
{
    // The low value keeps priority when the two given values cross.
    const int low = std::max(MinValue(), std::min(m_requestedLow, MaxValue()));
    // Example with limits 0..100: a requested low of 80 and high of 50 give low 80 and high 80.
    const int high = std::max(low, std::min(m_requestedHigh, MaxValue()));
    m_settingSlider = true;
    m_range->setMin(MinValue());
    m_range->setMax(MaxValue());
    // The high end goes to MaxValue before the low value is placed, and only then to its own
    // value, so the low value is set while the top of the range is open.
    m_range->setValueMax(MaxValue());
    m_range->setValueMin(low);
    m_range->setValueMax(high);
    m_settingSlider = false;
    m_low = int(RoundHalfEven(m_range->ValueMin()));
    m_high = int(RoundHalfEven(m_range->ValueMax()));
}

void TSliderRange::lowMoved()
{
    if (m_settingSlider)
        return;
    m_low = m_requestedLow = int(RoundHalfEven(m_range->ValueMin()));
    render();
    emit OnMinChange(this);
}

void TSliderRange::highMoved()
{
    if (m_settingSlider)
        return;
    m_high = m_requestedHigh = int(RoundHalfEven(m_range->ValueMax()));
    render();
    emit OnMaxChange(this);
}

QString TSliderRange::format(qint64 v) const
{
    const TDisplayKind kind = displayKind();
    QString text = FormatDisplayValue(v, kind);
    // Unlike TSlider, one space separates the value and the unit, and nothing is added when
    // UnitText is empty.
    if (KindShowsUnit(kind) && !UnitText().isEmpty())
        text += u' ' + UnitText();
    return text;
}

QString TSliderRange::lowText() const
{
    return m_lowLabel->text();
}

QString TSliderRange::highText() const
{
    return m_highLabel->text();
}

void TSliderRange::render()
{
    m_lowLabel->setText(format(m_low));
    m_highLabel->setText(format(m_high));
    setLimitTexts(format(MinValue()), format(MaxValue()));
}

QString TSliderRange::editText(int side) const
{
    return FormatDisplayValue(side == HighSide ? m_high : m_low, displayKind());
}

void TSliderRange::commitTyped(int side, qint64 typed)
{
    // Raises OnMinChange / OnMaxChange through the slider, as a drag does.
    if (side == HighSide) {
        const qint64 v = std::max<qint64>(m_low, std::min<qint64>(typed, MaxValue()));
        m_requestedHigh = int(v);
        m_range->setValueMax(double(v));
    } else {
        // Each side is held to the other's current value: with low 20 and high 60, typing 75 for
        // the low side stores 60.
        const qint64 v = std::max<qint64>(MinValue(), std::min<qint64>(typed, m_high));
        m_requestedLow = int(v);
        m_range->setValueMin(double(v));
    }
}
