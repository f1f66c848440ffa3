/*
 * Wraps a QSerialPort for raw byte traffic on the port the Modbus link found, and splits the
 * received stream into delimited packets. Settings stored by the setters take effect at Open(),
 * which builds a fresh 8N1 port with no DTR or RTS. Bytes arrive either through the blocking calls
 * (InputCount, ReadStr, WaitForInput) or, once event-driven, as rxData signals. TComDataPacket
 * subscribes to those signals through setComPort and emits one packet per start…stop pair.
 */
#include "ComPort.h"

#ifdef Q_OS_UNIX
#include <sys/ioctl.h>
#include <termios.h>
#endif

TComPort::TComPort(QObject *parent) : QObject(parent) {}

TComPort::~TComPort()
{
    if (m_serial && m_serial->isOpen())
        m_serial->close();
}

bool TComPort::Open()
{
    if (Connected())
        return true;
    // Every open builds a new QSerialPort with the stored settings; the previous one was released
    // by Close() or by a failed open.
    m_serial = std::make_unique<QSerialPort>();
    m_serial->setPortName(m_port);
    m_serial->setBaudRate(m_baud);
    m_serial->setDataBits(QSerialPort::Data8);
    m_serial->setParity(QSerialPort::NoParity);
    m_serial->setStopBits(QSerialPort::OneStop);
    m_serial->setFlowControl(m_flow);
    // On failure the platform's reason is kept for errorString() and the port object is dropped,
    // so Connected() stays false.
    if (!m_serial->open(QIODevice::ReadWrite)) {
        m_error = m_serial->errorString();
        m_serial.reset();
        return false;
    }
    // A pseudo-terminal refuses DTR/RTS; that is no reason to fail the open.
    m_serial->setDataTerminalReady(false);
    m_serial->setRequestToSend(false);
    m_serial->clearError();
    // What the line carried before the port was lent (the tail of Modbus
    // traffic) is no part of the raw exchange.
    m_serial->clear(QSerialPort::Input);
    m_error.clear();
    // The connection belongs to this QSerialPort and goes away with it. When not event-driven,
    // arriving bytes stay buffered for ReadStr.
    connect(m_serial.get(), &QSerialPort::readyRead, this, [this] {
        if (m_eventDriven && m_serial)
            emit rxData(m_serial->readAll());
    });
    return true;
}

void TComPort::Close()
{
    if (!Connected())
        return;
    // Emitted while the port is still open, so handlers see it connected.
    emit beforeClose();
    m_serial->close();
    m_serial.reset();
}

bool TComPort::Connected() const
{
    return m_serial && m_serial->isOpen();
}

qint64 TComPort::Write(const char *data, qint64 count, int timeoutMs)
{
    if (!Connected()) {
        m_error = QStringLiteral("port not open");
        return -1;
    }
    // Blocks until Qt's write queue is empty; each wait may take up to timeoutMs. A stall in any
    // of them returns -1, even though part of the data may already have left.
    const qint64 written = m_serial->write(data, count);
    if (written < 0) {
        m_error = m_serial->errorString();
        return -1;
    }
    while (m_serial->bytesToWrite() > 0) {
        if (!m_serial->waitForBytesWritten(timeoutMs)) {
            m_error = m_serial->errorString();
            return -1;
        }
    }
    return written;
}

qint64 TComPort::InputCount()
{
    if (!Connected())
        return 0;
    // A zero-timeout wait lets the device pull in bytes that have already arrived, without
    // blocking.
    if (m_serial->bytesAvailable() == 0)
        m_serial->waitForReadyRead(0);
    return m_serial->bytesAvailable();
}

QByteArray TComPort::ReadStr(qint64 count)
{
    if (!Connected())
        return {};
    return m_serial->read(count);
}

bool TComPort::WaitForInput(int timeoutMs)
{
    if (!Connected())
        return false;
    if (m_serial->bytesAvailable() > 0)
        return true;
    return m_serial->waitForReadyRead(timeoutMs) || m_serial->bytesAvailable() > 0;
}

void TComPort::ClearBuffer(bool input, bool output)
{
    if (!Connected())
        return;
    if (input) {
        m_serial->clear(QSerialPort::Input);
        // Drops both the device buffer and anything Qt has already read in.
        m_serial->readAll();
    }
    if (output)
        m_serial->clear(QSerialPort::Output);
}

qint64 TComPort::OutputPending() const
{
    if (!Connected())
        return 0;
    qint64 pending = m_serial->bytesToWrite();
#ifdef Q_OS_UNIX
    int queued = 0;
    // TIOCOUTQ adds the bytes still in the driver's queue. A failed call leaves only Qt's count.
    if (::ioctl(int(m_serial->handle()), TIOCOUTQ, &queued) == 0 && queued > 0)
        pending += queued;
#endif
    return pending;
}

void TComDataPacket::setComPort(TComPort *port)
{
    if (m_port)
        disconnect(m_port, nullptr, this, nullptr);
    m_port = port;
    if (m_port) {
        m_port->setEventDriven(true);
        connect(m_port, &TComPort::rxData, this, &TComDataPacket::feed);
    }
}

void TComDataPacket::feed(const QByteArray &data)
{
    m_buffer += data;
    for (;;) {
        // The loop emits every complete packet in the buffer. For example, "x*12#*3" with "*" and
        // "#" emits "12" and keeps "*3".
        const qsizetype begin = m_buffer.indexOf(m_start);
        if (begin < 0) {
            // Keep a tail that could be the beginning of a start string.
            m_buffer = m_buffer.right(m_start.size() - 1);
            return;
        }
        const qsizetype textAt = begin + m_start.size();
        const qsizetype end = m_buffer.indexOf(m_stop, textAt);
        if (end < 0) {
            // Bytes before the start are dropped; the partial packet waits for more data.
            m_buffer.remove(0, begin);
            return;
        }
        const QByteArray text = m_buffer.mid(textAt, end - textAt);
        m_buffer.remove(0, end + m_stop.size());
        emit packet(text);
    }
}
