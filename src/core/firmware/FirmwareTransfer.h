#pragma once

#include "link/ComPort.h"
#include "settings/CheckedFile.h"

#include <QByteArray>
#include <QObject>
#include <QString>
#include <QTimer>

class TController;
class TControllerConnection;

// How a firmware transfer ended.
enum class TFirmwareOutcome {
    Done,      // the controller took the whole image
    Failed,    // no answer, a block not acknowledged, the final check failed
    Cancelled, // the user stopped it
    Refused,   // the image does not fit this controller (nothing was sent),
               // or the old loader refused its announcement
};

// What a press of "send" did.
enum class TFirmwareStart {
    Started,      // the transfer runs; finished() follows
    Incompatible, // the image is built for another model or loader generation
    NoLink,       // no active link to ask the controller into update mode
    NoImage,      // no image chosen
    Busy,         // a transfer runs already
};

// The firmware image as chosen: the file, its bytes and its signature (the
// last four bytes: model code the image is built for, then loader generation).
struct TFirmwareImage {
    QString FFirmwarePath;
    QByteArray binData;
    quint32 filesize = 0;
    quint16 signature[2] = {0, 0};
    // 114 (the letter r) for an image from the download service: the
    // compatibility test is skipped; 0 for a local file.
    static constexpr quint8 kDownloadMark = 114;
    quint8 FwrMult = 0;

    // Current-loader order: low half model code, high half generation.
    quint32 sigCurrent() const { return quint32(signature[1]) << 16 | signature[0]; }
    // Old-loader order: the four trailer bytes as they are in the file.
    quint32 sigOld() const { return quint32(signature[0]) << 16 | signature[1]; }
    // Reads the whole file; false (and the platform's reason) when it cannot.
    bool Load(const QString &path, QString *error = nullptr);
};

// Moves a firmware image into the controller over one of its two loaders.
//
// Current loader: 40010 := 29576 puts the controller into update mode; on the
// normal reply the port is handed to raw traffic on ComPort1 (921600 baud) and,
// after TimerUpdate, the text dialogue runs: "OTA_BEGIN:<size>\r\n",
// "OK:READY", 4096-byte blocks each answered "ACK", then "OK:COMPLETED".
// Old loader: the port is handed over on ComPort2 (115200 baud), an
// announcement frame gives size and signature, and the controller asks for
// each 256-byte frame in "*...#" packets until "$".
// Either way the raw port is closed at the end and the link searches for the
// controller again like a new one.
//
// The dialogue that a worker thread (TFirmwareUpdateThread) ran with blocking
// reads and 10 ms polls runs here event-driven on the owner's thread: each
// answer arrives as an event, each wait is a single-shot timer. The window
// stays responsive all the same (a 4096-byte block is a few tens of
// milliseconds at 921600 baud), a cancel takes effect at once, and ComPort1
// can never be closed under a running worker because there is none. The
// worker's messages keep their exact, untranslated texts.
class TFirmwareTransfer : public QObject {
    Q_OBJECT
public:
    static constexpr quint16 kUpdateModeRegister = 40010;
    static constexpr quint16 kUpdateModeKey = 29576;
    static constexpr qint32 kCurrentBaud = 921600;
    static constexpr int kChunkSize = 4096;
    static constexpr int kOldFrame = 256;
    static constexpr quint16 kOldAnnounceStart = 33001;
    static constexpr int kUpdateDelayMs = 150;
    static constexpr int kReadyTimeoutMs = 5000;
    static constexpr int kAckTimeoutMs = 3000;
    static constexpr int kCompletedTimeoutMs = 10000;
    // The old loader has no time-out of its own; a controller that never asks
    // for the next frame would hold the port for ever.
    static constexpr int kOldPacketTimeoutMs = 10000;
    // What the old loader's frame counter can carry; no image goes out past it.
    static constexpr qint64 kMaxImageBytes = kLargestFirmwareImage;

    explicit TFirmwareTransfer(TController &controller, QObject *parent = nullptr);
    ~TFirmwareTransfer() override;

    TFirmwareImage image;

    // Both loaders' port settings for the transfer (no flow control, the
    // custom rate on ComPort1); done when the update page opens.
    void ConfigureFirmwarePort();

    // Checks the image against the connected controller (current loader).
    bool Compatible() const;
    bool oldLoader() const;
    // The send button.
    TFirmwareStart btnSendClick();
    // The cancel button.
    void btnCancelUploadClick();

    bool running() const { return m_stage != Stage::Idle; }
    // Worker-like messages are posted while the dialogue runs.
    int percent() const { return m_percent; }

    // Shorter waits for tests of the failure paths.
    void setTimeouts(int readyMs, int ackMs, int completedMs, int oldPacketMs);

    // 17 bytes: the old loader's announcement of size and signature.
    static QByteArray AnnouncementFrame(quint32 filesize, quint32 sig);

signals:
    void progress(int percent);
    // AddUpdateLogLine: worker messages and transfer messages.
    void logLine(const QString &text, bool isError);
    // AddUpdateNoteLine: headings and notes.
    void noteLine(const QString &text, bool highlighted);
    // The send button found the image incompatible ("Firmware incompatível
    // com o hardware").
    void incompatible();
    // The port went to raw traffic (the window disables its header).
    void portHandedOver();
    // FirmwareUpdateFinished: the port is closed and the link searches again.
    void finished(TFirmwareOutcome outcome);

private:
    enum class Stage {
        Idle,
        WaitingUpdateMode, // the 40010 write is out
        Pending,           // the port is handed over, TimerUpdate runs
        Ready,             // "OTA_BEGIN" sent, waiting for "OK:READY"
        Blocks,            // a block sent, waiting for "ACK"
        Completing,        // waiting for "OK:COMPLETED"
        OldDialogue,       // old loader: packets drive the transfer
    };

    void OnSingleRegisterWrite(quint16 reg, bool normal);
    void HandOverCurrent();
    void TimerUpdateTimer();
    void StartCurrentDialogue();
    void StartOldDialogue();
    void SendNextBlock();
    // WaitForResponse, event-driven: the text of this wait, its time-out.
    void BeginWait(const QByteArray &expected, int timeoutMs);
    void OnRx(const QByteArray &data);
    void CheckWait();
    void WaitOver(bool ok);
    void inicioPacket(const QByteArray &text);
    int NextFrameSize();
    // The image cannot go out: empty, or beyond what the loaders carry.
    bool RefuseImage();
    void WriteOldFrame(qint64 from);
    void PostLog(const QString &text, bool isError) { emit logLine(text, isError); }
    void Finish(TFirmwareOutcome outcome);
    TComPort &activePort();

    TController &m_controller;
    TControllerConnection &m_link;
    TComDataPacket inicio;
    QTimer TimerUpdate;
    QTimer m_waitTimer;
    Stage m_stage = Stage::Idle;
    bool m_old = false;
    bool m_stopRequested = false;
    int m_percent = 0;
    QByteArray m_data;   // the image being sent
    qint64 m_sent = 0;
    qint64 m_blockBytes = 0;
    QByteArray m_expected;
    QByteArray m_rx;     // what arrived during the current wait
    bool m_waiting = false;
    bool m_checkQueued = false;
    // Old loader.
    quint16 frameSize = 0;
    qint64 posicaoOta = 0;
    int m_readyMs = kReadyTimeoutMs;
    int m_ackMs = kAckTimeoutMs;
    int m_completedMs = kCompletedTimeoutMs;
    int m_oldPacketMs = kOldPacketTimeoutMs;
};
