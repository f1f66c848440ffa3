/*
 * Opens the master side of a pseudo-terminal and exposes the slave path as port(), so code under
 * test opens it as a serial line. Incoming bytes are collected, cut into Modbus RTU request frames
 * by their length and passed one by one to onRequest. write() pushes raw bytes back, and
 * ReplyFrame and ReadReply build replies ending in a CRC for the test to write.
 */
#include "PtyPeer.h"

#include "link/RtuFrame.h"

#include <QtEndian>

#include <cerrno>
#include <cstdlib>
#include <fcntl.h>
#include <termios.h>
#include <unistd.h>

PtyPeer::PtyPeer()
{
    // Non-blocking, so the drain loop in readable() and write() return EAGAIN instead of blocking.
    m_fd = ::posix_openpt(O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
    // If any step fails, m_fd ends up as -1 and ok() reports false.
    if (m_fd < 0 || ::grantpt(m_fd) != 0 || ::unlockpt(m_fd) != 0) {
        hangUp();
        return;
    }
    m_port = QString::fromLocal8Bit(::ptsname(m_fd));
    m_notifier = std::make_unique<QSocketNotifier>(qintptr(m_fd), QSocketNotifier::Read);
    connect(m_notifier.get(), &QSocketNotifier::activated, this, &PtyPeer::readable);
}

PtyPeer::~PtyPeer()
{
    hangUp();
}

void PtyPeer::write(const QByteArray &bytes)
{
    qsizetype done = 0;
    // Retries until every byte is written, spinning on EINTR and EAGAIN; any other error drops the
    // rest.
    while (m_fd >= 0 && done < bytes.size()) {
        const ssize_t n = ::write(m_fd, bytes.constData() + done, size_t(bytes.size() - done));
        if (n > 0)
            done += n;
        else if (errno != EINTR && errno != EAGAIN)
            return;
    }
}

void PtyPeer::hangUp()
{
    // The notifier is removed before the descriptor is closed; calling hangUp again, as the
    // destructor does, only resets state that is already cleared.
    m_notifier.reset();
    if (m_fd >= 0)
        ::close(m_fd);
    m_fd = -1;
}

void PtyPeer::readable()
{
    char buf[512];
    for (;;) {
        // Reads until the call returns 0 or -1, which on this non-blocking descriptor also happens
        // when no data is left.
        const ssize_t n = ::read(m_fd, buf, sizeof buf);
        if (n <= 0)
            break;
        m_rx.append(buf, n);
    }
    // Requests are framed by their length, like the replies.
    for (;;) {
        if (m_rx.size() < 7)
            return;
        const quint8 function = quint8(m_rx.at(1));
        // A function 16 request has 7 header bytes, ending with its byte count, then the data and
        // 2 CRC bytes, so writing 2 registers makes 9 + 4 = 13 bytes. Functions 3 and 6 are always
        // 8 bytes.
        const qsizetype length = function == 16 ? 9 + quint8(m_rx.at(6)) : 8;
        if (m_rx.size() < length)
            return;
        const QByteArray frame = m_rx.left(length);
        m_rx.remove(0, length);
        // Frames are counted even when no handler is set.
        ++requests;
        if (onRequest)
            onRequest(frame);
    }
}

QByteArray ReplyFrame(quint8 address, quint8 function, const QByteArray &body)
{
    QByteArray f;
    f.append(char(address));
    f.append(char(function));
    f.append(body);
    const quint16 crc = rtu::Crc16(reinterpret_cast<const quint8 *>(f.constData()), std::size_t(f.size()));
    // The CRC is appended low byte first.
    f.append(char(crc & 0xFF));
    f.append(char(crc >> 8));
    return f;
}

QByteArray ReadReply(const QByteArray &request, quint16 base)
{
    // The register count is the big-endian word at bytes 4 and 5. For example, count 3 and base
    // 100 give the body 06 00 64 00 65 00 66, sent as address 1, function 3.
    const quint16 count = qFromBigEndian<quint16>(request.constData() + 4);
    QByteArray body;
    body.append(char(count * 2));
    for (quint16 i = 0; i < count; ++i) {
        const quint16 v = quint16(base + i);
        body.append(char(v >> 8));
        body.append(char(v & 0xFF));
    }
    return ReplyFrame(1, 3, body);
}
