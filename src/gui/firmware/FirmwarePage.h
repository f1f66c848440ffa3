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
    void layOpenCloudClick();
    void layOpenBinClick();
    void btnSendClick();
    void btnCancelUploadClick();

    void AddUpdateLogLine(const QString &text, bool isError);
    void AddUpdateNoteLine(const QString &text, bool highlighted);
    void ShowUpdateProgress(int percent);

private:
    void OnReset();
    // The old loader's image described in the list: size and signature.
    void DescribeOldImage(const TFirmwareImage &image);
    void OnDownloaded(const QString &path);
    void OnDownloadFailed(const QString &message);
    void SetCloudButtonDimmed(bool dimmed);

    TController &m_controller;
    QWidget *m_dialogParent;
};
