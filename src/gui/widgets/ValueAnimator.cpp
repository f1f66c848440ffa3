/*
 * Moves a shown value toward a target on a timer, linearly, over a time proportional to the
 * distance as a share of the min..max span; jumpTo sets the value at once. Time comes from an
 * injectable clock, by default one shared elapsed timer. Each tick emits shownChanged.
 */
#include "ValueAnimator.h"

#include <QElapsedTimer>

#include <cmath>

namespace {
qint64 SteadyMs()
{
    static QElapsedTimer clock = [] {
        QElapsedTimer t;
        t.start();
        return t;
    }();
    return clock.elapsed();
}
} // namespace

TValueAnimator::TValueAnimator(QObject *parent)
    : QObject(parent), m_clock(SteadyMs)
{
    m_timer.setInterval(kTickMs);
    connect(&m_timer, &QTimer::timeout, this, &TValueAnimator::tick);
}

void TValueAnimator::setClock(Clock clock)
{
    m_clock = clock ? std::move(clock) : Clock(SteadyMs);
}

void TValueAnimator::jumpTo(double value)
{
    m_timer.stop();
    m_duration = 0;
    m_from = m_to = value;
    if (m_shown != value) {
        m_shown = value;
        emit shownChanged();
    }
}

void TValueAnimator::animateTo(double target, double min, double max, int fullScaleMs)
{
    const double start = m_shown;
    if (fullScaleMs <= 0 || min >= max || target == start) {
        jumpTo(target);
        return;
    }
    // For example, 0 to 2500 over 0..10000 with fullScaleMs 400 takes 100 ms; a move that rounds
    // to 0 ms jumps.
    const double d = std::round(std::abs(target - start) / (max - min) * fullScaleMs);
    if (d <= 0) {
        jumpTo(target);
        return;
    }
    m_from = start;
    m_to = target;
    m_duration = int(d);
    m_startMs = m_clock();
    m_timer.start();
}

void TValueAnimator::tick()
{
    if (!m_timer.isActive())
        return;
    const qint64 t = m_clock() - m_startMs;
    if (t < m_duration) {
        // At 50 ms of a 100 ms run from 0 to 2500, this gives 1250.
        m_shown = m_from + (m_to - m_from) * double(t) / m_duration;
    } else {
        m_shown = m_to;
        m_timer.stop();
    }
    emit shownChanged();
}
