#pragma once

#include "NeoBarControl.h"

// A bar with round thumbs the user drags: each thumb is centred on the end of
// the fill it belongs to and sits at the left edge of a transparent 40 x 40
// box, which is what the pointer hits. A press only picks; the value follows
// the pointer while the left button is held.
class TNeoThumbBar : public TNeoBarControl {
    Q_OBJECT
    Q_PROPERTY(double ThumbSize READ ThumbSize WRITE setThumbSize)
    Q_PROPERTY(QColor ThumbColor READ ThumbColor WRITE setThumbColor)
    Q_PROPERTY(QColor ThumbStrokeColor READ ThumbStrokeColor WRITE setThumbStrokeColor)
    Q_PROPERTY(double ThumbStrokeThickness READ ThumbStrokeThickness WRITE setThumbStrokeThickness)
public:
    static constexpr double kThumbBox = 40;

    double ThumbSize() const { return m_thumbSize; }
    void setThumbSize(double v);
    QColor ThumbColor() const { return m_thumbColor; }
    void setThumbColor(const QColor &c);
    QColor ThumbStrokeColor() const { return m_strokeColor; }
    void setThumbStrokeColor(const QColor &c);
    double ThumbStrokeThickness() const { return m_strokeThickness; }
    void setThumbStrokeThickness(double v);

    bool isDragging() const { return m_dragging; }

    // The value under x (widget coordinates), clamped; used while dragging.
    double valueAtX(double x) const;
    // The thumb circle inside its box.
    QRectF thumbCircle(const QRectF &box) const;

protected:
    TNeoThumbBar(double min, double max, QWidget *parent);

    // The 40 x 40 box whose thumb is centred on x = fillEnd.
    QRectF thumbBoxAt(double fillEnd) const;
    void paintThumb(QPainter &p, const QRectF &box) const;

    // The press at pos; false when it picks nothing to drag.
    virtual bool pickAt(const QPointF &pos) = 0;
    virtual void dragTo(double value) = 0;
    virtual void dropPicked() {}

    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;

private:
    double m_thumbSize = 15;
    QColor m_thumbColor{0xFF000000u};
    QColor m_strokeColor{0xFF00FFFFu};
    double m_strokeThickness = 3;
    bool m_dragging = false;
};
