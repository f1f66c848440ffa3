#pragma once

#include <QColor>
#include <QRectF>
#include <QWidget>

class QPainter;

// A value clamped to min..max: below min (or NaN) gives min, above max gives max.
double ClampToLimits(double value, double min, double max);

// The flat bar shared by the progress bar and the sliders: a track centred
// vertically between the side paddings and a fill over it. The parts are
// placed again whenever a property or the size changes; with Min = Max or no
// usable width they stay where they were.
class TNeoBarControl : public QWidget {
    Q_OBJECT
    Q_PROPERTY(double Min READ Min WRITE setMin)
    Q_PROPERTY(double Max READ Max WRITE setMax)
    Q_PROPERTY(QColor TrackColor READ TrackColor WRITE setTrackColor)
    Q_PROPERTY(QColor FillColor READ FillColor WRITE setFillColor)
    Q_PROPERTY(double Thickness READ Thickness WRITE setThickness)
    Q_PROPERTY(double Radius READ Radius WRITE setRadius)
    Q_PROPERTY(double PaddingLeft READ PaddingLeft WRITE setPaddingLeft)
    Q_PROPERTY(double PaddingRight READ PaddingRight WRITE setPaddingRight)
public:
    double Min() const { return m_min; }
    void setMin(double v);
    double Max() const { return m_max; }
    void setMax(double v);
    QColor TrackColor() const { return m_trackColor; }
    void setTrackColor(const QColor &c);
    QColor FillColor() const { return m_fillColor; }
    void setFillColor(const QColor &c);
    double Thickness() const { return m_thickness; }
    void setThickness(double v);
    double Radius() const { return m_radius; }
    void setRadius(double v);
    double PaddingLeft() const { return m_padLeft; }
    void setPaddingLeft(double v);
    double PaddingRight() const { return m_padRight; }
    void setPaddingRight(double v);

    // Width between the paddings.
    double usableWidth() const { return width() - m_padLeft - m_padRight; }
    // (value - Min) / (Max - Min), held to 0..1; 0 when Min = Max.
    double fractionOf(double value) const;

    QRectF trackRect() const;
    QRectF fillRect() const;

    QSize sizeHint() const override { return {200, 40}; }

protected:
    TNeoBarControl(double min, double max, double padding, QWidget *parent);

    // Values follow new limits (each control has its own rule).
    virtual void limitsChanged() = 0;
    // Places the fill and the thumbs over the track just placed.
    virtual void placeParts(double w) = 0;
    // Drawn over track and fill.
    virtual void paintOverlay(QPainter &) {}

    // Places every part again and repaints.
    void relayout();
    void syncLayout() const;

    void setFillRect(const QRectF &r) { m_fill = r; }

    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    double m_min;
    double m_max;
    QColor m_trackColor{0xFF323131u};
    QColor m_fillColor{0xFF00FFFFu};
    double m_thickness = 8;
    double m_radius = 4;
    double m_padLeft;
    double m_padRight;
    QRectF m_track;
    QRectF m_fill;
    QSize m_laidOutFor;
};
