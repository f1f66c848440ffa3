/*
 * Provides the clamping helper and the shared bar base. relayout places the track, then has the
 * subclass place fill and thumbs, and records the size it laid out for. Getters and paintEvent
 * call syncLayout first, so a size the widget has not laid out yet is laid out before anything is
 * read or drawn.
 */
#include "NeoBarControl.h"

#include <QPainter>

#include <algorithm>
#include <cmath>

// Comparisons with NaN are false, so the isnan test is what sends NaN to min instead of returning
// it.
double ClampToLimits(double value, double min, double max)
{
    if (std::isnan(value) || value < min)
        return min;
    if (value > max)
        return max;
    return value;
}

TNeoBarControl::TNeoBarControl(double min, double max, double padding, QWidget *parent)
    : QWidget(parent), m_min(min), m_max(max), m_padLeft(padding), m_padRight(padding)
{
    resize(sizeHint());
}

void TNeoBarControl::setMin(double v)
{
    m_min = v;
    limitsChanged();
    relayout();
}

void TNeoBarControl::setMax(double v)
{
    m_max = v;
    limitsChanged();
    relayout();
}

void TNeoBarControl::setTrackColor(const QColor &c)
{
    m_trackColor = c;
    update();
}

void TNeoBarControl::setFillColor(const QColor &c)
{
    m_fillColor = c;
    update();
}

void TNeoBarControl::setThickness(double v)
{
    m_thickness = v;
    relayout();
}

void TNeoBarControl::setRadius(double v)
{
    m_radius = v;
    update();
}

void TNeoBarControl::setPaddingLeft(double v)
{
    m_padLeft = v;
    relayout();
}

void TNeoBarControl::setPaddingRight(double v)
{
    m_padRight = v;
    relayout();
}

double TNeoBarControl::fractionOf(double value) const
{
    if (m_max == m_min)
        return 0;
    const double f = (value - m_min) / (m_max - m_min);
    return std::isnan(f) ? 0.0 : std::clamp(f, 0.0, 1.0);
}

QRectF TNeoBarControl::trackRect() const
{
    syncLayout();
    return m_track;
}

QRectF TNeoBarControl::fillRect() const
{
    syncLayout();
    return m_fill;
}

void TNeoBarControl::relayout()
{
    // Recording the size first means the trackRect call inside placeParts finds the layout current
    // and does not recurse into relayout.
    m_laidOutFor = size();
    const double w = usableWidth();
    if (m_min != m_max && w > 0) {
        // Example: height 40, thickness 8 and paddings of 10 on a 200-wide widget give the track
        // (10, 16, 180, 8).
        m_track = QRectF(m_padLeft, (height() - m_thickness) / 2, w, m_thickness);
        placeParts(w);
    }
    update();
}

void TNeoBarControl::syncLayout() const
{
    // A hidden control gets its resize event only when shown.
    if (m_laidOutFor != size())
        const_cast<TNeoBarControl *>(this)->relayout();
}

void TNeoBarControl::paintEvent(QPaintEvent *)
{
    syncLayout();
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    p.setBrush(m_trackColor);
    p.drawRoundedRect(m_track, m_radius, m_radius);
    if (m_fill.width() > 0) {
        p.setBrush(m_fillColor);
        p.drawRoundedRect(m_fill, m_radius, m_radius);
    }
    // Subclasses draw their thumbs after track and fill, so thumbs sit on top.
    paintOverlay(p);
}

void TNeoBarControl::resizeEvent(QResizeEvent *)
{
    relayout();
}
