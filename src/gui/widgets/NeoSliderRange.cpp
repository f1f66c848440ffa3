/*
 * Two thumbs bound a filled span. Each setter clamps to the limits and then to the other value, so
 * ValueMin never passes ValueMax. A press records which thumb dragTo moves, and the release clears
 * it.
 */
#include "NeoSliderRange.h"

TNeoSliderRange::TNeoSliderRange(QWidget *parent)
    : TNeoThumbBar(0, 1000, parent)
{
}

void TNeoSliderRange::setValueMin(double v)
{
    // Example: with ValueMax 400, setValueMin(600) stores 400, leaving both thumbs together.
    m_valueMin = std::min(ClampToLimits(v, Min(), Max()), m_valueMax);
    relayout();
    emit OnChangeMin(this);
}

void TNeoSliderRange::setValueMax(double v)
{
    m_valueMax = std::max(ClampToLimits(v, Min(), Max()), m_valueMin);
    relayout();
    emit OnChangeMax(this);
}

QRectF TNeoSliderRange::minThumbBox() const
{
    syncLayout();
    return m_minBox;
}

QRectF TNeoSliderRange::maxThumbBox() const
{
    syncLayout();
    return m_maxBox;
}

void TNeoSliderRange::placeParts(double w)
{
    const QRectF track = trackRect();
    const double low = track.left() + fractionOf(m_valueMin) * w;
    const double high = track.left() + fractionOf(m_valueMax) * w;
    // The fill spans only the space between the two thumbs.
    setFillRect(QRectF(low, track.top(), high - low, track.height()));
    m_minBox = thumbBoxAt(low);
    m_maxBox = thumbBoxAt(high);
}

void TNeoSliderRange::paintOverlay(QPainter &p)
{
    // The maximum thumb is in front.
    paintThumb(p, m_minBox);
    paintThumb(p, m_maxBox);
}

bool TNeoSliderRange::pickAt(const QPointF &pos)
{
    syncLayout();
    // The minimum box is tested first, so where the two boxes overlap the press picks the minimum
    // thumb.
    if (m_minBox.contains(pos))
        m_picked = MinThumb;
    else if (m_maxBox.contains(pos))
        m_picked = MaxThumb;
    else
        m_picked = NoThumb;
    return m_picked != NoThumb;
}

void TNeoSliderRange::dragTo(double value)
{
    if (m_picked == MinThumb)
        setValueMin(value);
    else if (m_picked == MaxThumb)
        setValueMax(value);
}
