#pragma once

#include "ValueAnimator.h"

#include <QColor>
#include <QWidget>

// Round gauge: a background arc over the full scale and an indicator arc
// for the value, stroked with round caps; angles in degrees, clockwise from
// three o'clock. Keeps itself square; value changes animate over
// AnimationDuration (1000 ms for the full scale).
class TNeoArc : public QWidget {
    Q_OBJECT
    Q_PROPERTY(double Min READ Min WRITE setMin)
    Q_PROPERTY(double Max READ Max WRITE setMax)
    Q_PROPERTY(double Value READ Value WRITE setValue)
    Q_PROPERTY(QColor BgColor READ BgColor WRITE setBgColor)
    Q_PROPERTY(QColor IndColor READ IndColor WRITE setIndColor)
    Q_PROPERTY(double Thickness READ Thickness WRITE setThickness)
    Q_PROPERTY(double EndAngle READ EndAngle WRITE setEndAngle)
    Q_PROPERTY(double RotationAngle READ RotationAngle WRITE setRotationAngle)
    Q_PROPERTY(int AnimationDuration READ AnimationDuration WRITE setAnimationDuration)
public:
    explicit TNeoArc(QWidget *parent = nullptr);

    double Min() const { return m_min; }
    void setMin(double v);
    double Max() const { return m_max; }
    void setMax(double v);
    // The target; shownValue() is what the indicator shows now.
    double Value() const { return m_value; }
    void setValue(double v);
    double shownValue() const { return m_anim.shown(); }
    QColor BgColor() const { return m_bgColor; }
    void setBgColor(const QColor &c);
    QColor IndColor() const { return m_indColor; }
    void setIndColor(const QColor &c);
    double Thickness() const { return m_thickness; }
    void setThickness(double v);
    double EndAngle() const { return m_endAngle; }
    void setEndAngle(double v);
    double RotationAngle() const { return m_rotation; }
    void setRotationAngle(double v);
    int AnimationDuration() const { return m_duration; }
    void setAnimationDuration(int ms); // negative stored as 0

    // Of the shown value: 0 when Min = Max, held to 0..1.
    double fraction() const;
    double backgroundSweep() const { return m_endAngle; }
    double indicatorSweep() const { return fraction() * m_endAngle; }
    // The square the arcs are stroked in (centred, inset by half the stroke).
    QRectF arcRect() const;

    bool isAnimating() const { return m_anim.running(); }
    TValueAnimator &animation() { return m_anim; }

    QSize sizeHint() const override { return {120, 120}; }
    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int w) const override { return w; }

protected:
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    void limitsChanged();

    TValueAnimator m_anim;
    double m_min = 0;
    double m_max = 100;
    double m_value = 0;
    QColor m_bgColor{0xFF323131u};
    QColor m_indColor{0xFF00FFFFu};
    double m_thickness = 8;
    double m_endAngle = 270;
    double m_rotation = 135;
    int m_duration = 1000;
};
