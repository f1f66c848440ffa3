/*
 * Animates the bar: setValue clamps the target and starts the animator, whose every step runs
 * relayout, so placeParts sets the fill to the shown value's fraction of the usable width.
 */
#include "NeoProgressBar.h"

TNeoProgressBar::TNeoProgressBar(QWidget *parent)
    : TNeoBarControl(0, 100, 0, parent)
{
    connect(&m_anim, &TValueAnimator::shownChanged, this, &TNeoProgressBar::relayout);
}

void TNeoProgressBar::setValue(double v)
{
    m_value = ClampToLimits(v, Min(), Max());
    m_anim.animateTo(m_value, Min(), Max(), m_duration);
}

void TNeoProgressBar::setAnimationDuration(int ms)
{
    m_duration = std::max(ms, 0);
}

void TNeoProgressBar::limitsChanged()
{
    // A value pushed out by the new limits moves at once.
    const double v = ClampToLimits(m_value, Min(), Max());
    const double shown = m_anim.shown();
    if (v != m_value || ClampToLimits(shown, Min(), Max()) != shown) {
        m_value = v;
        m_anim.jumpTo(v);
    }
}

void TNeoProgressBar::placeParts(double w)
{
    const QRectF track = trackRect();
    // Example: range 0..100, shown value 25 and usable width 200 give a fill 50 wide from the
    // track's left edge.
    setFillRect(QRectF(track.left(), track.top(), fractionOf(shownValue()) * w, track.height()));
}
