/*
 * Draws a square round gauge. The target value is clamped to Min..Max at once, while a
 * TValueAnimator moves the shown value toward it and repaints on each step. paintEvent strokes the
 * full-scale background arc, then the indicator arc sized by the shown fraction.
 */
#include "NeoArc.h"

#include "NeoBarControl.h"

#include <QPainter>

#include <algorithm>
#include <cmath>

TNeoArc::TNeoArc(QWidget *parent)
    : QWidget(parent)
{
    resize(sizeHint());
    connect(&m_anim, &TValueAnimator::shownChanged, this, qOverload<>(&QWidget::update));
}

void TNeoArc::setMin(double v)
{
    m_min = v;
    limitsChanged();
}

void TNeoArc::setMax(double v)
{
    m_max = v;
    limitsChanged();
}

void TNeoArc::limitsChanged()
{
    const double v = ClampToLimits(m_value, m_min, m_max);
    const double shown = m_anim.shown();
    // When new limits push the target or the value being shown out of range, the animation is cut
    // short and both jump to the clamped value. Example: lowering Max from 100 to 50 with the
    // value at 80 jumps straight to 50.
    if (v != m_value || ClampToLimits(shown, m_min, m_max) != shown) {
        m_value = v;
        m_anim.jumpTo(v);
    }
    update();
}

void TNeoArc::setValue(double v)
{
    m_value = ClampToLimits(v, m_min, m_max);
    m_anim.animateTo(m_value, m_min, m_max, m_duration);
}

void TNeoArc::setBgColor(const QColor &c)
{
    m_bgColor = c;
    update();
}

void TNeoArc::setIndColor(const QColor &c)
{
    m_indColor = c;
    update();
}

void TNeoArc::setThickness(double v)
{
    m_thickness = v;
    update();
}

void TNeoArc::setEndAngle(double v)
{
    m_endAngle = v;
    update();
}

void TNeoArc::setRotationAngle(double v)
{
    m_rotation = v;
    update();
}

void TNeoArc::setAnimationDuration(int ms)
{
    m_duration = std::max(ms, 0);
}

double TNeoArc::fraction() const
{
    if (m_max == m_min)
        return 0;
    const double f = (shownValue() - m_min) / (m_max - m_min);
    return std::isnan(f) ? 0.0 : std::clamp(f, 0.0, 1.0);
}

QRectF TNeoArc::arcRect() const
{
    const double side = std::min(width(), height());
    const QRectF square((width() - side) / 2, (height() - side) / 2, side, side);
    const double inset = m_thickness / 2;
    return square.adjusted(inset, inset, -inset, -inset);
}

void TNeoArc::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setBrush(Qt::NoBrush);
    const QRectF r = arcRect();
    // QPainter turns counter-clockwise in sixteenths of a degree.
    const int start = int(std::lround(-m_rotation * 16));
    const auto stroke = [&](const QColor &c, double sweep) {
        // A fraction of 0 gives sweep 0, so an empty gauge shows only the background.
        if (sweep == 0 || m_thickness <= 0)
            return;
        p.setPen(QPen(c, m_thickness, Qt::SolidLine, Qt::RoundCap));
        p.drawArc(r, start, int(std::lround(-sweep * 16)));
    };
    stroke(m_bgColor, backgroundSweep());
    // Background first, so the indicator is painted over it.
    stroke(m_indColor, indicatorSweep());
}

void TNeoArc::resizeEvent(QResizeEvent *)
{
    const int side = std::min(width(), height());
    // Shrinks to the smaller side; the nested resize runs this again, which then finds the widget
    // square and stops. Example: 200 x 120 becomes 120 x 120.
    if (width() != side || height() != side)
        resize(side, side);
}
