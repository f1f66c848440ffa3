/*
 * TSlider keeps two values: m_requested, the last value asked for, and m_value, what the bar
 * actually took within its limits. Property setters and limit changes push m_requested to the bar
 * with m_settingSlider set, so the bar's OnChange is ignored and no signal leaves. Drags and typed
 * entries go through sliderMoved, which updates both values and emits OnChange.
 */
#include "Slider.h"

#include "NeoSlider.h"

#include <QHBoxLayout>

#include <QtGlobal>

TSlider::TSlider(QWidget *parent)
    : TSlider(kHeight, parent)
{
}

TSlider::TSlider(int height, QWidget *parent)
    : TSliderFrame(QStringLiteral("Slider"), height, parent), m_slider(new TNeoSlider(this)),
      m_valueLabel(new TClickLabel(this))
{
    headerRow()->addWidget(m_valueLabel);
    installBar(m_slider, {m_valueLabel});
    connect(m_slider, &TNeoSlider::OnChange, this, &TSlider::sliderMoved);
    applyLimits();
    render();
}

void TSlider::setSliderValue(int v)
{
    m_requested = v;
    applyValue();
    render();
}

void TSlider::setMux(int m)
{
    m_mux = m <= 0 ? 1 : m;
    // The limit labels take the value format, unit included, until the
    // limits are set again.
    m_limitsWithUnit = true;
    render();
}

void TSlider::applyLimits()
{
    m_limitsWithUnit = false;
    applyValue();
}

void TSlider::applyValue()
{
    m_settingSlider = true;
    m_slider->setMin(MinValue());
    m_slider->setMax(MaxValue());
    m_slider->setValue(m_requested);
    m_settingSlider = false;
    // The value is read back from the bar, so a requested value outside the limits shows as the
    // end of the bar, while m_requested waits for wider limits.
    m_value = int(RoundHalfEven(m_slider->Value()));
}

void TSlider::sliderMoved()
{
    if (m_settingSlider)
        return;
    m_value = m_requested = int(RoundHalfEven(m_slider->Value()));
    render();
    emit OnChange(this);
}

QString TSlider::format(qint64 stored, bool withUnit) const
{
    const TDisplayKind kind = displayKind();
    // With Mux 10, a stored 25 is formatted as 250.
    QString text = FormatDisplayValue(stored * m_mux, kind);
    if (withUnit && KindShowsUnit(kind))
        text += UnitText();
    return text;
}

QString TSlider::valueText() const
{
    return m_valueLabel->text();
}

void TSlider::render()
{
    m_valueLabel->setText(format(m_value, true));
    setLimitTexts(format(MinValue(), m_limitsWithUnit), format(MaxValue(), m_limitsWithUnit));
}

QString TSlider::editText(int) const
{
    return format(m_value, false);
}

void TSlider::commitTyped(int, qint64 typed)
{
    // Typed text is in displayed units, and integer division brings it back: 257 with Mux 10
    // stores 25.
    if (m_mux > 1)
        typed /= m_mux;
    const qint64 limited = std::max<qint64>(MinValue(), std::min<qint64>(typed, MaxValue()));
    m_requested = int(limited);
    // Raises OnChange through the slider, as a drag does.
    m_slider->setValue(double(limited));
}
