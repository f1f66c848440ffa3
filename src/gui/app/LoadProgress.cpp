/*
 * A horizontal progress bar holding a value clamped to 0–100. It animates by elapsed time, not by
 * counting ticks: runTo100 records the starting value and a duration scaled to the part still
 * left. Each 15 ms tick then recomputes the value from the clock, so a late tick never slows the
 * bar down.
 */
#include "LoadProgress.h"

#include <QPainter>

TLoadProgress::TLoadProgress(QWidget *parent) : QWidget(parent)
{
    m_timer.setInterval(15);
    connect(&m_timer, &QTimer::timeout, this, &TLoadProgress::tick);
}

void TLoadProgress::reset()
{
    m_timer.stop();
    setValueNow(0);
}

void TLoadProgress::setValueNow(double v)
{
    m_value = std::clamp(v, 0.0, 100.0);
    update();
}

void TLoadProgress::runTo100(int durationMs)
{
    m_from = m_value;
    // Only the remaining part is timed. Starting from 40 with 5500 ms, 5500 × 60 / 100 gives 3300
    // ms; starting at 100 it gives 0, so the bar is set full at once and no timer runs.
    m_duration = int(durationMs * (100.0 - m_from) / 100.0);
    if (m_duration <= 0) {
        setValueNow(100);
        return;
    }
    m_clock.start();
    m_timer.start();
}

void TLoadProgress::tick()
{
    const qint64 t = m_clock.elapsed();
    if (t >= m_duration) {
        m_timer.stop();
        setValueNow(100);
        return;
    }
    // Linear in elapsed time. Halfway through a run that started at 40, the value is 40 + 60 × 0.5
    // = 70.
    setValueNow(m_from + (100.0 - m_from) * double(t) / m_duration);
}

void TLoadProgress::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const QRectF track(0, height() / 2.0 - 4, width(), 8);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(0x32, 0x31, 0x31));
    p.drawRoundedRect(track, 4, 4);
    p.setBrush(QColor(0x00, 0xFF, 0xFF));
    p.drawRoundedRect(QRectF(track.left(), track.top(), track.width() * m_value / 100.0, track.height()), 4, 4);
}
