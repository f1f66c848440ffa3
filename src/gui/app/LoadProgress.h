#pragma once

#include <QElapsedTimer>
#include <QTimer>
#include <QWidget>

// The parameter-read bar: time-driven, it runs to 100 over the read's
// expected duration once the first block arrives.
class TLoadProgress : public QWidget {
    Q_OBJECT
public:
    static constexpr int kReadDurationMs = 5500;
    explicit TLoadProgress(QWidget *parent = nullptr);
    // Back to 0 with no animation.
    void reset();
    // Runs from the value shown to 100 in durationMs.
    void runTo100(int durationMs = kReadDurationMs);
    void setValueNow(double v);
    double value() const { return m_value; }
    bool running() const { return m_timer.isActive(); }

protected:
    void paintEvent(QPaintEvent *) override;

private:
    void tick();
    QTimer m_timer;
    QElapsedTimer m_clock;
    double m_value = 0;
    double m_from = 0;
    int m_duration = 0;
};
