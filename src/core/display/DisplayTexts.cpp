/*
 * Packs the start-screen text lines and the clock into register words, and sends the controller's
 * text, clock and service writes through its Modbus master. SendLines writes the unlock register,
 * keeps the packed lines in m_waiting and starts a single-shot pause. When the pause ends, all 32
 * registers go out in one write and m_waiting is cleared, so a second send during the pause only
 * replaces the waiting lines. Line reads come back through the controller's blockRead signal,
 * which the constructor sorts by start register into the top- and bottom-line signals.
 */
#include "DisplayTexts.h"

#include "i18n/Translation.h"

#include "link/ModbusMaster.h"
#include "registers/Controller.h"
#include "registers/RegisterText.h"

#include <algorithm>
#include <cmath>

namespace display {

QString DefaultTopLine()
{
    return QStringLiteral("Orvane Indústria e Comércio Ltda.");
}

QString DefaultBottomLine()
{
    return QStringLiteral("www.orvane.example");
}

TRegisterValues PackLine(const QString &line)
{
    // Padding before cutting gives exactly 32 characters whatever the input: "Hi" gets 30 blanks
    // added, and a 40-character line loses its last 8.
    const QString text = (line + QString(kLineLength, u' ')).left(kLineLength);
    // Latin-1 characters pass through as their own code; anything above 0xFF becomes '?'.
    const auto code = [](QChar c) { return c.unicode() > 0xFF ? quint16('?') : quint16(c.unicode()); };
    TRegisterValues out;
    out.reserve(kLineRegisters);
    for (int k = 0; k < kLineRegisters; ++k)
        out << quint16((code(text.at(2 * k)) << 8) | code(text.at(2 * k + 1)));
    return out;
}

TRegisterValues PackLines(const QString &top, const QString &bottom)
{
    return PackLine(top) + PackLine(bottom);
}

TRegisterValues ClockWords(const QDateTime &local)
{
    const QDate d = local.date();
    const QTime t = local.time();
    const auto word = [](int high, int low) { return quint16((high << 8) | low); };
    // Each field is a plain binary number, not BCD: month 3 and day 7 give 0x0307, and second 9
    // and minute 5 give 0x0905.
    return {word(d.month(), d.day()), word(t.hour(), d.year() % 100), word(t.second(), t.minute())};
}

QString DisplayTime(const QDateTime &local)
{
    return local.toString(QStringLiteral("dd/MM/yy hh:mm:ss"));
}

int RunningHours(const std::array<quint16, 251> &registro)
{
    // Elements 1 and 2 hold the seconds, high word first: 0x0001, 0x0000 is 65536 s, which gives
    // 18 whole hours.
    const quint32 seconds = (quint32(registro[1]) << 16) | registro[2];
    // Capped at 65535 so the result fits the single hours register.
    return int(std::min<quint32>(seconds / 3600, 65535));
}

} // namespace display

namespace {
quint16 Held(double value)
{
    if (!std::isfinite(value))
        return 0;
    return quint16(std::clamp(std::lround(value), 0L, 65535L));
}
} // namespace

TDisplayTexts::TDisplayTexts(TController &controller, QObject *parent)
    : QObject(parent), m_controller(controller)
{
    m_pause.setSingleShot(true);
    m_pause.setInterval(display::kUnlockPauseMs);
    connect(&m_pause, &QTimer::timeout, this, [this] {
        // The link may have gone during the pause: then the lines stay unsent.
        const quint32 id = m_controller.Active()
                               ? m_controller.master().WriteMultipleRegisters(display::kTextStart, m_waiting)
                               : 0;
        // The id goes to TrackWrite even when it is 0, that is, when no write was sent.
        m_controller.TrackWrite(id, QString::fromUtf8(TextoFixo("Mensagens de texto")));
        if (id != 0)
            emit linesWritten();
        // Cleared after every attempt, sent or not, so a later SendLines starts from fresh lines.
        m_waiting.clear();
    });
    // The dispatcher already chains the bottom line after the top one.
    connect(&m_controller, &TController::blockRead, this, [this](quint16 start, const TRegisterValues &values) {
        // Block reads at any other start register pass through without a signal here.
        if (start == display::kTopStart)
            emit topLineRead(DecodeRegisterText(values));
        else if (start == display::kBottomStart)
            emit bottomLineRead(DecodeRegisterText(values));
    });
}

quint32 TDisplayTexts::ReadLines()
{
    if (!m_controller.Active())
        return 0;
    return m_controller.master().ReadHoldingRegisters(display::kTopStart, display::kLineRegisters);
}

bool TDisplayTexts::SendLines(const QString &top, const QString &bottom)
{
    if (!m_controller.Active())
        return false;
    // A refused unlock (id 0) stops the send before anything is queued, so the lines never go out
    // without the unlock.
    if (m_controller.master().WriteSingleRegister(display::kUnlockRegister, display::kUnlockValue) == 0)
        return false;
    m_waiting = display::PackLines(top, bottom);
    // Calling start on a running timer restarts it, so the pause always counts from the latest
    // send.
    m_pause.start();
    return true;
}

quint32 TDisplayTexts::SyncClock(const QDateTime &local)
{
    if (!m_controller.Active() || !local.isValid())
        return 0;
    return m_controller.master().WriteMultipleRegisters(display::kClockStart, display::ClockWords(local));
}

bool TDisplayTexts::SendCode(double value)
{
    if (!std::isfinite(value))
        return false;
    // The value is rounded before the range check: 0.4 becomes 0 and is refused, while 65535.4
    // becomes 65535 and passes.
    const long v = std::lround(value);
    if (v < display::kCodeMin || v > display::kCodeMax)
        return false;
    // True means the value passed the range check; the write itself may still have been refused
    // with id 0.
    m_controller.TrackWrite(writeUnchecked(display::kCodeRegister, double(v)),
                            QString::fromUtf8(TextoFixo("Enviar código")));
    return true;
}

quint32 TDisplayTexts::SetRunningHours(double hours)
{
    return writeUnchecked(display::kRunningHoursRegister, hours);
}

quint32 TDisplayTexts::SetStartCounter(double starts)
{
    return writeUnchecked(display::kStartCounterRegister, starts);
}

quint32 TDisplayTexts::writeUnchecked(quint16 reg, double value)
{
    // Sent whatever the link state; a closed master refuses it and returns 0.
    return m_controller.master().WriteSingleRegister(reg, Held(value));
}
