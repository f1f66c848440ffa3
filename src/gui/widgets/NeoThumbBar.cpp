/*
 * Base for bars with draggable thumbs. A press asks the subclass to pick a thumb. Each move with
 * the left button held maps x to a value through valueAtX and passes it to dragTo. The release
 * ends the drag and clears the pick. Thumbs are drawn as circles, stroked only when the stroke has
 * thickness.
 */
#include "NeoThumbBar.h"

#include <QMouseEvent>
#include <QPainter>

namespace {
// Room on each side for half a thumb and its outline.
constexpr double kThumbPadding = 10;
} // namespace

TNeoThumbBar::TNeoThumbBar(double min, double max, QWidget *parent)
    : TNeoBarControl(min, max, kThumbPadding, parent)
{
}

void TNeoThumbBar::setThumbSize(double v)
{
    m_thumbSize = v;
    relayout();
}

void TNeoThumbBar::setThumbColor(const QColor &c)
{
    m_thumbColor = c;
    update();
}

void TNeoThumbBar::setThumbStrokeColor(const QColor &c)
{
    m_strokeColor = c;
    update();
}

void TNeoThumbBar::setThumbStrokeThickness(double v)
{
    m_strokeThickness = v;
    update();
}

double TNeoThumbBar::valueAtX(double x) const
{
    const double w = usableWidth();
    if (w <= 0)
        return Min();
    // Example: padding 10, usable width 180, range 0..100 and x = 55 give 0 + 45 / 180 * 100 = 25;
    // an x past either end clamps to Min or Max.
    return ClampToLimits(Min() + (x - PaddingLeft()) / w * (Max() - Min()), Min(), Max());
}

QRectF TNeoThumbBar::thumbBoxAt(double fillEnd) const
{
    // The box starts half a thumb left of fillEnd, so the circle drawn at its left edge is centred
    // on fillEnd. Example: thumb 15 and fillEnd 100 give the box left 92.5.
    return QRectF(fillEnd - m_thumbSize / 2, (height() - kThumbBox) / 2, kThumbBox, kThumbBox);
}

QRectF TNeoThumbBar::thumbCircle(const QRectF &box) const
{
    // Example: a 15 thumb sits 12.5 below the top of its 40-high box.
    return QRectF(box.left(), box.top() + (kThumbBox - m_thumbSize) / 2, m_thumbSize, m_thumbSize);
}

void TNeoThumbBar::paintThumb(QPainter &p, const QRectF &box) const
{
    if (m_strokeThickness > 0)
        p.setPen(QPen(m_strokeColor, m_strokeThickness));
    else
        p.setPen(Qt::NoPen);
    p.setBrush(m_thumbColor);
    p.drawEllipse(thumbCircle(box));
}

void TNeoThumbBar::mousePressEvent(QMouseEvent *event)
{
    event->accept();
    if (event->button() == Qt::LeftButton)
        m_dragging = pickAt(event->position());
}

void TNeoThumbBar::mouseMoveEvent(QMouseEvent *event)
{
    event->accept();
    // A move with nothing picked, with the button up, with no usable width or with Min = Max
    // changes nothing.
    if (m_dragging && (event->buttons() & Qt::LeftButton) && usableWidth() > 0 && Min() != Max())
        dragTo(valueAtX(event->position().x()));
}

void TNeoThumbBar::mouseReleaseEvent(QMouseEvent *event)
{
    event->accept();
    if (event->button() == Qt::LeftButton) {
        m_dragging = false;
        dropPicked();
    }
}
