/*
 * Shows an offer to update the program and, on request, downloads its setup and starts it.
 * ShowOffer stores the download address and both versions and resets the page, so the buttons only
 * do anything after it has run. The "now" button starts `download` and shows its progress. The
 * download's succeeded or failed signal enables both buttons again, then either hands the file to
 * `launcher` or reports through `showMessageBox`. The version line is rebuilt from the stored
 * versions both by ShowOffer and after each language change.
 */
#include "update/UpdatePage.h"

#include "app/TextRegistry.h"
#include "i18n/Translation.h"

#include <QDesktopServices>
#include <QDir>
#include <QHBoxLayout>
#include <QLabel>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QUrl>
#include <QVBoxLayout>

#ifdef Q_OS_WIN
#include <windows.h>
#include <shellapi.h>
#endif

bool TShellSetupLauncher::Run(const QString &path)
{
#ifdef Q_OS_WIN
    const std::wstring file = QDir::toNativeSeparators(path).toStdWString();
    // ShellExecuteW returns an HINSTANCE that only carries a status code, so it is read as an
    // integer.
    const auto result = reinterpret_cast<INT_PTR>(
        ShellExecuteW(nullptr, L"open", file.c_str(), nullptr, nullptr, SW_SHOWNORMAL));
    // Results of 32 or below are error codes, so only a larger value counts as started.
    return result > 32;
#else
    return QDesktopServices::openUrl(QUrl::fromLocalFile(path));
#endif
}

TUpdatePage::TUpdatePage(TTextRegistry &texts, QWidget *parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("tabUpdateSuite"));
    auto *v = new QVBoxLayout(this);

    Text83 = new QLabel(this);
    Text83->setObjectName(QStringLiteral("Text83"));
    Text83->setAlignment(Qt::AlignCenter);
    texts.text(Text83, TextoFixo("Há uma nova versão disponível"));
    v->addWidget(Text83);

    lblVersion = new QLabel(this);
    lblVersion->setObjectName(QStringLiteral("lblVersion"));
    lblVersion->setAlignment(Qt::AlignCenter);
    // The line is rebuilt in the language in use whenever the language changes.
    texts.custom(lblVersion, TextoFixo("Versão atual: "), [this](const QString &) { ShowVersionLine(); });
    v->addWidget(lblVersion);

    Memo1 = new QPlainTextEdit(this);
    Memo1->setObjectName(QStringLiteral("Memo1"));
    Memo1->setReadOnly(true);
    v->addWidget(Memo1, 1);

    ProgressBar = new QProgressBar(this);
    ProgressBar->setObjectName(QStringLiteral("ProgressBar"));
    // The download's progress signal is connected straight to setValue below, so its values are
    // taken against this 0 to 100 range.
    ProgressBar->setRange(0, 100);
    ProgressBar->hide();
    v->addWidget(ProgressBar);

    auto *buttons = new QHBoxLayout;
    btnAuto = new QPushButton(this);
    btnAuto->setObjectName(QStringLiteral("btnAuto"));
    texts.text(btnAuto, TextoFixo("Atualizar Agora"));
    btnPular = new QPushButton(this);
    btnPular->setObjectName(QStringLiteral("btnPular"));
    texts.text(btnPular, TextoFixo("Atualizar Depois"));
    buttons->addStretch(1);
    buttons->addWidget(btnAuto);
    buttons->addWidget(btnPular);
    buttons->addStretch(1);
    v->addLayout(buttons);

    connect(btnAuto, &QPushButton::clicked, this, &TUpdatePage::btnAutoClick);
    connect(btnPular, &QPushButton::clicked, this, &TUpdatePage::btnPularClick);
    connect(&download, &TSetupDownload::progress, ProgressBar, &QProgressBar::setValue);
    connect(&download, &TSetupDownload::succeeded, this, [this](const QString &path) {
        // The buttons come back before launching, so a missing or failing launcher leaves the user
        // free to retry or postpone.
        btnAuto->setEnabled(true);
        btnPular->setEnabled(true);
        if (launcher && launcher->Run(path)) {
            emit setupStarted();
            return;
        }
        // Nothing could start it here: say where it is, and stay on the offer.
        if (showMessageBox)
            showMessageBox(QDir::toNativeSeparators(path));
    });
    connect(&download, &TSetupDownload::failed, this, [this](const QString &error) {
        btnAuto->setEnabled(true);
        btnPular->setEnabled(true);
        if (showMessageBox)
            showMessageBox(Traduzir(QStringLiteral("Erro no download: ")) + error);
    });
}

// Each new offer resets the page: a progress bar left from an earlier download is hidden and both
// buttons are usable again.
void TUpdatePage::ShowOffer(const TUpdateOffer &offer, const QString &programVersion)
{
    FDownloadUrl = offer.url;
    m_programVersion = programVersion;
    m_offeredVersion = offer.version;
    ShowVersionLine();
    Memo1->setPlainText(offer.info);
    ProgressBar->hide();
    btnAuto->setEnabled(true);
    btnPular->setEnabled(true);
}

void TUpdatePage::ShowVersionLine()
{
    // The language callback can run before any offer arrives; with no offered version, the line is
    // left empty rather than showing half a text.
    if (m_offeredVersion.isEmpty()) {
        lblVersion->clear();
        return;
    }
    lblVersion->setText(Traduzir(QStringLiteral("Versão atual: ")) + m_programVersion + QStringLiteral(" / ")
                        + Traduzir(QStringLiteral("Versão disponível: ")) + m_offeredVersion);
}

void TUpdatePage::btnAutoClick()
{
    // Without a URL no offer has been shown, and a running download must not be started a second
    // time.
    if (FDownloadUrl.isEmpty() || download.busy())
        return;
    ProgressBar->setValue(0);
    ProgressBar->show();
    // One download at a time; postponing stays possible only once it ends.
    btnAuto->setEnabled(false);
    btnPular->setEnabled(false);
    download.start(FDownloadUrl);
}

void TUpdatePage::btnPularClick()
{
    // While a download runs, postponing is refused even if this slot is reached without the
    // disabled button.
    if (download.busy())
        return;
    emit postponed();
}
