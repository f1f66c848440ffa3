#pragma once

#include "NeoThumbBar.h"

// Two-thumb slider: Min 0, Max 1000, ValueMin 1, ValueMax 999. The thumbs
// never cross; new limits leave both values where they are.
class TNeoSliderRange : public TNeoThumbBar {
    Q_OBJECT
    Q_PROPERTY(double ValueMin READ ValueMin WRITE setValueMin)
    Q_PROPERTY(double ValueMax READ ValueMax WRITE setValueMax)
public:
    enum Thumb { NoThumb = -1, MinThumb = 0, MaxThumb = 1 };

    explicit TNeoSliderRange(QWidget *parent = nullptr);

    double ValueMin() const { return m_valueMin; }
    // Clamped to Min..Max and held at or below ValueMax; raises OnChangeMin.
    void setValueMin(double v);
    double ValueMax() const { return m_valueMax; }
    // Clamped to Min..Max and held at or above ValueMin; raises OnChangeMax.
    void setValueMax(double v);

    QRectF minThumbBox() const;
    QRectF maxThumbBox() const;
    // The thumb being dragged, NoThumb between drags.
    Thumb pickedThumb() const { return m_picked; }

signals:
    void OnChangeMin(TNeoSliderRange *sender);
    void OnChangeMax(TNeoSliderRange *sender);

protected:
    void limitsChanged() override {}
    void placeParts(double w) override;
    void paintOverlay(QPainter &p) override;
    bool pickAt(const QPointF &pos) override;
    void dragTo(double value) override;
    void dropPicked() override { m_picked = NoThumb; }

private:
    double m_valueMin = 1;
    double m_valueMax = 999;
    QRectF m_minBox;
    QRectF m_maxBox;
    Thumb m_picked = NoThumb;
};
