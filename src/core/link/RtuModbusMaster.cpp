#include "RtuModbusMaster.h"

#include <QThread>

#ifdef Q_OS_UNIX
#include <cerrno>
#include <sys/file.h>
#include <unistd.h>
#endif

RtuModbusMaster::RtuModbusMaster(QObject *parent) : ModbusMaster(parent)
{
    qRegisterMetaType<TTransactionInfo>();
    m_replyTimer.setSingleShot(true);
    m_replyTimer.setTimerType(Qt::PreciseTimer);
    connect(&m_replyTimer, &QTimer::timeout, this, &RtuModbusMaster::onTimeout);
    m_settleTimer.setSingleShot(true);
    m_settleTimer.setTimerType(Qt::PreciseTimer);
    connect(&m_settleTimer, &QTimer::timeout, this, &RtuModbusMaster::onSettled);
}

RtuModbusMaster::~RtuModbusMaster()
{
    // Closing on destruction frees the port; no signals go out any more.
    blockSignals(true);
    close();
}

bool RtuModbusMaster::open()
{
    if (m_port)
        return true;
    auto *port = new QSerialPort(this);
    port->setPortName(this->port());
    port->setBaudRate(kBaudRate);
    port->setDataBits(QSerialPort::Data8);
    port->setParity(QSerialPort::NoParity);
    port->setStopBits(QSerialPort::OneStop);
    port->setFlowControl(QSerialPort::NoFlowControl);
    if (!port->open(QIODevice::ReadWrite)) {
        setLastError(port->errorString().isEmpty() ? QStringLiteral("cannot open %1").arg(this->port())
                                                   : port->errorString());
        delete port;
        return false;
    }
    // DTR and RTS go low before anything is written: a USB bridge may take
    // them as a reset of the controller. A pseudo-terminal has no modem
    // lines and refuses; that is no reason to give up the link.
    port->setDataTerminalReady(false);
    port->setRequestToSend(false);
    port->clearError();
#ifdef Q_OS_UNIX
    // Discovery skips a port another link holds; the lock is what it sees,
    // even for a user whom the exclusive mode does not stop.
    if (::flock(int(port->handle()), LOCK_EX | LOCK_NB) != 0 && errno == EWOULDBLOCK) {
        setLastError(QStringLiteral("%1 is in use by another program").arg(this->port()));
        delete port;
        return false;
    }
#endif
    port->clear(QSerialPort::Input);

    const quint64 generation = ++m_generation;
    m_failing = false;
    m_waiting = false;
    m_resync = false;
    m_rx.clear();
    m_lastByte.invalidate();
    connect(port, &QSerialPort::readyRead, this, [this, generation] {
        if (generation == m_generation)
            onReadyRead();
    });
    connect(port, &QSerialPort::errorOccurred, this, [this, generation](QSerialPort::SerialPortError e) {
        if (generation != m_generation || !m_port)
            return;
        switch (e) {
        case QSerialPort::ResourceError:
        case QSerialPort::ReadError:
        case QSerialPort::WriteError:
            failLink(m_port->errorString());
            break;
        default:
            break;
        }
    });
    m_port = port;
    setLastError(QString());
    emit afterOpen();
    return true;
}

void RtuModbusMaster::close()
{
    if (!m_port)
        return;
    QSerialPort *port = m_port;
    // No event of this link any more, whatever arrives below.
    port->disconnect(this);
    // A reply already on its way would reach whoever opens the port next (the
    // raw traffic of a firmware update): let it land here first, briefly.
    if (m_waiting && !m_failing) {
        QElapsedTimer waited;
        waited.start();
        while (waited.elapsed() < kCloseGraceMs) {
            const QByteArray data = port->readAll();
            m_rx += data;
            const rtu::ParseResult r = rtu::ParseReply(m_current.request,
                                                       reinterpret_cast<const quint8 *>(m_rx.constData()),
                                                       std::size_t(m_rx.size()));
            if (r.status == rtu::ParseStatus::Complete)
                break;
            if (!port->waitForReadyRead(int(kCloseGraceMs - waited.elapsed())))
                break;
        }
        m_dropped += quint64(m_rx.size());
    }
    m_port = nullptr;
    ++m_generation;
    m_replyTimer.stop();
    m_settleTimer.stop();
    // Queued requests and the one in flight go without an event.
    m_queue.clear();
    m_waiting = false;
    m_rx.clear();
    port->close();
    port->deleteLater();
    emit afterClose();
}

void RtuModbusMaster::failLink(const QString &reason)
{
    if (m_failing)
        return;
    m_failing = true;
    // Close from the event loop, outside the port's own signal.
    const quint64 generation = m_generation;
    QMetaObject::invokeMethod(
        this,
        [this, reason, generation] {
            if (generation != m_generation || !m_port)
                return;
            emit linkFailed(reason);
            close();
        },
        Qt::QueuedConnection);
}

quint32 RtuModbusMaster::ReadHoldingRegisters(quint16 start, quint16 count)
{
    if (!checkRequest(count, kMaxReadCount))
        return 0;
    rtu::Request r;
    r.function = rtu::fnReadHolding;
    r.start = start;
    r.count = count;
    return enqueue(std::move(r));
}

quint32 RtuModbusMaster::WriteSingleRegister(quint16 reg, quint16 value)
{
    if (!checkRequest(1, 1))
        return 0;
    rtu::Request r;
    r.function = rtu::fnWriteSingle;
    r.start = reg;
    r.count = 1;
    r.values = {value};
    return enqueue(std::move(r));
}

quint32 RtuModbusMaster::WriteMultipleRegisters(quint16 start, const TRegisterValues &values)
{
    if (!checkRequest(int(values.size()), kMaxWriteCount))
        return 0;
    rtu::Request r;
    r.function = rtu::fnWriteMultiple;
    r.start = start;
    r.count = quint16(values.size());
    r.values = values;
    return enqueue(std::move(r));
}

quint32 RtuModbusMaster::enqueue(rtu::Request request)
{
    request.address = kServerAddress;
    Pending p;
    p.id = nextTransactionId();
    p.request = std::move(request);
    m_queue.push_back(std::move(p));
    const quint32 id = m_queue.back().id;
    startNext();
    return id;
}

bool RtuModbusMaster::drainInput()
{
    if (!m_port)
        return false;
    qint64 n = m_port->bytesAvailable();
    m_port->readAll();
#ifdef Q_OS_UNIX
    // What the kernel holds and the port has not read yet.
    char buf[256];
    for (;;) {
        const ssize_t r = ::read(int(m_port->handle()), buf, sizeof buf);
        if (r <= 0)
            break;
        n += r;
    }
#else
    m_port->clear(QSerialPort::Input);
#endif
    if (n > 0) {
        m_dropped += quint64(n);
        m_lastByte.start();
    }
    return n > 0;
}

void RtuModbusMaster::waitForSilence()
{
    drainInput();
    // Less than a third of a millisecond at 115200 baud: not worth a timer.
    while (m_lastByte.isValid() && m_lastByte.nsecsElapsed() < kSilenceNs) {
        if (!drainInput())
            QThread::yieldCurrentThread();
    }
    m_resync = false;
}

void RtuModbusMaster::startNext()
{
    if (!m_port || m_waiting || m_queue.empty() || m_settleTimer.isActive())
        return;
    m_current = std::move(m_queue.front());
    m_queue.pop_front();
    waitForSilence();
    m_rx.clear();
    const QByteArray frame = rtu::EncodeRequest(m_current.request);
    m_waiting = true;
    m_replyTimer.start(m_timeoutMs);
    if (m_port->write(frame) != frame.size()) {
        failLink(m_port->errorString());
        return;
    }
    // Out now rather than on the next turn of the event loop.
    m_port->flush();
}

void RtuModbusMaster::onReadyRead()
{
    if (!m_port)
        return;
    const QByteArray data = m_port->readAll();
    if (data.isEmpty())
        return;
    m_lastByte.start();
    if (!m_waiting) {
        m_dropped += quint64(data.size());
        return;
    }
    m_rx += data;
    const rtu::ParseResult result = rtu::ParseReply(
        m_current.request, reinterpret_cast<const quint8 *>(m_rx.constData()), std::size_t(m_rx.size()));
    if (result.status == rtu::ParseStatus::NeedMore)
        return;
    // Bytes after the frame are nobody's reply.
    m_dropped += quint64(m_rx.size()) - quint64(result.consumed);
    if (result.resync || qsizetype(result.consumed) < m_rx.size())
        m_resync = true;
    complete(result);
}

void RtuModbusMaster::onTimeout()
{
    if (!m_waiting)
        return;
    rtu::ParseResult result;
    result.status = rtu::ParseStatus::Complete;
    // Part of a frame came but never its end: a damaged reply, not silence.
    result.reply = m_rx.isEmpty() ? srNone : srInvalidFrame;
    m_dropped += quint64(m_rx.size());
    // A slow controller may still answer: keep the line for that answer
    // before the next request goes out.
    m_settleTimer.start(kLateReplyGraceMs);
    complete(result);
}

void RtuModbusMaster::onSettled()
{
    if (!m_port)
        return;
    // Still talking: wait for the line to quiet down once more.
    if (m_lastByte.isValid() && m_lastByte.elapsed() < kLateReplyGraceMs) {
        m_settleTimer.start(int(kLateReplyGraceMs - m_lastByte.elapsed()) + 1);
        return;
    }
    startNext();
}

void RtuModbusMaster::complete(const rtu::ParseResult &result)
{
    m_replyTimer.stop();
    m_waiting = false;
    m_rx.clear();
    const Pending done = std::move(m_current);
    m_current = {};
    const quint64 generation = m_generation;
    emitCompletion(done, result);
    if (generation == m_generation)
        startNext();
}

void RtuModbusMaster::emitCompletion(const Pending &p, const rtu::ParseResult &result)
{
    TTransactionInfo info;
    info.ID = p.id;
    info.Address = kServerAddress;
    info.Reply = result.reply;
    if (result.reply == srExceptionReply) {
        info.ExceptionCode = result.exceptionCode;
        info.Exception = rtu::ExceptionFromCode(result.exceptionCode);
    }
    const rtu::Request &r = p.request;
    switch (r.function) {
    case rtu::fnReadHolding:
        emit holdingRegistersRead(info, r.start, r.count,
                                  result.reply == srNormalReply ? result.values : TRegisterValues{});
        break;
    case rtu::fnWriteSingle:
        emit singleRegisterWrite(info, r.start, r.values.value(0));
        break;
    default:
        emit multipleRegistersWrite(info, r.start, r.count, r.values);
        break;
    }
}
