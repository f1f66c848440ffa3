// Sending the changed blocks in their fixed order, one write at a time.
#include "Controller.h"

#include "link/ControllerConnection.h"
#include "i18n/Translation.h"
#include "link/ModbusMaster.h"
#include "link/ReplyText.h"

bool TController::SendAllowed()
{
    if (!editEnabled) {
        // Read without the password: the values are only shown.
        emit sendRefused(Traduzir(QStringLiteral("Parâmetros protegidos por senha!")));
        return false;
    }
    if (moduloAberto != m_link.moduloConectado) {
        emit sendIncompatible();
        return false;
    }
    return true;
}

bool TController::SendAll()
{
    if (!SendAllowed())
        return false;
    sendEnabled = false;
    pendingBlocks = DetectChanges(Parametro, oldPar, feriado, oldFer);
    changed = pendingBlocks.changed();
    // One write at a time: a second click while a block is out leaves the
    // running chain to finish; what it does not carry stays changed.
    if (sending())
        return true;
    StartBlockAfter(0);
    return true;
}

void TController::StartBlockAfter(int block)
{
    // Changes made while a block was in flight are seen too.
    pendingBlocks = DetectChanges(Parametro, oldPar, feriado, oldFer);
    for (const TSendBlock &b : store::kSendBlocks) {
        if (b.number > block && pendingBlocks.pending(b.number)) {
            StartBlock(b);
            return;
        }
    }
    emit sendFinished();
}

void TController::StartBlock(const TSendBlock &b)
{
    TRegisterValues values(b.count);
    if (b.number == 4) {
        months = RebuildMonthTable(feriado);
        feriado[16] = quint16(months.ferCount - 1);
        for (int i = 0; i < b.count; ++i)
            values[i] = feriado[size_t(i)];
    } else {
        for (int i = 0; i < b.count; ++i)
            values[i] = Parametro[size_t(b.first + i)];
    }
    m_link.writeFrom = b.writeFrom;
    _start = b.copyFirst;
    _end = b.copyLast;
    m_sent = values;
    m_sendId = Active() ? master().WriteMultipleRegisters(b.start, values) : 0;
    if (!m_sendId)
        emit sendFailed(b.start, Active() ? master().lastError() : QStringLiteral("the link is closed"));
}

void TController::ModbusClient1MultipleRegistersWrite(const TTransactionInfo &info, quint16 start,
                                                      quint16 count, const TRegisterValues &)
{
    OnAnyCompletion(info);
    // Only the reply to the send chain's own write moves oldPar: another
    // write's reply while a failed block's code is still set must not.
    if (info.ID == 0 || info.ID != m_sendId)
        return;
    m_sendId = 0;
    if (info.Reply != srNormalReply) {
        // The block stays changed; the rest of the chain does not run.
        emit sendFailed(start, DescribeReply(info));
        return;
    }
    const int block = m_link.writeFrom - store::kWriteBlock1 + 1;
    switch (m_link.writeFrom) {
    case store::kWriteBlock1:
    case store::kWriteBlock2:
    case store::kWriteBlock3: {
        m_link.writeFrom = store::kWriteNone;
        // What was sent is what the controller holds now, even if the page
        // changed a value meanwhile.
        for (int k = _start; k <= _end; ++k) {
            const int i = k - _start;
            oldPar[size_t(k)] = i < m_sent.size() ? m_sent[i] : Parametro[size_t(k)];
        }
        emit blockWritten(block, start, count);
        StartBlockAfter(block);
        break;
    }
    case store::kWriteCalendar:
        m_link.writeFrom = store::kWriteNone;
        for (int k = _start; k <= _end && k - _start < m_sent.size(); ++k)
            oldFer[size_t(k)] = m_sent[k - _start];
        emit blockWritten(4, start, count);
        emit sendFinished();
        break;
    default:
        break;
    }
}
