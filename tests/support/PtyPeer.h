#pragma once

#include <QByteArray>
#include <QObject>
#include <QSocketNotifier>
#include <QString>

#include <functional>
#include <memory>

// The far end of a pseudo-terminal: the master under test opens port(), the
// test reads each request frame here and writes whatever the line should
// carry back.
class PtyPeer : public QObject {
    Q_OBJECT
public:
    PtyPeer();
    ~PtyPeer() override;

    bool ok() const { return m_fd >= 0; }
    QString port() const { return m_port; }
    void write(const QByteArray &bytes);
    // Closes this end: the port vanishes under the master.
    void hangUp();

    // Called with every complete request frame (function 3, 6 or 16).
    std::function<void(const QByteArray &frame)> onRequest;
    int requests = 0;

private:
    void readable();

    int m_fd = -1;
    QString m_port;
    std::unique_ptr<QSocketNotifier> m_notifier;
    QByteArray m_rx;
};

// A reply frame: address, function, body, CRC.
QByteArray ReplyFrame(quint8 address, quint8 function, const QByteArray &body);
// The normal reply to a read request frame, register i holding base + i.
QByteArray ReadReply(const QByteArray &request, quint16 base);
