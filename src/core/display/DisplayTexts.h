#pragma once

#include "link/ModbusTypes.h"

#include <QDateTime>
#include <QObject>
#include <QString>
#include <QTimer>

#include <array>

class TController;

// The controller's start screen: its two text lines, its clock and the
// service writes (code, running hours, start counter).
namespace display {
constexpr quint16 kTopStart = 3400;
constexpr quint16 kBottomStart = 3416;
constexpr quint16 kLineRegisters = 16;
constexpr int kLineLength = 32;
// The controller accepts new lines only after this value in its unlock register.
constexpr quint16 kUnlockRegister = 12901;
constexpr quint16 kUnlockValue = 112;
constexpr int kUnlockPauseMs = 50;
constexpr quint16 kTextStart = 16000;
constexpr quint16 kClockStart = 12039;
constexpr quint16 kCodeRegister = 20000;
constexpr quint16 kRunningHoursRegister = 37541;
// The running time the controller counts, in seconds (two registers, high first).
constexpr quint16 kRunningTimeStart = 14001;
constexpr quint16 kStartCounterRegister = 37542;
constexpr int kCodeMin = 1;
constexpr int kCodeMax = 65535;
constexpr int kCodeDefault = 65535;

// The lines the controller leaves the factory with.
QString DefaultTopLine();
QString DefaultBottomLine();

// One line as the controller stores it: padded with blanks and cut to 32
// characters, two per register, high byte first. A character the display
// cannot show in one byte goes out as '?'.
TRegisterValues PackLine(const QString &line);
// Top line in the first 16 registers, bottom line in the next 16.
TRegisterValues PackLines(const QString &top, const QString &bottom);
// The clock words from a local time: month|day, hour|year of the century,
// second|minute (high byte first, plain numbers).
TRegisterValues ClockWords(const QDateTime &local);
// The time line of the simulated display, "dd/mm/yy hh:nn:ss".
QString DisplayTime(const QDateTime &local);
// Whole hours of the running-time counter (live elements 1 and 2, seconds),
// held to what the hours register takes.
int RunningHours(const std::array<quint16, 251> &registro);
} // namespace display

// Reads and writes the start-screen lines, sets the clock and sends the
// service values. Reads, lines and clock go out only while the link is
// active; the service writes go straight to the master, which refuses them
// when there is no link.
class TDisplayTexts : public QObject {
    Q_OBJECT
public:
    explicit TDisplayTexts(TController &controller, QObject *parent = nullptr);

    // Asks for the top line; its reply asks for the bottom one.
    quint32 ReadLines();
    // Unlock, a pause without blocking, then both lines in one write. A new
    // send during the pause replaces the lines waiting. False without a link.
    bool SendLines(const QString &top, const QString &bottom);
    bool sendPending() const { return m_pause.isActive(); }
    // The clock from the given local time; 0 when not sent.
    quint32 SyncClock(const QDateTime &local);
    // A code outside 1..65535 is refused (false) and nothing is sent.
    bool SendCode(double value);
    // Rounded and held to 0..65535; the request id, 0 when not sent.
    quint32 SetRunningHours(double hours);
    quint32 SetStartCounter(double starts);

signals:
    void topLineRead(const QString &text);
    void bottomLineRead(const QString &text);
    // The 32 registers went out after the pause.
    void linesWritten();

private:
    quint32 writeUnchecked(quint16 reg, double value);

    TController &m_controller;
    QTimer m_pause;
    TRegisterValues m_waiting;
};
