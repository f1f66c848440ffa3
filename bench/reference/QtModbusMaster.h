#pragma once

#include "link/ModbusMaster.h"

#include <QModbusDevice>

class QModbusReply;
class QModbusRequest;
class QModbusRtuSerialClient;

// Kept only as a yardstick for the link benchmark; the suite does not use it.
// Qt's client takes a reply that does not belong to the waiting request (a
// late one after a time-out) as its answer, and waits a fixed delay before
// every send that cannot be lowered.
//
// ModbusMaster on Qt's RTU client: 115200 8N1, server 1, 1000 ms reply
// time-out, no retries. A new Qt client is made for every open so that late
// signals of a closed link (Qt sends a stray ConnectionError after close) can
// never reach a link opened since.
class QtModbusMaster : public ModbusMaster {
    Q_OBJECT
public:
    explicit QtModbusMaster(QObject *parent = nullptr);
    ~QtModbusMaster() override;

    bool open() override;
    void close() override;
    bool isActive() const override { return m_client != nullptr; }

    quint32 ReadHoldingRegisters(quint16 start, quint16 count) override;
    quint32 WriteSingleRegister(quint16 reg, quint16 value) override;
    quint32 WriteMultipleRegisters(quint16 start, const TRegisterValues &values) override;

private:
    enum class Kind { Read, WriteSingle, WriteMultiple };
    struct Pending {
        Kind kind;
        quint32 id;
        quint16 start;
        quint16 count;
        TRegisterValues values;
    };

    quint32 send(const QModbusRequest &request, Kind kind, quint16 start, quint16 count,
                 const TRegisterValues &values);
    void finish(QModbusReply *reply, const Pending &pending, quint64 generation);
    void onDeviceError(QModbusDevice::Error error, quint64 generation);
    void failLink(const QString &reason, quint64 generation);

    QModbusRtuSerialClient *m_client = nullptr;
    quint64 m_generation = 0;
    bool m_failing = false;
};
