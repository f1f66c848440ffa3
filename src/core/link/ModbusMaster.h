#pragma once

#include "ModbusTypes.h"

#include <QObject>
#include <QString>

// The Modbus RTU master every part of the suite talks through. Requests are
// queued and go out one at a time in call order; each ends in exactly one
// completion signal on the thread that owns the master, whatever the outcome.
// Requests still queued when the link closes are dropped without a signal.
// A call while the link is closed, or with a count out of range, is refused:
// it returns 0 and leaves the reason in lastError().
class ModbusMaster : public QObject {
    Q_OBJECT
public:
    static constexpr int kReplyTimeoutMs = 1000;
    static constexpr int kBaudRate = 115200;
    static constexpr quint8 kServerAddress = 1;
    static constexpr int kMaxReadCount = 125;
    static constexpr int kMaxWriteCount = 123;

    explicit ModbusMaster(QObject *parent = nullptr) : QObject(parent) {}
    ~ModbusMaster() override = default;

    virtual void setPort(const QString &port) { m_port = port; }
    QString port() const { return m_port; }

    // Opening and closing raise afterOpen / afterClose inside the call.
    virtual bool open() = 0;
    virtual void close() = 0;
    virtual bool isActive() const = 0;
    bool setActive(bool active)
    {
        if (active)
            return open();
        close();
        return true;
    }

    virtual quint32 ReadHoldingRegisters(quint16 start, quint16 count) = 0;
    virtual quint32 WriteSingleRegister(quint16 reg, quint16 value) = 0;
    virtual quint32 WriteMultipleRegisters(quint16 start, const TRegisterValues &values) = 0;

    QString lastError() const { return m_lastError; }

signals:
    void afterOpen();
    void afterClose();
    // The link broke on its own (port vanished, device error); afterClose follows.
    void linkFailed(const QString &reason);
    void holdingRegistersRead(const TTransactionInfo &info, quint16 start, quint16 count,
                              const TRegisterValues &values);
    void multipleRegistersWrite(const TTransactionInfo &info, quint16 start, quint16 count,
                                const TRegisterValues &values);
    void singleRegisterWrite(const TTransactionInfo &info, quint16 reg, quint16 value);

protected:
    // Shared argument checks so every implementation refuses the same calls.
    bool checkRequest(int count, int maxCount);
    void setLastError(const QString &error) { m_lastError = error; }
    quint32 nextTransactionId() { return ++m_lastId == 0 ? ++m_lastId : m_lastId; }

private:
    QString m_port;
    QString m_lastError;
    quint32 m_lastId = 0;
};
