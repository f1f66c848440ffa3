/*
 * Simulates a Modbus master that has no transport. open and close track its state and a static
 * count of open fakes. Each of the three request methods appends a Request with a fresh
 * transaction id. The test then completes pending requests oldest first, and each completion emits
 * the signal a real master would emit for that function code. log() renders the request list for
 * assertions; clearLog empties the list, which also discards any request still pending.
 */
#include "FakeModbusMaster.h"

bool FakeModbusMaster::open()
{
    // Opening a fake that is already open does nothing and does not add to opens.
    if (m_open)
        return true;
    // opens counts every attempt, including ones that fail.
    ++opens;
    if (failOpen) {
        setLastError(openError);
        return false;
    }
    m_open = true;
    ++openPorts;
    emit afterOpen();
    return true;
}

void FakeModbusMaster::close()
{
    if (!m_open)
        return;
    m_open = false;
    --openPorts;
    // Queued requests are dropped without an event.
    for (Request &r : requests)
        r.done = true;
    emit afterClose();
}

quint32 FakeModbusMaster::add(int function, quint16 start, quint16 count,
                              const TRegisterValues &values)
{
    // The id comes from the base class and is returned to the caller; info.ID carries the same id
    // when the request completes.
    Request r{function, nextTransactionId(), start, count, values};
    requests << r;
    return r.id;
}

quint32 FakeModbusMaster::ReadHoldingRegisters(quint16 start, quint16 count)
{
    // When checkRequest refuses the count, 0 is returned and nothing is recorded.
    if (!checkRequest(count, kMaxReadCount))
        return 0;
    return add(3, start, count, {});
}

quint32 FakeModbusMaster::WriteSingleRegister(quint16 reg, quint16 value)
{
    if (!checkRequest(1, 1))
        return 0;
    return add(6, reg, 1, {value});
}

quint32 FakeModbusMaster::WriteMultipleRegisters(quint16 start, const TRegisterValues &values)
{
    // The size is checked as an int before it is narrowed to quint16.
    if (!checkRequest(int(values.size()), kMaxWriteCount))
        return 0;
    return add(16, start, quint16(values.size()), values);
}

QList<FakeModbusMaster::Request *> FakeModbusMaster::pending()
{
    // The pointers point into requests, so they must not be kept across anything that appends to
    // it, such as a completion.
    QList<Request *> out;
    for (Request &r : requests) {
        if (!r.done)
            out << &r;
    }
    return out;
}

void FakeModbusMaster::complete(Request &r, TServerReply reply, const TRegisterValues &values)
{
    r.done = true;
    TTransactionInfo info;
    info.ID = r.id;
    info.Reply = reply;
    if (reply == srExceptionReply) {
        info.Exception = seIllegalDataAddress;
        info.ExceptionCode = 2;
    }
    const Request copy = r; // signals may add requests and move the list
    switch (copy.function) {
    // A normal read reply is padded with zeros or cut to the requested count; for example, 2
    // values for a count of 5 gain 3 zeros. An exception reply carries no values.
    case 3: {
        TRegisterValues v = values;
        if (reply == srNormalReply)
            v.resize(copy.count);
        else
            v.clear();
        emit holdingRegistersRead(info, copy.start, copy.count, v);
        break;
    }
    case 6:
        // value(0) yields 0 if the request somehow has no values.
        emit singleRegisterWrite(info, copy.start, copy.values.value(0));
        break;
    // Function 16 is handled by this default branch.
    default:
        emit multipleRegistersWrite(info, copy.start, copy.count, copy.values);
        break;
    }
}

bool FakeModbusMaster::completeNext(TServerReply reply, const TRegisterValues &values)
{
    const auto p = pending();
    if (p.isEmpty())
        return false;
    complete(*p.first(), reply, values);
    return true;
}

void FakeModbusMaster::answerAll(const std::function<TRegisterValues(const Request &)> &values)
{
    // Loops until nothing is pending, including requests added by handlers during completion;
    // writes are completed with empty values.
    for (;;) {
        const auto p = pending();
        if (p.isEmpty())
            return;
        Request &r = *p.first();
        complete(r, srNormalReply, r.function == 3 ? values(r) : TRegisterValues{});
    }
}

QStringList FakeModbusMaster::log() const
{
    QStringList out;
    for (const Request &r : requests) {
        // For example, "3:10001:25"; a single write gets its value appended, as in "6:1201:1=5".
        QString s = QStringLiteral("%1:%2:%3").arg(r.function).arg(r.start).arg(r.count);
        if (r.function == 6)
            s += QStringLiteral("=%1").arg(r.values.value(0));
        out << s;
    }
    return out;
}
