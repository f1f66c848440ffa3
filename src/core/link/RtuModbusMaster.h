#pragma once

#include "ModbusMaster.h"
#include "RtuFrame.h"

#include <QByteArray>
#include <QElapsedTimer>
#include <QSerialPort>
#include <QTimer>

#include <deque>

// ModbusMaster on QSerialPort: 115200 8N1, server 1, DTR and RTS low, one
// request in flight, 1000 ms reply time-out, no retries.
//
// The receive buffer is emptied before every request goes out, and a reply
// is taken only when it matches its request (see rtu::ParseReply); its end is
// known from its length, so the next request follows at once. Bytes that come
// while nothing waits, or after the waiting request gave up, are dropped and
// counted. After a damaged or foreign frame the line must fall silent for
// 3.5 characters before the next request; after a time-out it must stay
// silent a little longer, so that a late reply of a slow controller is not
// taken as the answer to the next request of the same shape.
class RtuModbusMaster : public ModbusMaster {
    Q_OBJECT
public:
    // 3.5 characters of 10 bits at 115200 baud.
    static constexpr qint64 kSilenceNs = 35LL * 1000000000LL / kBaudRate;
    // Quiet time the line needs after a time-out before the next request.
    static constexpr int kLateReplyGraceMs = 100;
    // How long closing waits for a reply already on its way.
    static constexpr int kCloseGraceMs = 100;

    explicit RtuModbusMaster(QObject *parent = nullptr);
    ~RtuModbusMaster() override;

    bool open() override;
    void close() override;
    bool isActive() const override { return m_port != nullptr; }

    quint32 ReadHoldingRegisters(quint16 start, quint16 count) override;
    quint32 WriteSingleRegister(quint16 reg, quint16 value) override;
    quint32 WriteMultipleRegisters(quint16 start, const TRegisterValues &values) override;

    // Bytes received that belonged to no waiting request (late replies,
    // noise, the tail of a damaged frame), since the master was made.
    quint64 droppedBytes() const { return m_dropped; }
    // For tests and benchmarks; the link itself always uses kReplyTimeoutMs.
    void setReplyTimeoutMs(int ms) { m_timeoutMs = ms; }

private:
    struct Pending {
        quint32 id = 0;
        rtu::Request request;
    };

    quint32 enqueue(rtu::Request request);
    void startNext();
    void onReadyRead();
    void onTimeout();
    void onSettled();
    void complete(const rtu::ParseResult &result);
    void emitCompletion(const Pending &p, const rtu::ParseResult &result);
    // Reads and drops whatever input is waiting; true when there was any.
    bool drainInput();
    // Waits (briefly, without the event loop) until the line has carried
    // nothing for 3.5 characters, dropping what arrives meanwhile.
    void waitForSilence();
    void failLink(const QString &reason);

    QSerialPort *m_port = nullptr;
    quint64 m_generation = 0;
    std::deque<Pending> m_queue;
    Pending m_current;
    bool m_waiting = false;
    bool m_resync = false;
    bool m_failing = false;
    QByteArray m_rx;
    QElapsedTimer m_lastByte; // when the line last carried a byte
    QTimer m_replyTimer;
    QTimer m_settleTimer;     // quiet time after a time-out
    int m_timeoutMs = kReplyTimeoutMs;
    quint64 m_dropped = 0;
};
