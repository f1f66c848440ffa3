#pragma once

#include "firmware/FirmwareDownload.h"
#include "firmware/FirmwareTransfer.h"

#include <QWidget>

#include <functional>

class QLabel;
class QListWidget;
class QPushButton;
class TController;
class TNeoProgressBar;
class TTextRegistry;

// The firmware update page (tabUpdate): choose a local image, send it over
// the controller's loader, follow the progress and the messages, cancel.
class TFirmwarePage : public QWidget {
    Q_OBJECT
public:
    TFirmwarePage(TController &controller, TTextRegistry &texts, QWidget *dialogParent, QWidget *parent = nullptr);

    TFirmwareTransfer transfer;
    TFirmwareDownload download;

    // The file dialog (the window's askOpenPath hook); empty means cancelled.
    std::function<QString(const QString &filter)> askOpenPath;

    QListWidget *ListBoxLog = nullptr;
    QPushButton *layOpenCloud = nullptr;
    QPushButton *layOpenBin = nullptr;
    TNeoProgressBar *NeoProgressBar2 = nullptr;
    QPushButton *btnSend = nullptr;
    QPushButton *btnCancelUpload = nullptr;
    TNeoProgressBar *ProgressBar1 = nullptr;
    QLabel *LblPercent = nullptr;

    // The page opens (LayUpdateClick).
    void Open();
    // After a transfer the page keeps its outcome on screen until the user
    // leaves it; the window asks before it shows anything else there.
    bool holdsOutcome() const { return m_holdOutcome; }
    void ReleaseOutcome() { m_holdOutcome = false; }
    // The controller answered after a transfer: its identification goes on the page.
    void NoteIdentified(const QString &idLine);
    // Asks before flashing; the test answers without a modal dialog.
    std::function<void(const QString &question, std::function<void(bool)> answer)> askFlash;
    void layOpenCloudClick();
    void layOpenBinClick();
    void btnSendClick();
    void btnCancelUploadClick();

    void AddUpdateLogLine(const QString &text, bool isError);
    void AddUpdateNoteLine(const QString &text, bool highlighted);
    void ShowUpdateProgress(int percent);

private:
    void OnReset();
    void StartSend();
    void OnFinished(TFirmwareOutcome outcome);
    bool m_holdOutcome = false;
    bool m_awaitRestart = false;
    // The old loader's image described in the list: size and signature.
    void DescribeOldImage(const TFirmwareImage &image);
    void OnDownloaded(const QString &path);
    void OnDownloadFailed(const QString &message);
    void SetCloudButtonDimmed(bool dimmed);
    // The lines the page opens with.
    void showIntro();
    // Only those lines are in the list: a new language shows them again.
    bool m_introOnly = false;

    TController &m_controller;
    QWidget *m_dialogParent;
};
