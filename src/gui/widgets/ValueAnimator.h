#pragma once

#include <QObject>
#include <QTimer>

#include <functional>

// The moving value of a gauge: a 15 ms timer walks the shown value from
// where it is to the target in a time proportional to the distance.
class TValueAnimator : public QObject {
    Q_OBJECT
public:
    using Clock = std::function<qint64()>; // milliseconds, monotonic
    static constexpr int kTickMs = 15;

    explicit TValueAnimator(QObject *parent = nullptr);

    double shown() const { return m_shown; }
    double target() const { return m_to; }
    bool running() const { return m_timer.isActive(); }
    int duration() const { return m_duration; } // of the run in progress or last run
    QTimer *timer() { return &m_timer; }

    // The time source; the default is a steady clock of the process.
    void setClock(Clock clock);

    // Shows the value at once and stops any run.
    void jumpTo(double value);
    // Starts a run from the shown value: |target - shown| / (max - min) of
    // fullScaleMs. Immediate when fullScaleMs <= 0, min >= max or nothing to move.
    void animateTo(double target, double min, double max, int fullScaleMs);
    // One timer tick: the shown value for the time gone since the start.
    void tick();

signals:
    void shownChanged();

private:
    QTimer m_timer;
    Clock m_clock;
    double m_shown = 0;
    double m_from = 0;
    double m_to = 0;
    qint64 m_startMs = 0;
    int m_duration = 0;
};
