#pragma once

#include "display/Logo.h"

#include <QObject>
#include <QTimer>

#include <functional>

class TController;
class TControllerConnection;

enum class TLogoOutcome { Done, Failed };

// Sends a logo to the controller over the raw port (ComPort2, 115200 baud):
// the Modbus link is closed, the start frame (27001 := 169) goes out, then
// the palette and the indices in 106 blocks of 442 bytes with a short pause
// after each. The controller answers nothing; once the line has carried the
// last block the port is closed and the link searches for the controller
// again like a new one, whatever the outcome.
//
// Runs on the owner's thread, driven by timers: the window stays live and
// draws the progress between blocks.
class TLogoUpload : public QObject {
    Q_OBJECT
public:
    static constexpr int kQuantizeWaitMs = 1000;
    static constexpr int kAssembleWaitMs = 200;
    static constexpr int kStartWaitMs = 50;
    static constexpr int kBlockPauseMs = 5;
    static constexpr int kDrainPollMs = 10;
    // Longer than the whole stream takes at 115200 baud.
    static constexpr int kDrainTimeoutMs = 15000;

    explicit TLogoUpload(TController &controller, QObject *parent = nullptr);
    ~TLogoUpload() override;

    // Why the logo cannot be customized on this controller now: empty when it
    // can. The texts are the window's, untranslated.
    QString Refusal() const;
    // Reads the live block so the engine state is current, then calls done
    // (false when the controller did not answer; the last known state stays).
    void ReadEngineState(std::function<void(bool answered)> done);

    // "Enviar Imagem": the logo (342 x 134, the preview as shown) is reduced
    // to its palette and sent. False when an upload runs or the logo has
    // another size; nothing happens then.
    bool Start(const logo::TPixelBuffer &preview);
    bool running() const { return m_stage != Stage::Idle; }
    // The bytes of the upload in progress (or of the last one).
    QByteArray buffer() const { return m_buffer; }

    // "Restaurar Tela Padrão": the controller goes back to its own screen.
    // Returns the request id, 0 when nothing was sent (no link).
    quint32 RestoreDefaultScreen();

signals:
    // 0..100 as the blocks go out.
    void progress(int percent);
    // The Modbus link is closed and the raw port is open.
    void portHandedOver();
    // "Erro durante o envio serial: " and the reason, translated.
    void failed(const QString &message);
    // The port is closed and the search runs again.
    void finished(TLogoOutcome outcome);

private:
    enum class Stage { Idle, Quantized, Assembled, Started, Blocks, Draining };

    void Step();
    void SendBlock();
    void Drain();
    void Fail(const QString &reason);
    void Finish(TLogoOutcome outcome);

    TController &m_controller;
    TControllerConnection &m_link;
    QTimer m_timer;
    Stage m_stage = Stage::Idle;
    logo::TIndexedLogo m_logo;
    QByteArray m_buffer;
    int m_block = 0;
    int m_drainWaitedMs = 0;
};
