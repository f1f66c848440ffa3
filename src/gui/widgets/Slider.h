#pragma once

#include "SliderFrame.h"

class TNeoSlider;

// A one-value parameter: title, value text, slider and limit labels. The
// value is the stored integer; the texts show it times Mux in the display
// kind of Tag followed by UnitText. OnChange comes from the user (dragging
// or a committed typed value); setting properties never raises it.
class TSlider : public TSliderFrame {
    Q_OBJECT
    Q_PROPERTY(int SliderValue READ SliderValue WRITE setSliderValue)
    Q_PROPERTY(int Mux READ Mux WRITE setMux)
public:
    static constexpr int kHeight = 94;

    explicit TSlider(QWidget *parent = nullptr);

    // The value held, within MinValue..MaxValue. A value set outside the
    // limits puts the thumb at the end; it is shown in full once limits
    // set afterwards take it in.
    int SliderValue() const { return m_value; }
    void setSliderValue(int v);
    int Mux() const { return m_mux; }
    void setMux(int m); // 0 or less becomes 1

    TDisplayKind displayKind() const override { return SliderDisplayKind(Tag()); }
    QString valueText() const;
    TClickLabel *valueLabel() const { return m_valueLabel; }
    TNeoSlider *slider() const { return m_slider; }

signals:
    void OnChange(TSlider *sender);

protected:
    TSlider(int height, QWidget *parent);

    QString editText(int side) const override;
    void commitTyped(int side, qint64 typed) override;
    void applyLimits() override;
    void render() override;

private:
    // The slider takes the limits and the value last given, quietly.
    void applyValue();
    void sliderMoved();
    QString format(qint64 stored, bool withUnit) const;

    TNeoSlider *m_slider;
    TClickLabel *m_valueLabel;
    int m_value = 0;
    int m_requested = 0;
    int m_mux = 1;
    bool m_limitsWithUnit = false;
    bool m_settingSlider = false;
};
