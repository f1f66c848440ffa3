#pragma once

#include "NeoBarControl.h"
#include "ValueAnimator.h"

// Flat progress bar: Min 0, Max 100, Value 0; value changes animate over
// AnimationDuration (300 ms for the full scale).
class TNeoProgressBar : public TNeoBarControl {
    Q_OBJECT
    Q_PROPERTY(double Value READ Value WRITE setValue)
    Q_PROPERTY(int AnimationDuration READ AnimationDuration WRITE setAnimationDuration)
public:
    explicit TNeoProgressBar(QWidget *parent = nullptr);

    // The target; shownValue() is where the bar is drawn now.
    double Value() const { return m_value; }
    void setValue(double v);
    double shownValue() const { return m_anim.shown(); }
    int AnimationDuration() const { return m_duration; }
    void setAnimationDuration(int ms); // negative stored as 0

    bool isAnimating() const { return m_anim.running(); }
    TValueAnimator &animation() { return m_anim; }

protected:
    void limitsChanged() override;
    void placeParts(double w) override;

private:
    TValueAnimator m_anim;
    double m_value = 0;
    int m_duration = 300;
};
