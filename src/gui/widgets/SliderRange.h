#pragma once

#include "SliderFrame.h"

class TNeoSliderRange;

// A pair of parameters edited as one range: low value (parameter ParMin)
// and high value (parameter ParMAx) never cross, low within
// MinValue..high, high within low..MaxValue. Texts are each value in the
// display kind of Tag, then one space and UnitText. OnMinChange and
// OnMaxChange come from the user; setting properties never raises them.
class TSliderRange : public TSliderFrame {
    Q_OBJECT
    Q_PROPERTY(int SliderMinValue READ SliderMinValue WRITE setSliderMinValue)
    Q_PROPERTY(int SliderMaxValue READ SliderMaxValue WRITE setSliderMaxValue)
    Q_PROPERTY(int ParMin READ ParMin WRITE setParMin)
    Q_PROPERTY(int ParMAx READ ParMAx WRITE setParMAx)
public:
    static constexpr int kHeight = 94;
    enum Side { LowSide = 0, HighSide = 1 };

    explicit TSliderRange(QWidget *parent = nullptr);

    int SliderMinValue() const { return m_low; }
    void setSliderMinValue(int v);
    int SliderMaxValue() const { return m_high; }
    void setSliderMaxValue(int v);
    int ParMin() const { return m_parMin; }
    void setParMin(int k) { m_parMin = k; }
    int ParMAx() const { return m_parMax; }
    void setParMAx(int k) { m_parMax = k; }

    TDisplayKind displayKind() const override { return RangeDisplayKind(Tag()); }
    QString lowText() const;
    QString highText() const;
    TClickLabel *lowLabel() const { return m_lowLabel; }
    TClickLabel *highLabel() const { return m_highLabel; }
    TNeoSliderRange *slider() const { return m_range; }

signals:
    void OnMinChange(TSliderRange *sender);
    void OnMaxChange(TSliderRange *sender);

protected:
    QString editText(int side) const override;
    void commitTyped(int side, qint64 typed) override;
    void applyLimits() override;
    void render() override;

private:
    void lowMoved();
    void highMoved();
    QString format(qint64 v) const;

    TNeoSliderRange *m_range;
    TClickLabel *m_lowLabel;
    TClickLabel *m_highLabel;
    int m_low = 0;
    int m_high = 10000;
    int m_requestedLow = 0;
    int m_requestedHigh = 10000;
    int m_parMin = 0;
    int m_parMax = 0;
    bool m_settingSlider = false;
};
