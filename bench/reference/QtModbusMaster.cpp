#include "QtModbusMaster.h"

#include <QModbusReply>
#include <QVariant>
#include <QModbusRtuSerialClient>
#include <QSerialPort>
#include <QtEndian>

namespace {

QByteArray be16(quint16 v)
{
    QByteArray b(2, '\0');
    qToBigEndian(v, b.data());
    return b;
}

quint16 readBe16(const QByteArray &data, int offset)
{
    return qFromBigEndian<quint16>(data.constData() + offset);
}

// Decodes the reply PDU against the request it answers; false when the reply
// is well formed Modbus but does not belong to that request.
bool decodeReply(const QModbusResponse &pdu, int kind, quint16 start, quint16 count,
                 const TRegisterValues &sent, TRegisterValues &out)
{
    const QByteArray data = pdu.data();
    switch (kind) {
    case 0: { // read holding registers: byte count + values
        if (pdu.functionCode() != QModbusPdu::ReadHoldingRegisters || data.size() < 1)
            return false;
        const int bytes = quint8(data.at(0));
        if (bytes != count * 2 || data.size() != 1 + bytes)
            return false;
        out.resize(count);
        for (int i = 0; i < count; ++i)
            out[i] = readBe16(data, 1 + 2 * i);
        return true;
    }
    case 1: // write single register: echo of address and value
        if (pdu.functionCode() != QModbusPdu::WriteSingleRegister || data.size() != 4)
            return false;
        return readBe16(data, 0) == start && readBe16(data, 2) == sent.value(0);
    default: // write multiple registers: echo of start and quantity
        if (pdu.functionCode() != QModbusPdu::WriteMultipleRegisters || data.size() != 4)
            return false;
        return readBe16(data, 0) == start && readBe16(data, 2) == count;
    }
}

} // namespace

QtModbusMaster::QtModbusMaster(QObject *parent) : ModbusMaster(parent)
{
    qRegisterMetaType<TTransactionInfo>();
}

QtModbusMaster::~QtModbusMaster()
{
    // Closing on destruction frees the port; no signals go out any more.
    blockSignals(true);
    close();
}

bool QtModbusMaster::open()
{
    if (m_client)
        return true;
    auto *client = new QModbusRtuSerialClient(this);
    client->setConnectionParameter(QModbusDevice::SerialPortNameParameter, port());
    client->setConnectionParameter(QModbusDevice::SerialBaudRateParameter, kBaudRate);
    client->setConnectionParameter(QModbusDevice::SerialDataBitsParameter, QSerialPort::Data8);
    client->setConnectionParameter(QModbusDevice::SerialParityParameter, QSerialPort::NoParity);
    client->setConnectionParameter(QModbusDevice::SerialStopBitsParameter, QSerialPort::OneStop);
    client->setTimeout(kReplyTimeoutMs);
    client->setNumberOfRetries(0);

    if (!client->connectDevice() || client->state() != QModbusDevice::ConnectedState) {
        setLastError(client->errorString().isEmpty() ? QStringLiteral("cannot open %1").arg(port())
                                                     : client->errorString());
        client->disconnect(this);
        client->disconnectDevice();
        client->deleteLater();
        return false;
    }

    // DTR and RTS stay low, as on the raw ports: a USB bridge may take them
    // as a reset of the controller. A pseudo-terminal has no modem lines and
    // refuses; that is no reason to give up the link.
    if (auto *serial = client->findChild<QSerialPort *>()) {
        serial->setDataTerminalReady(false);
        serial->setRequestToSend(false);
        serial->clearError();
    }

    const quint64 generation = ++m_generation;
    m_failing = false;
    connect(client, &QModbusDevice::errorOccurred, this,
            [this, generation](QModbusDevice::Error e) { onDeviceError(e, generation); });
    m_client = client;
    setLastError(QString());
    emit afterOpen();
    return true;
}

void QtModbusMaster::close()
{
    if (!m_client)
        return;
    QModbusRtuSerialClient *client = m_client;
    m_client = nullptr;
    ++m_generation; // pending replies finished by the disconnect below are dropped
    client->disconnect(this);
    client->disconnectDevice();
    client->deleteLater();
    emit afterClose();
}

void QtModbusMaster::onDeviceError(QModbusDevice::Error error, quint64 generation)
{
    if (generation != m_generation || !m_client)
        return;
    switch (error) {
    case QModbusDevice::ReadError:
    case QModbusDevice::WriteError:
    case QModbusDevice::ConnectionError:
        failLink(m_client->errorString(), generation);
        break;
    default:
        // Configuration errors (DTR/RTS on a pseudo-terminal) and per-request
        // errors leave the link as it is.
        break;
    }
}

void QtModbusMaster::failLink(const QString &reason, quint64 generation)
{
    if (m_failing)
        return;
    m_failing = true;
    // Qt's client stays "connected" on a vanished port and floods errors;
    // close from the event loop, outside the client's own signal.
    QMetaObject::invokeMethod(
        this,
        [this, reason, generation] {
            if (generation != m_generation || !m_client)
                return;
            emit linkFailed(reason);
            close();
        },
        Qt::QueuedConnection);
}

quint32 QtModbusMaster::ReadHoldingRegisters(quint16 start, quint16 count)
{
    if (!checkRequest(count, kMaxReadCount))
        return 0;
    const QModbusRequest request(QModbusPdu::ReadHoldingRegisters, be16(start) + be16(count));
    return send(request, Kind::Read, start, count, {});
}

quint32 QtModbusMaster::WriteSingleRegister(quint16 reg, quint16 value)
{
    if (!checkRequest(1, 1))
        return 0;
    const QModbusRequest request(QModbusPdu::WriteSingleRegister, be16(reg) + be16(value));
    return send(request, Kind::WriteSingle, reg, 1, {value});
}

quint32 QtModbusMaster::WriteMultipleRegisters(quint16 start, const TRegisterValues &values)
{
    if (!checkRequest(int(values.size()), kMaxWriteCount))
        return 0;
    const auto count = quint16(values.size());
    QByteArray data = be16(start) + be16(count);
    data.append(char(count * 2));
    for (quint16 v : values)
        data += be16(v);
    return send(QModbusRequest(QModbusPdu::WriteMultipleRegisters, data), Kind::WriteMultiple,
                start, count, values);
}

quint32 QtModbusMaster::send(const QModbusRequest &request, Kind kind, quint16 start,
                             quint16 count, const TRegisterValues &values)
{
    QModbusReply *reply = m_client->sendRawRequest(request, kServerAddress);
    if (!reply) {
        setLastError(m_client->errorString());
        return 0;
    }
    const Pending pending{kind, nextTransactionId(), start, count, values};
    const quint64 generation = m_generation;
    if (reply->isFinished()) {
        QMetaObject::invokeMethod(
            this, [this, reply, pending, generation] { finish(reply, pending, generation); },
            Qt::QueuedConnection);
    } else {
        connect(reply, &QModbusReply::finished, this,
                [this, reply, pending, generation] { finish(reply, pending, generation); });
    }
    return pending.id;
}

void QtModbusMaster::finish(QModbusReply *reply, const Pending &p, quint64 generation)
{
    reply->deleteLater();
    if (generation != m_generation || !m_client)
        return; // the link closed meanwhile: dropped without an event

    TTransactionInfo info;
    info.ID = p.id;
    info.Address = kServerAddress;
    TRegisterValues values;

    switch (reply->error()) {
    case QModbusDevice::NoError:
    case QModbusDevice::UnknownError:
    case QModbusDevice::InvalidResponseError:
        info.Reply = decodeReply(reply->rawResult(), int(p.kind), p.start, p.count, p.values, values)
                         ? srNormalReply
                         : srUnexpectedReply;
        break;
    case QModbusDevice::ProtocolError:
        if (reply->rawResult().isException()) {
            info.Reply = srExceptionReply;
            info.ExceptionCode = quint8(reply->rawResult().exceptionCode());
            const quint8 c = info.ExceptionCode;
            info.Exception = (c >= 1 && c <= 6) ? TServerException(c) : seOther;
        } else {
            info.Reply = srInvalidFrame;
        }
        break;
    case QModbusDevice::TimeoutError: {
        // Qt discards a damaged or foreign frame and keeps waiting; what it
        // saw meanwhile tells a garbled reply from silence.
        const auto seen = reply->intermediateErrors();
        if (seen.contains(QModbusDevice::ResponseCrcError))
            info.Reply = srInvalidFrame;
        else if (seen.contains(QModbusDevice::ResponseRequestMismatch))
            info.Reply = srUnmatchedReply;
        else
            info.Reply = srNone;
        break;
    }
    case QModbusDevice::ReplyAbortedError:
        return;
    default:
        // Read, write or connection errors mean the port itself is failing;
        // the link closes and the request is dropped with the others.
        failLink(reply->errorString(), generation);
        return;
    }

    switch (p.kind) {
    case Kind::Read:
        if (info.Reply != srNormalReply)
            values.clear();
        emit holdingRegistersRead(info, p.start, p.count, values);
        break;
    case Kind::WriteSingle:
        emit singleRegisterWrite(info, p.start, p.values.value(0));
        break;
    case Kind::WriteMultiple:
        emit multipleRegistersWrite(info, p.start, p.count, p.values);
        break;
    }
}
