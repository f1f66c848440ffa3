/*
 * Runs the logo upload as a timer-driven state machine on the link's second serial port. Start
 * quantizes the preview, takes the port with BeginRawTraffic and opens it. Each single-shot
 * timeout then calls Step, which, depending on m_stage, builds the buffer, writes the start frame,
 * sends the 106 blocks with a pause between them, and finally waits for the output to drain. Fail
 * and Finish lead back to Idle; Finish returns the port with EndRawTraffic and emits finished.
 * Refusal and ReadEngineState let a caller check the model and the engine before starting.
 */
#include "display/LogoUpload.h"

#include "i18n/Translation.h"
#include "link/ControllerConnection.h"
#include "registers/Controller.h"

TLogoUpload::TLogoUpload(TController &controller, QObject *parent)
    : QObject(parent), m_controller(controller), m_link(controller.link())
{
    m_timer.setSingleShot(true);
    connect(&m_timer, &QTimer::timeout, this, &TLogoUpload::Step);
}

TLogoUpload::~TLogoUpload()
{
    m_timer.stop();
    // Destroyed mid-upload: the port is closed directly, because no further Step will run.
    if (running())
        m_link.ComPort2.Close();
}

QString TLogoUpload::Refusal() const
{
    // An empty result means the upload is allowed. The model is checked before the engine.
    if (!m_controller.blackModel())
        return QStringLiteral("Este controlador não possui tela para logotipo.");
    if (m_controller.FisEngineRunning)
        return QStringLiteral("Não é possível a customização com o motor em funcionamento!");
    return {};
}

void TLogoUpload::ReadEngineState(std::function<void(bool answered)> done)
{
    const quint32 id = m_controller.ReadBlockRaw(
        TControllerConnection::kLiveStart, TController::kLiveCount, [this, done](bool ok, const TRegisterValues &values) {
            if (ok) {
                // The copy is bounded by both the reply and Registro, so a short or long reply
                // cannot overrun.
                for (int i = 0; i < values.size() && i < int(m_controller.Registro.size()); ++i)
                    m_controller.Registro[size_t(i)] = values.at(i);
                m_controller.DecodeLive();
            }
            done(ok);
        });
    // Id 0 means the read never left, so the caller still hears back, with false.
    if (id == 0)
        done(false);
}

quint32 TLogoUpload::RestoreDefaultScreen()
{
    return m_controller.WriteCommand(logo::kRestoreRegister, logo::kRestoreValue);
}

bool TLogoUpload::Start(const logo::TPixelBuffer &preview)
{
    // A second Start while an upload runs is refused.
    if (running())
        return false;
    const std::optional<logo::TIndexedLogo> indexed = logo::QuantizeForSend(preview);
    // False also when the preview is not 342 x 134.
    if (!indexed)
        return false;
    m_logo = *indexed;
    m_buffer.clear();
    m_block = 0;
    m_drainWaitedMs = 0;
    // The port is taken from the link before it is opened here.
    m_link.BeginRawTraffic();
    m_link.Update = true;
    TComPort &port = m_link.ComPort2;
    port.setBaudRate(TComPort::kDefaultBaud);
    port.setFlowControl(QSerialPort::NoFlowControl);
    m_stage = Stage::Quantized;
    if (!port.Open()) {
        // Nothing went out: the search finds the controller again.
        Fail(port.errorString());
        // The outcome arrives through failed and finished, so true still counts as started.
        return true;
    }
    // Both directions are cleared before the first byte goes out.
    port.ClearBuffer(true, true);
    emit portHandedOver();
    emit progress(0);
    m_timer.start(kQuantizeWaitMs);
    return true;
}

void TLogoUpload::Step()
{
    switch (m_stage) {
    case Stage::Quantized:
        m_buffer = logo::UploadBuffer(m_logo);
        m_stage = Stage::Assembled;
        m_timer.start(kAssembleWaitMs);
        return;
    case Stage::Assembled:
        // Guards the length before anything reaches the controller.
        if (m_buffer.size() != logo::kBufferSize)
            return Fail(Traduzir(QStringLiteral("Erro: Tamanho do buffer de imagem inválido para o controlador!")));
        // A negative result means the write failed.
        if (m_link.ComPort2.WriteStr(logo::StartFrame()) < 0)
            return Fail(m_link.ComPort2.errorString());
        m_stage = Stage::Started;
        m_timer.start(kStartWaitMs);
        return;
    case Stage::Started:
    // Started falls into Blocks, so the first block follows the start wait.
    case Stage::Blocks:
        m_stage = Stage::Blocks;
        return SendBlock();
    case Stage::Draining:
        return Drain();
    case Stage::Idle:
        return;
    }
}

void TLogoUpload::SendBlock()
{
    // m_block starts at 0 and is incremented first, so blocks go out as 1..106.
    ++m_block;
    const QByteArray block = logo::UploadBlock(m_buffer, m_block);
    if (m_link.ComPort2.WriteStr(block) < 0)
        return Fail(m_link.ComPort2.errorString());
    // Example: after block 53, progress is 53 x 100 / 106 = 50.
    emit progress(qRound(m_block * 100.0 / logo::kBlockCount));
    if (m_block < logo::kBlockCount) {
        m_timer.start(kBlockPauseMs);
        return;
    }
    m_stage = Stage::Draining;
    Drain();
}

void TLogoUpload::Drain()
{
    // Closing the port while bytes still wait for the line would cut the
    // logo's last blocks off.
    if (m_link.ComPort2.OutputPending() > 0 && m_drainWaitedMs < kDrainTimeoutMs) {
        // The wait is counted in poll steps. After kDrainTimeoutMs the upload finishes as Done
        // even with bytes still pending.
        m_drainWaitedMs += kDrainPollMs;
        m_timer.start(kDrainPollMs);
        return;
    }
    Finish(TLogoOutcome::Done);
}

void TLogoUpload::Fail(const QString &reason)
{
    // Both the prefix and the reason pass through Traduzir.
    emit failed(Traduzir(QStringLiteral("Erro durante o envio serial: ")) + Traduzir(reason));
    Finish(TLogoOutcome::Failed);
}

void TLogoUpload::Finish(TLogoOutcome outcome)
{
    // Stopping the timer first keeps a queued Step from running after Idle.
    m_timer.stop();
    m_stage = Stage::Idle;
    // Whatever happened, the port goes back and the search finds the
    // controller again, so the window never stays without a link.
    m_link.EndRawTraffic(m_link.ComPort2);
    emit finished(outcome);
}
