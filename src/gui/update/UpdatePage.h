#pragma once

#include "update/VersionCheck.h"

#include <QWidget>

#include <functional>
#include <memory>

class QLabel;
class QPlainTextEdit;
class QProgressBar;
class QPushButton;
class TTextRegistry;

// Starts the setup program: the shell's "open" on Windows, the desktop's
// handler for the file elsewhere.
class TShellSetupLauncher : public ISetupLauncher {
public:
    bool Run(const QString &path) override;
};

// The home page's program update offer (tabUpdateSuite): the versions, the
// release notes, "Atualizar Agora" (download and start the setup program)
// and "Atualizar Depois" (go on to the search for a controller).
class TUpdatePage : public QWidget {
    Q_OBJECT
public:
    TUpdatePage(TTextRegistry &texts, QWidget *parent = nullptr);

    TSetupDownload download;
    // Tests give their own; the shell's otherwise.
    std::unique_ptr<ISetupLauncher> launcher = std::make_unique<TShellSetupLauncher>();
    // The message box (the window's showMessageBox hook).
    std::function<void(const QString &message)> showMessageBox;

    // The url of the offered update; empty when none was offered.
    QString FDownloadUrl;

    QLabel *Text83 = nullptr;
    QLabel *lblVersion = nullptr;
    QPlainTextEdit *Memo1 = nullptr;
    QProgressBar *ProgressBar = nullptr;
    QPushButton *btnAuto = nullptr;
    QPushButton *btnPular = nullptr;

    // Fills the page from an offer made to a program of this version.
    void ShowOffer(const TUpdateOffer &offer, const QString &programVersion);
    void btnAutoClick();
    void btnPularClick();

signals:
    // "Atualizar Depois": the normal work begins.
    void postponed();
    // The setup program was started: the suite should end.
    void setupStarted();

private:
    void ShowVersionLine();

    QString m_programVersion;
    QString m_offeredVersion;
};
