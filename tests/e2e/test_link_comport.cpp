// The raw serial port the loaders and the logo upload borrow, and the packet
// splitter of the old loader's dialogue, on pseudo-terminals.
#include "TestSupport.h"

#include "link/ComPort.h"

#include <QSignalSpy>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <fcntl.h>
#include <stdlib.h>
#include <unistd.h>

namespace {

quint16 crc16(const QByteArray &bytes)
{
    quint16 crc = 0xFFFF;
    for (char c : bytes) {
        crc ^= quint8(c);
        for (int bit = 0; bit < 8; ++bit)
            crc = (crc & 1) ? quint16((crc >> 1) ^ 0xA001) : quint16(crc >> 1);
    }
    return crc;
}

// A Modbus RTU frame: the body, then its CRC low byte first.
QByteArray frame(const QByteArray &body)
{
    const quint16 crc = crc16(body);
    return body + char(crc & 0xFF) + char(crc >> 8);
}

// Reads until count bytes came or the time is up.
QByteArray readBytes(TComPort &port, int count, int timeoutMs = 3000)
{
    QByteArray got;
    WaitUntil([&] {
        if (port.WaitForInput(20))
            got += port.ReadStr(count - got.size());
        return got.size() >= count;
    }, timeoutMs);
    return got;
}

// Both ends of a pseudo-terminal made by the test: the test writes on the
// master side what a loader would send.
struct PtyPair {
    int master = -1;
    QString slave;
    PtyPair()
    {
        master = ::posix_openpt(O_RDWR | O_NOCTTY);
        if (master >= 0 && ::grantpt(master) == 0 && ::unlockpt(master) == 0)
            slave = QString::fromLocal8Bit(::ptsname(master));
    }
    ~PtyPair()
    {
        if (master >= 0)
            ::close(master);
    }
    void send(const QByteArray &bytes) const
    {
        ASSERT_EQ(::write(master, bytes.constData(), size_t(bytes.size())), bytes.size());
    }
};

} // namespace

TEST(RawPort, CarriesBytesBothWaysAtEitherRate)
{
    EnsureTestApp();
    SimProcess sim;
    ASSERT_TRUE(sim.start()) << sim.error().toStdString();
    // Read 10001, one register: the model code of the identification block.
    const QByteArray request = frame(QByteArray::fromHex("010327110001"));
    const QByteArray reply = frame(QByteArray::fromHex("0103026801"));
    for (const qint32 baud : {TComPort::kDefaultBaud, 921600}) {
        SCOPED_TRACE(baud);
        TComPort port;
        port.setPort(sim.port());
        port.setCustomBaudRate(baud);
        ASSERT_TRUE(port.Open()) << port.errorString().toStdString();
        EXPECT_TRUE(port.Connected());

        ASSERT_EQ(port.WriteStr(request), request.size());
        // Taken in two bites: what is left waits for the next one.
        const QByteArray head = readBytes(port, 3);
        EXPECT_EQ(head, reply.left(3));
        EXPECT_EQ(head + readBytes(port, int(reply.size()) - 3), reply);

        // A reply nobody reads is dropped by clearing the input.
        ASSERT_EQ(port.Write(request.constData(), request.size()), request.size());
        ASSERT_TRUE(WaitUntil([&] { return port.InputCount() >= reply.size(); }, 30000));
        port.ClearBuffer(true, true);
        EXPECT_EQ(port.InputCount(), 0);
        port.Close();
        EXPECT_FALSE(port.Connected());
    }
}

TEST(RawPort, BeforeCloseOnlyForAnOpenPort)
{
    EnsureTestApp();
    QTemporaryDir dir;
    TComPort port;
    QSignalSpy before(&port, &TComPort::beforeClose);
    port.Close();
    port.setPort(dir.filePath(QStringLiteral("missing")));
    EXPECT_FALSE(port.Open());
    EXPECT_FALSE(port.errorString().isEmpty());
    EXPECT_FALSE(port.Connected());
    EXPECT_EQ(port.WriteStr("Fim"), -1);
    port.Close();
    EXPECT_EQ(before.count(), 0);

    SimProcess sim;
    ASSERT_TRUE(sim.start()) << sim.error().toStdString();
    port.setPort(sim.port());
    ASSERT_TRUE(port.Open()) << port.errorString().toStdString();
    // Still open while the handler runs: it may say goodbye on the line.
    bool openInHandler = false;
    QObject::connect(&port, &TComPort::beforeClose, [&] { openInHandler = port.Connected(); });
    port.Close();
    port.Close();
    EXPECT_EQ(before.count(), 1);
    EXPECT_TRUE(openInHandler);
}

TEST(PacketSplitter, TextBetweenStarAndHashWhateverTheChunks)
{
    struct Case {
        const char *name;
        QList<QByteArray> chunks;
        QList<QByteArray> packets;
    };
    const Case cases[] = {
        {"one packet", {"*OK#"}, {"OK"}},
        {"noise around it", {QByteArrayLiteral("\x00\xFFxx*OK#yy")}, {"OK"}},
        {"two in one read", {"*A#*B#"}, {"A", "B"}},
        {"split everywhere", {"*", "1", "2", "#", "*3", "4#"}, {"12", "34"}},
        {"empty text", {"*#"}, {""}},
        {"stop before any start", {"#*A#"}, {"A"}},
        {"unfinished", {"*A#*B"}, {"A"}},
        {"bytes above 127 kept", {"*\x80\xFE#"}, {"\x80\xFE"}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        TComDataPacket splitter;
        QList<QByteArray> got;
        QObject::connect(&splitter, &TComDataPacket::packet, [&](const QByteArray &t) { got << t; });
        for (const QByteArray &chunk : c.chunks)
            splitter.feed(chunk);
        EXPECT_EQ(got, c.packets);
    }

    // Longer markers may be cut between two reads as well.
    TComDataPacket splitter;
    splitter.setStartString("<<");
    splitter.setStopString(">>");
    QList<QByteArray> got;
    QObject::connect(&splitter, &TComDataPacket::packet, [&](const QByteArray &t) { got << t; });
    for (const QByteArray chunk : {"x<", "<ab>", ">"})
        splitter.feed(chunk);
    EXPECT_EQ(got, QList<QByteArray>{"ab"});
}

TEST(PacketSplitter, PacketsArriveFromTheLineOnTheEventLoop)
{
    EnsureTestApp();
    PtyPair pty;
    ASSERT_FALSE(pty.slave.isEmpty());
    TComPort port;
    port.setPort(pty.slave);
    TComDataPacket splitter;
    splitter.setComPort(&port);
    QList<QByteArray> got;
    QObject::connect(&splitter, &TComDataPacket::packet, [&](const QByteArray &t) { got << t; });
    ASSERT_TRUE(port.Open()) << port.errorString().toStdString();

    pty.send("boot*RE");
    Pump(50);
    pty.send("ADY#*");
    pty.send("42#");
    ASSERT_TRUE(WaitUntil([&] { return got.size() >= 2; }, 30000));
    EXPECT_EQ(got, (QList<QByteArray>{"READY", "42"}));
}
