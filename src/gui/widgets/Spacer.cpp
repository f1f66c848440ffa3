/*
 * Paints a bar kBar pixels high, centred in the fixed-height strip and inset by the frames' side
 * margins so it lines up with their panels.
 */
#include "Spacer.h"

#include "ParamFrame.h"

#include <QPainter>

TSpacer::TSpacer(QWidget *parent)
    : QWidget(parent)
{
    setFixedHeight(kHeight);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
}

void TSpacer::setColor(const QColor &c)
{
    m_color = c;
    update();
}

QRect TSpacer::barRect() const
{
    // With height 8 and bar 2, the bar starts at y 3.
    return QRect(paramlook::kMarginLeft, (height() - kBar) / 2,
                 width() - paramlook::kMarginLeft - paramlook::kMarginRight, kBar);
}

void TSpacer::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.fillRect(barRect(), m_color);
}
