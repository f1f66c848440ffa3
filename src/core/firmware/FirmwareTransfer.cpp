/*
 * Loads a firmware image and sends it to the controller through one of two loaders, chosen by the
 * controller's oldFW flag when a send starts. With the current loader, a key is written to the
 * update-mode register over Modbus; a normal reply hands ComPort1 over for raw traffic. After a
 * delay a text dialogue runs on that port: OTA_BEGIN with the size, wait for OK:READY, blocks each
 * answered by ACK, then OK:COMPLETED. With the old loader, ComPort2 carries an announcement frame,
 * then the controller drives the transfer with one-character packets framed by "*" and "#".
 * m_stage and m_waitTimer are shared by both dialogues, and Finish ends every raw run by handing
 * the port back.
 */
#include "FirmwareTransfer.h"

#include "i18n/Translation.h"
#include "link/ControllerConnection.h"
#include "link/ModbusMaster.h"
#include "registers/Controller.h"
#include "settings/CheckedFile.h"

#include <QFileInfo>

#include <algorithm>

// A failed read leaves the image loaded earlier untouched. The signature words are the last four
// bytes, high byte first: an image ending 12 34 56 78 gives signature[0] = 0x1234 and signature[1]
// = 0x5678. FwrMult returns to 0 for every new image.
bool TFirmwareImage::Load(const QString &path, QString *error)
{
    const TCheckedFile file = readCheckedFile(TFileKind::Firmware, path);
    if (!file.ok()) {
        if (error)
            *error = file.error;
        return false;
    }
    const QByteArray &bytes = file.bytes;
    FFirmwarePath = path;
    binData = bytes;
    filesize = quint32(bytes.size());
    signature[0] = signature[1] = 0;
    if (bytes.size() >= 4) {
        const auto b = [&](int fromEnd) { return quint16(quint8(bytes.at(bytes.size() - fromEnd))); };
        signature[0] = quint16(b(4) << 8 | b(3));
        signature[1] = quint16(b(2) << 8 | b(1));
    }
    FwrMult = 0;
    return true;
}

// TimerUpdate is the single-shot delay between opening the raw port and starting a dialogue.
// m_waitTimer serves three kinds of wait and acts by stage: for the update-mode write, silence
// counts as a failed write; in the old dialogue it aborts; in the text dialogue it ends the
// current wait as not answered.
TFirmwareTransfer::TFirmwareTransfer(TController &controller, QObject *parent)
    : QObject(parent), m_controller(controller), m_link(controller.link())
{
    TimerUpdate.setInterval(kUpdateDelayMs);
    TimerUpdate.setSingleShot(true);
    connect(&TimerUpdate, &QTimer::timeout, this, &TFirmwareTransfer::TimerUpdateTimer);
    m_waitTimer.setSingleShot(true);
    connect(&m_waitTimer, &QTimer::timeout, this, [this] {
        if (m_stage == Stage::WaitingUpdateMode)
            return OnSingleRegisterWrite(kUpdateModeRegister, false);
        if (m_stage == Stage::OldDialogue) {
            PostLog(Traduzir(QStringLiteral("Sem resposta do controlador. Abortando atualização.")), true);
            Finish(TFirmwareOutcome::Failed);
            return;
        }
        // A timeout that comes after the awaited text already matched finds m_waiting false and
        // does nothing.
        if (!m_waiting)
            return;
        m_waiting = false;
        WaitOver(false);
    });
    inicio.setStartString("*");
    inicio.setStopString("#");
    // Queued: a packet answered inside a blocking write must not start the
    // next write from within it.
    connect(&inicio, &TComDataPacket::packet, this, &TFirmwareTransfer::inicioPacket, Qt::QueuedConnection);
    // Every single-register write the master completes arrives here; OnSingleRegisterWrite keeps
    // only the update-mode register while it is awaited.
    connect(&m_controller.master(), &ModbusMaster::singleRegisterWrite, this,
            [this](const TTransactionInfo &info, quint16 reg, quint16) {
                OnSingleRegisterWrite(reg, info.Reply == srNormalReply);
            });
    // A link that closes drops the update-mode request without an answer:
    // the wait for it ends there.
    connect(&m_link, &TControllerConnection::lost, this, [this] {
        if (m_stage == Stage::WaitingUpdateMode)
            OnSingleRegisterWrite(kUpdateModeRegister, false);
    });
}

// In Idle and WaitingUpdateMode this object has opened no raw port, so only the other stages close
// the port in use.
TFirmwareTransfer::~TFirmwareTransfer()
{
    TimerUpdate.stop();
    m_waitTimer.stop();
    if (m_stage != Stage::Idle && m_stage != Stage::WaitingUpdateMode)
        activePort().Close();
}

TComPort &TFirmwareTransfer::activePort()
{
    return m_old ? m_link.ComPort2 : m_link.ComPort1;
}

// ComPort1 is closed only when nothing runs, so a port held by a transfer is never dropped here.
void TFirmwareTransfer::ConfigureFirmwarePort()
{
    TComPort &p1 = m_link.ComPort1;
    if (m_stage == Stage::Idle)
        p1.Close();
    p1.setFlowControl(QSerialPort::NoFlowControl);
    p1.setCustomBaudRate(kCurrentBaud);
    m_link.ComPort2.setFlowControl(QSerialPort::NoFlowControl);
}

// readyMs also bounds the update-mode wait, added to the master's reply timeout. ackMs applies to
// each block, completedMs to the final validation, and oldPacketMs to the silence allowed between
// old-loader packets.
void TFirmwareTransfer::setTimeouts(int readyMs, int ackMs, int completedMs, int oldPacketMs)
{
    m_readyMs = readyMs;
    m_ackMs = ackMs;
    m_completedMs = completedMs;
    m_oldPacketMs = oldPacketMs;
}

bool TFirmwareTransfer::oldLoader() const
{
    return m_controller.oldFW;
}

// The low 16 bits of the image's current signature must equal the model holding register, and the
// high 16 bits the update-code one.
bool TFirmwareTransfer::Compatible() const
{
    const quint32 sig = image.sigCurrent();
    return (sig & 0xFFFF) == m_controller.Hold[hold::kModel] && (sig >> 16) == m_controller.Hold[hold::kUpdateCode];
}

// The frame has the shape of a Modbus write-multiple-registers request to unit 1: 4 registers, 8
// data bytes, then file size and signature each high byte first, for 17 bytes in all. For example,
// size 0x00012345 goes out as 00 01 23 45. The CRC is Modbus CRC-16 (start 0xFFFF, polynomial
// 0xA001), appended low byte first.
QByteArray TFirmwareTransfer::AnnouncementFrame(quint32 filesize, quint32 sig)
{
    QByteArray f;
    f.append(char(1));
    f.append(char(16));
    f.append(char(kOldAnnounceStart >> 8));
    f.append(char(kOldAnnounceStart & 0xFF));
    f.append(char(0));
    f.append(char(4));
    f.append(char(8));
    for (quint32 v : {filesize, sig})
        for (int shift = 24; shift >= 0; shift -= 8)
            f.append(char((v >> shift) & 0xFF));
    quint16 crc = 0xFFFF;
    for (char c : f) {
        crc ^= quint8(c);
        for (int i = 0; i < 8; ++i)
            crc = (crc & 1) ? quint16((crc >> 1) ^ 0xA001) : quint16(crc >> 1);
    }
    f.append(char(crc & 0xFF));
    f.append(char(crc >> 8));
    return f;
}

// m_old is fixed here, so the ports used for the whole run do not change if oldFW changes
// mid-transfer. The old path skips the compatibility check and the Modbus handshake. When its port
// fails to open, Finish has already reported the failure, so Started is returned.
TFirmwareStart TFirmwareTransfer::btnSendClick()
{
    if (running())
        return TFirmwareStart::Busy;
    if (image.FFirmwarePath.isEmpty())
        return TFirmwareStart::NoImage;
    m_old = oldLoader();
    m_stopRequested = false;
    m_percent = 0;
    if (RefuseImage())
        return TFirmwareStart::Incompatible;
    // The bytes checked are the bytes sent: the image is held once, as read
    // when it was chosen, and never read again from its file.
    m_data = image.binData;
    if (m_old) {
        m_link.BeginRawTraffic();
        m_link.Update = true;
        m_stage = Stage::Pending;
        m_link.ComPort2.setBaudRate(TComPort::kDefaultBaud);
        if (!m_link.ComPort2.Open()) {
            PostLog(Traduzir(QStringLiteral("Erro ao iniciar envio: ")) + Traduzir(m_link.ComPort2.errorString()), true);
            Finish(TFirmwareOutcome::Failed);
            return TFirmwareStart::Started;
        }
        emit portHandedOver();
        TimerUpdate.start();
        return TFirmwareStart::Started;
    }
    // A download mark in FwrMult lets an image with a mismatched signature through; on refusal the
    // mark is cleared.
    if (!Compatible() && image.FwrMult != TFirmwareImage::kDownloadMark) {
        image.FwrMult = 0;
        emit incompatible();
        return TFirmwareStart::Incompatible;
    }
    if (!m_controller.Active())
        return TFirmwareStart::NoLink;
    // The stage is set before the write, so a reply that arrives during the call is still
    // accepted. A return of 0 means the request was never queued.
    m_stage = Stage::WaitingUpdateMode;
    if (m_controller.master().WriteSingleRegister(kUpdateModeRegister, kUpdateModeKey) == 0) {
        m_stage = Stage::Idle;
        return TFirmwareStart::NoLink;
    }
    // The master answers every request in time; this only covers a request
    // dropped with no answer at all.
    m_waitTimer.start(m_readyMs + ModbusMaster::kReplyTimeoutMs);
    return TFirmwareStart::Started;
}

// This runs before the image is copied into m_data, so a refused image never becomes the data to
// send.
bool TFirmwareTransfer::RefuseImage()
{
    QString why;
    if (image.binData.isEmpty())
        why = Traduzir(QStringLiteral("Imagem de firmware vazia."));
    else if (image.binData.size() > kMaxImageBytes)
        why = Traduzir(QStringLiteral("Imagem de firmware grande demais para o carregador do controlador."));
    if (why.isEmpty())
        return false;
    PostLog(why, true);
    emit incompatible();
    return true;
}

void TFirmwareTransfer::OnSingleRegisterWrite(quint16 reg, bool normal)
{
    if (reg != kUpdateModeRegister || m_stage != Stage::WaitingUpdateMode)
        return;
    m_waitTimer.stop();
    // Failure emits finished directly rather than calling Finish: no raw traffic began, so there
    // is no port to hand back.
    if (!normal) {
        // The controller did not enter its update mode: the link stays as it
        // is, and the user may try again.
        m_stage = Stage::Idle;
        PostLog(QStringLiteral("Sem resposta do controlador. Abortando atualização."), true);
        emit finished(TFirmwareOutcome::Failed);
        return;
    }
    HandOverCurrent();
}

// BeginRawTraffic comes first so the link lets go of the port before it is reconfigured and opened
// raw. An open failure goes through Finish, which returns the port to the link.
void TFirmwareTransfer::HandOverCurrent()
{
    m_link.BeginRawTraffic();
    m_stage = Stage::Pending;
    TComPort &port = m_link.ComPort1;
    port.setFlowControl(QSerialPort::NoFlowControl);
    port.setCustomBaudRate(kCurrentBaud);
    if (!port.Open()) {
        PostLog(Traduzir(QStringLiteral("Erro ao iniciar envio: ")) + Traduzir(port.errorString()), true);
        Finish(TFirmwareOutcome::Failed);
        return;
    }
    emit portHandedOver();
    TimerUpdate.start();
}

// A cancel during the delay leaves the stage Idle, so a late timeout starts nothing.
void TFirmwareTransfer::TimerUpdateTimer()
{
    TimerUpdate.stop();
    if (m_stage != Stage::Pending)
        return;
    emit progress(0);
    if (m_old)
        StartOldDialogue();
    else
        StartCurrentDialogue();
}

// UniqueConnection keeps repeated transfers from delivering each received chunk twice. The wait is
// armed before OTA_BEGIN is written, and checked right after, so an answer that arrives during the
// write is matched.
void TFirmwareTransfer::StartCurrentDialogue()
{
    TComPort &port = m_link.ComPort1;
    if (!port.Connected()) {
        PostLog(QStringLiteral("Porta Serial não está conectada."), true);
        return Finish(TFirmwareOutcome::Failed);
    }
    m_sent = 0;
    PostLog(QStringLiteral("Iniciando atualização..."), false);
    PostLog(QString::asprintf("%d bytes", int(m_data.size())), false);

    port.ClearBuffer(true, true);
    m_rx.clear();
    port.setEventDriven(true);
    connect(&port, &TComPort::rxData, this, &TFirmwareTransfer::OnRx, Qt::UniqueConnection);
    m_stage = Stage::Ready;
    BeginWait("OK:READY", m_readyMs);
    port.WriteStr(QStringLiteral("OTA_BEGIN:%1\r\n").arg(m_data.size()).toLatin1());
    CheckWait();
}

// Each block is kChunkSize bytes or whatever is left, so an image of 2.5 chunks ends with a
// half-chunk block. m_sent advances only when the ACK arrives, in WaitOver. A stop request is
// honoured between blocks, never within one.
void TFirmwareTransfer::SendNextBlock()
{
    const qint64 size = m_data.size();
    if (m_sent < size && !m_stopRequested) {
        m_blockBytes = std::min<qint64>(kChunkSize, size - m_sent);
        BeginWait("ACK", m_ackMs);
        m_link.ComPort1.Write(m_data.constData() + m_sent, m_blockBytes);
        CheckWait();
        return;
    }
    if (m_stopRequested) {
        PostLog(QStringLiteral("Operação cancelada pelo usuário."), true);
        return Finish(TFirmwareOutcome::Cancelled);
    }
    PostLog(QStringLiteral("Envio concluído. Aguardando validação final..."), false);
    m_stage = Stage::Completing;
    BeginWait("OK:COMPLETED", m_completedMs);
    CheckWait();
}

void TFirmwareTransfer::BeginWait(const QByteArray &expected, int timeoutMs)
{
    // What arrived after the last awaited text is kept: a fast controller
    // may send its next answer in the same burst.
    m_expected = expected;
    m_waiting = true;
    m_waitTimer.start(timeoutMs);
}

void TFirmwareTransfer::OnRx(const QByteArray &data)
{
    m_rx += data;
    CheckWait();
}

// The expected text is removed along with everything before it. "ERR:" counts only when the
// expected text is absent, and it ends the wait as failed. The stage is captured, so a deferred
// step that finds the stage changed, or the transfer finished, does nothing.
void TFirmwareTransfer::CheckWait()
{
    if (!m_waiting)
        return;
    bool ok = false;
    const qsizetype at = m_rx.indexOf(m_expected);
    if (at >= 0) {
        m_rx.remove(0, at + m_expected.size());
        ok = true;
    } else if (m_rx.contains("ERR:")) {
        // Line ends left over from the previous answer are no part of it.
        const QByteArray text = m_rx.trimmed();
        m_rx.clear();
        PostLog(QStringLiteral("Erro reportado pelo controlador: ") + QString::fromLatin1(text), true);
    } else {
        return;
    }
    m_waiting = false;
    m_waitTimer.stop();
    // The next step writes to the port: never from inside a read.
    const int stage = int(m_stage);
    QTimer::singleShot(0, this, [this, ok, stage] {
        if (int(m_stage) == stage && running())
            WaitOver(ok);
    });
}

// A failed wait after a stop request is reported as Cancelled. Progress is bytes acknowledged over
// the image size: 3000 of 12000 gives 25.
void TFirmwareTransfer::WaitOver(bool ok)
{
    const TFirmwareOutcome failed = m_stopRequested ? TFirmwareOutcome::Cancelled : TFirmwareOutcome::Failed;
    switch (m_stage) {
    case Stage::Ready:
        if (!ok) {
            PostLog(QStringLiteral("Sem resposta do controlador. Abortando atualização."), true);
            return Finish(failed);
        }
        PostLog(QStringLiteral("Controlador pronto. Enviando dados..."), false);
        m_stage = Stage::Blocks;
        return SendNextBlock();
    case Stage::Blocks:
        if (!ok) {
            PostLog(QStringLiteral("Falha na gravação do bloco."), true);
            return Finish(failed);
        }
        m_sent += m_blockBytes;
        m_percent = int(m_sent * 100 / m_data.size());
        emit progress(m_percent);
        return SendNextBlock();
    case Stage::Completing:
        if (!ok) {
            PostLog(QStringLiteral("Erro na validação final do firmware."), true);
            return Finish(failed);
        }
        m_percent = 100;
        emit progress(100);
        PostLog(QStringLiteral("SUCESSO! Firmware atualizado. O Controlador está reiniciando."), false);
        return Finish(TFirmwareOutcome::Done);
    default:
        return;
    }
}

// The silence timer starts before the announcement, so a controller that never answers ends the
// dialogue. The announcement carries the old signature, not the current one.
void TFirmwareTransfer::StartOldDialogue()
{
    TComPort &port = m_link.ComPort2;
    // Modbus leftovers must not pass for the loader's packets.
    port.ClearBuffer(true, true);
    inicio.reset();
    inicio.setComPort(&port);
    posicaoOta = 0;
    m_stage = Stage::OldDialogue;
    m_percent = 0;
    PostLog(Traduzir(QStringLiteral("Controlador pronto. Enviando dados...")), true);
    m_waitTimer.start(m_oldPacketMs);
    port.WriteStr(AnnouncementFrame(quint32(m_data.size()), image.sigOld()));
}

// The clamp turns a position at or past the end into 0, and limits the frame to kOldFrame.
int TFirmwareTransfer::NextFrameSize()
{
    // What is left of the image, a frame at most: nothing once it is all out,
    // however often the controller asks.
    frameSize = quint16(std::clamp<qint64>(m_data.size() - posicaoOta, 0, kOldFrame));
    return frameSize;
}

void TFirmwareTransfer::WriteOldFrame(qint64 from)
{
    if (frameSize > 0)
        m_link.ComPort2.Write(m_data.constData() + from, frameSize);
}

// Every packet restarts the silence timer. "$" ends the dialogue, and its outcome depends on how
// far the image got.
void TFirmwareTransfer::inicioPacket(const QByteArray &text)
{
    if (m_stage != Stage::OldDialogue)
        return;
    m_waitTimer.start(m_oldPacketMs);
    TComPort &port = m_link.ComPort2;
    if (text == "$") {
        port.WriteStr("Fim");
        PostLog(Traduzir(QStringLiteral("Enviando comando de cancelamento...")), true);
        // "$" ends the dialogue whatever happened: the image was taken whole,
        // refused at its announcement, or given up half-way.
        if (posicaoOta >= m_data.size())
            return Finish(TFirmwareOutcome::Done);
        if (posicaoOta == 0) {
            PostLog(Traduzir(QStringLiteral("Firmware recusado pelo controlador.")), true);
            return Finish(TFirmwareOutcome::Refused);
        }
        PostLog(Traduzir(QStringLiteral("Transferência interrompida pelo controlador.")), true);
        return Finish(TFirmwareOutcome::Failed);
    }
    // "?" sends the next frame. Progress is computed before the position advances, so it shows the
    // bytes sent before this frame.
    if (text == "?") {
        NextFrameSize();
        WriteOldFrame(posicaoOta);
        m_percent = qRound(double(posicaoOta) * 100.0 / double(m_data.size()));
        emit progress(m_percent);
        posicaoOta += frameSize;
        return;
    }
    // "z" announces the next frame's size: byte 114, then the size high byte first, without the
    // data. Once the image is all out, nothing is sent.
    if (text == "z") {
        if (NextFrameSize() != 0) {
            const char announce[3] = {char(114), char(frameSize >> 8), char(frameSize & 0xFF)};
            port.Write(announce, 3);
        }
        return;
    }
    // Any other packet restarts the image from its first byte and sends the first frame.
    posicaoOta = 0;
    NextFrameSize();
    WriteOldFrame(0);
    posicaoOta += frameSize;
}

// What a cancel does depends on the stage. In the text dialogue, a running wait ends at once as
// failed, and WaitOver reports Cancelled. If a deferred step is already pending, it meets
// m_stopRequested at the next block instead.
void TFirmwareTransfer::btnCancelUploadClick()
{
    switch (m_stage) {
    case Stage::Idle:
        // Nothing runs: the page is left by dropping the link, and the
        // search finds the controller again.
        if (!m_controller.Active())
            return;
        emit noteLine(Traduzir(QStringLiteral("Enviando comando de cancelamento...")), true);
        PostLog(Traduzir(QStringLiteral("Enviando comando de cancelamento...")), true);
        m_controller.master().close();
        return;
    case Stage::Ready:
    case Stage::Blocks:
    case Stage::Completing:
        // The dialogue notices the stop in its wait, says which step it ends
        // on, and the port goes back.
        m_stopRequested = true;
        emit noteLine(Traduzir(QStringLiteral("Cancelando atualização... aguarde.")), true);
        if (m_waiting) {
            m_waiting = false;
            m_waitTimer.stop();
            WaitOver(false);
        }
        return;
    case Stage::WaitingUpdateMode:
        emit noteLine(Traduzir(QStringLiteral("Enviando comando de cancelamento...")), true);
        PostLog(Traduzir(QStringLiteral("Enviando comando de cancelamento...")), true);
        m_stage = Stage::Idle;
        // Closing the link returns the window to the search.
        m_controller.master().close();
        emit finished(TFirmwareOutcome::Cancelled);
        return;
    case Stage::Pending:
    case Stage::OldDialogue:
        // Nothing is said to the controller; the port goes back to the search
        // rather than staying held by a dialogue nobody follows.
        emit noteLine(Traduzir(QStringLiteral("Enviando comando de cancelamento...")), true);
        PostLog(Traduzir(QStringLiteral("Enviando comando de cancelamento...")), true);
        m_stopRequested = true;
        return Finish(TFirmwareOutcome::Cancelled);
    }
}

// The timers stop and the stage becomes Idle first, so a late timeout or a queued CheckWait step
// finds nothing to continue. activePort depends on m_old, which still holds the value set for this
// run.
void TFirmwareTransfer::Finish(TFirmwareOutcome outcome)
{
    TimerUpdate.stop();
    m_waitTimer.stop();
    m_waiting = false;
    m_stage = Stage::Idle;
    disconnect(&m_link.ComPort1, &TComPort::rxData, this, &TFirmwareTransfer::OnRx);
    m_link.ComPort1.setEventDriven(false);
    inicio.setComPort(nullptr);
    m_link.ComPort2.setEventDriven(false);
    m_rx.clear();
    // FirmwareUpdateFinished: the raw port closes and the controller is
    // searched for and identified again like a new one.
    m_link.EndRawTraffic(activePort());
    emit finished(outcome);
}
