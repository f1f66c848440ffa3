#pragma once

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

    // The file dialog (the window's askOpenPath hook); empty means cancelled.
    std::function<QString(const QString &filter)> askOpenPath;

    QListWidget *ListBoxLog = nullptr;
    QPushButton *layOpenBin = nullptr;
    QPushButton *btnSend = nullptr;
    QPushButton *btnCancelUpload = nullptr;
    TNeoProgressBar *ProgressBar1 = nullptr;
    QLabel *LblPercent = nullptr;

    // The page opens (LayUpdateClick).
    void Open();
    void layOpenBinClick();
    void btnSendClick();
    void btnCancelUploadClick();

    void AddUpdateLogLine(const QString &text, bool isError);
    void AddUpdateNoteLine(const QString &text, bool highlighted);
    void ShowUpdateProgress(int percent);

private:
    void OnReset();
    // The lines the page opens with.
    void showIntro();
    // Only those lines are in the list: a new language shows them again.
    bool m_introOnly = false;

    TController &m_controller;
    QWidget *m_dialogParent;
};
