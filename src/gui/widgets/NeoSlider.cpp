/*
 * Single-thumb slider: setting the value clamps it, places the fill and thumb at once without
 * animation and raises OnChange.
 */
#include "NeoSlider.h"

TNeoSlider::TNeoSlider(QWidget *parent)
    : TNeoThumbBar(0, 100, parent)
{
}

void TNeoSlider::setValue(double v)
{
    m_value = ClampToLimits(v, Min(), Max());
    relayout();
    emit OnChange(this);
}

QRectF TNeoSlider::thumbBox() const
{
    syncLayout();
    return m_thumbBox;
}

void TNeoSlider::limitsChanged()
{
    const double v = ClampToLimits(m_value, Min(), Max());
    if (v != m_value) {
        m_value = v;
        emit OnChange(this);
    }
}

void TNeoSlider::placeParts(double w)
{
    const QRectF track = trackRect();
    // Example: Min 0, Max 100, value 50, padding 10 and usable width 180 put the fill end and
    // thumb centre at x = 100.
    const double end = track.left() + fractionOf(m_value) * w;
    setFillRect(QRectF(track.left(), track.top(), end - track.left(), track.height()));
    m_thumbBox = thumbBoxAt(end);
}

void TNeoSlider::paintOverlay(QPainter &p)
{
    paintThumb(p, m_thumbBox);
}

void TNeoSlider::dragTo(double value)
{
    // An unchanged value during a drag raises no OnChange.
    if (value != m_value)
        setValue(value);
}
