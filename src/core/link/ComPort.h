#pragma once

#include <QByteArray>
#include <QObject>
#include <QSerialPort>
#include <QString>

#include <memory>

// Raw serial port for the loader protocols and the logo upload: the port the
// Modbus link found, lent to byte traffic while the Modbus link is closed.
// The underlying port is created by Open() in the calling thread, so a worker
// thread may open it and use the blocking calls; beforeClose reaches the
// object's own thread.
class TComPort : public QObject {
    Q_OBJECT
public:
    static constexpr qint32 kDefaultBaud = 115200;

    explicit TComPort(QObject *parent = nullptr);
    ~TComPort() override;

    void setPort(const QString &port) { m_port = port; }
    QString port() const { return m_port; }

    // Settings apply at the next Open().
    void setBaudRate(qint32 baud) { m_baud = baud; }
    void setCustomBaudRate(qint32 baud) { m_baud = baud; }
    qint32 baudRate() const { return m_baud; }
    void setFlowControl(QSerialPort::FlowControl flow) { m_flow = flow; }
    QSerialPort::FlowControl flowControl() const { return m_flow; }

    bool Open();
    // Raises beforeClose on an open port, then closes it; nothing on a closed one.
    void Close();
    bool Connected() const;
    QString errorString() const { return m_error; }

    // Blocking: returns the number of bytes written, -1 on error.
    qint64 Write(const char *data, qint64 count, int timeoutMs = 5000);
    qint64 WriteStr(const QByteArray &text) { return Write(text.constData(), text.size()); }
    // Bytes received and waiting (looks at the line without blocking).
    qint64 InputCount();
    // Takes up to count waiting bytes.
    QByteArray ReadStr(qint64 count);
    // Waits up to timeoutMs for input; true when some is waiting.
    bool WaitForInput(int timeoutMs);
    void ClearBuffer(bool input, bool output);
    // Bytes written but not yet on the line: still queued here or in the
    // system's output buffer. 0 on a closed port.
    qint64 OutputPending() const;

    // When event-driven, arriving bytes are handed out by rxData instead of
    // waiting for ReadStr (the old-loader dialogue on the UI thread).
    void setEventDriven(bool on) { m_eventDriven = on; }

signals:
    void beforeClose();
    void rxData(const QByteArray &data);

private:
    QString m_port;
    qint32 m_baud = kDefaultBaud;
    QSerialPort::FlowControl m_flow = QSerialPort::NoFlowControl;
    std::unique_ptr<QSerialPort> m_serial;
    QString m_error;
    bool m_eventDriven = false;
};

// Splits the received text into the packets between a start and a stop
// string ("*" ... "#" for the old loader), without them.
class TComDataPacket : public QObject {
    Q_OBJECT
public:
    explicit TComDataPacket(QObject *parent = nullptr) : QObject(parent) {}
    void setComPort(TComPort *port);
    void setStartString(const QByteArray &s) { m_start = s; }
    void setStopString(const QByteArray &s) { m_stop = s; }
    // Feeds bytes; emits one packet signal per complete packet found.
    void feed(const QByteArray &data);
    void reset() { m_buffer.clear(); }

signals:
    void packet(const QByteArray &text);

private:
    TComPort *m_port = nullptr;
    QByteArray m_start = "*";
    QByteArray m_stop = "#";
    QByteArray m_buffer;
};
