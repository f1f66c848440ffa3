#pragma once

#include "NeoThumbBar.h"

// One-thumb slider: Min 0, Max 100, Value 50.
class TNeoSlider : public TNeoThumbBar {
    Q_OBJECT
    Q_PROPERTY(double Value READ Value WRITE setValue)
public:
    explicit TNeoSlider(QWidget *parent = nullptr);

    double Value() const { return m_value; }
    // Clamps, places the thumb and raises OnChange, even for the same value.
    void setValue(double v);

    QRectF thumbBox() const;

signals:
    // Every set of the value, by dragging or by setValue, and every move by new limits.
    void OnChange(TNeoSlider *sender);

protected:
    void limitsChanged() override;
    void placeParts(double w) override;
    void paintOverlay(QPainter &p) override;
    bool pickAt(const QPointF &) override { return true; }
    void dragTo(double value) override;

private:
    double m_value = 50;
    QRectF m_thumbBox;
};
