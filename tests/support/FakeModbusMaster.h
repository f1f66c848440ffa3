#pragma once

#include "link/ModbusMaster.h"

#include <QList>
#include <QString>

#include <functional>

// A Modbus master with no wire: records every request and lets the test
// decide when and how each one completes.
class FakeModbusMaster : public ModbusMaster {
    Q_OBJECT
public:
    struct Request {
        int function; // 3, 6 or 16
        quint32 id;
        quint16 start;
        quint16 count;
        TRegisterValues values;
        bool done = false;
    };

    explicit FakeModbusMaster(QObject *parent = nullptr) : ModbusMaster(parent) {}
    ~FakeModbusMaster() override
    {
        if (m_open)
            --openPorts;
    }

    // Ports held open by all fakes together.
    static inline int openPorts = 0;

    bool failOpen = false;
    QString openError = QStringLiteral("no such port");
    int opens = 0;

    bool open() override;
    void close() override;
    bool isActive() const override { return m_open; }

    quint32 ReadHoldingRegisters(quint16 start, quint16 count) override;
    quint32 WriteSingleRegister(quint16 reg, quint16 value) override;
    quint32 WriteMultipleRegisters(quint16 start, const TRegisterValues &values) override;

    QList<Request> requests;
    // Requests not completed yet, oldest first.
    QList<Request *> pending();
    // Completes the oldest pending request (read values given for reads).
    bool completeNext(TServerReply reply, const TRegisterValues &values = {});
    // Completes every pending request of this start with a normal reply.
    void answerAll(const std::function<TRegisterValues(const Request &)> &values);
    // "f:start:count" of every request, for readable assertions.
    QStringList log() const;
    void clearLog() { requests.clear(); }

private:
    quint32 add(int function, quint16 start, quint16 count, const TRegisterValues &values);
    void complete(Request &r, TServerReply reply, const TRegisterValues &values);
    bool m_open = false;
};
