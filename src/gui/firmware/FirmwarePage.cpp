/*
 * Shows the firmware update page: a log list, a total and a download progress bar, and four
 * buttons. An image comes from TFirmwareDownload or a local file, is loaded into a TFirmwareImage
 * and stored in transfer.image. btnSend asks through askFlash and, on agreement, StartSend starts
 * the transfer, whose signals feed the log, notes and progress. When the transfer finishes the
 * page holds its outcome, and NoteIdentified later reports the controller's restart. Open is meant
 * to run each time the page is shown; m_introOnly, m_holdOutcome and m_awaitRestart carry state
 * between these calls.
 */
#include "FirmwarePage.h"

#include "app/NeoDialog.h"
#include "app/TextRegistry.h"
#include "i18n/Translation.h"
#include "link/ControllerConnection.h"
#include "registers/Controller.h"
#include "widgets/NeoProgressBar.h"

#include <QFileInfo>
#include <QHBoxLayout>
#include <QPointer>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

TFirmwarePage::TFirmwarePage(TController &controller, TTextRegistry &texts, QWidget *dialogParent, QWidget *parent)
    : QWidget(parent), transfer(controller), m_controller(controller), m_dialogParent(dialogParent)
{
    setObjectName(QStringLiteral("firmwarePage"));
    auto *v = new QVBoxLayout(this);
    v->setContentsMargins(0, 0, 0, 0);

    ListBoxLog = new QListWidget(this);
    ListBoxLog->setObjectName(QStringLiteral("ListBoxLog"));
    ListBoxLog->setSelectionMode(QAbstractItemView::NoSelection);
    v->addWidget(ListBoxLog, 1);

    auto *bar = new QHBoxLayout;
    ProgressBar1 = new TNeoProgressBar(this);
    ProgressBar1->setObjectName(QStringLiteral("ProgressBar1"));
    ProgressBar1->setMinimumHeight(16);
    ProgressBar1->setMin(0);
    ProgressBar1->setMax(100);
    bar->addWidget(ProgressBar1, 1);
    LblPercent = new QLabel(this);
    LblPercent->setObjectName(QStringLiteral("LblPercent"));
    LblPercent->setMinimumWidth(48);
    bar->addWidget(LblPercent);
    v->addLayout(bar);
    // The download's own bar, shown only while an image arrives.
    NeoProgressBar2 = new TNeoProgressBar(this);
    NeoProgressBar2->setObjectName(QStringLiteral("NeoProgressBar2"));
    NeoProgressBar2->setMinimumHeight(8);
    NeoProgressBar2->setMin(0);
    NeoProgressBar2->setMax(100);
    // Shown by layOpenCloudClick and hidden again by either download outcome.
    NeoProgressBar2->hide();
    v->addWidget(NeoProgressBar2);

    auto *buttons = new QHBoxLayout;
    layOpenCloud = new QPushButton(this);
    layOpenCloud->setObjectName(QStringLiteral("layOpenCloud"));
    texts.text(layOpenCloud, TextoFixo("Baixar a última versão"));
    layOpenBin = new QPushButton(this);
    layOpenBin->setObjectName(QStringLiteral("layOpenBin"));
    texts.text(layOpenBin, TextoFixo("Abrir arquivo"));
    btnSend = new QPushButton(this);
    btnSend->setObjectName(QStringLiteral("btnSend"));
    texts.text(btnSend, TextoFixo("Enviar"));
    btnCancelUpload = new QPushButton(this);
    btnCancelUpload->setObjectName(QStringLiteral("btnCancelUpload"));
    texts.text(btnCancelUpload, TextoFixo("Cancelar"));
    for (QPushButton *b : {layOpenCloud, layOpenBin, btnSend, btnCancelUpload})
        buttons->addWidget(b);
    v->addLayout(buttons);
    // Sending stays off until an image has been loaded.
    btnSend->setEnabled(false);

    connect(layOpenCloud, &QPushButton::clicked, this, &TFirmwarePage::layOpenCloudClick);
    connect(layOpenBin, &QPushButton::clicked, this, &TFirmwarePage::layOpenBinClick);
    connect(&download, &TFirmwareDownload::downloadStarted, this,
            [this] { AddUpdateLogLine(Traduzir(QStringLiteral("Iniciando download do arquivo...")), false); });
    connect(&download, &TFirmwareDownload::progress, this, [this](int percent) { NeoProgressBar2->setValue(percent); });
    connect(&download, &TFirmwareDownload::succeeded, this, &TFirmwarePage::OnDownloaded);
    connect(&download, &TFirmwareDownload::failed, this, &TFirmwarePage::OnDownloadFailed);
    connect(btnSend, &QPushButton::clicked, this, &TFirmwarePage::btnSendClick);
    connect(btnCancelUpload, &QPushButton::clicked, this, &TFirmwarePage::btnCancelUploadClick);
    connect(&transfer, &TFirmwareTransfer::logLine, this, &TFirmwarePage::AddUpdateLogLine);
    connect(&transfer, &TFirmwareTransfer::noteLine, this, &TFirmwarePage::AddUpdateNoteLine);
    connect(&transfer, &TFirmwareTransfer::progress, this, &TFirmwarePage::ShowUpdateProgress);
    // An incompatible image cannot be sent: both sources open again and sending is turned off.
    connect(&transfer, &TFirmwareTransfer::incompatible, this, [this] {
        TNeoDialog::Show(m_dialogParent, QStringLiteral("Tessel Suite"),
                         Traduzir(QStringLiteral("Firmware incompatível com o hardware")));
        layOpenBin->setEnabled(true);
        layOpenCloud->setEnabled(true);
        btnSend->setEnabled(false);
    });
    connect(&controller.link(), &TControllerConnection::resetToDisconnected, this, &TFirmwarePage::OnReset);
    connect(&transfer, &TFirmwareTransfer::finished, this, &TFirmwarePage::OnFinished);
    // The default asks with a dialog whose first choice is "Enviar"; only choice 0 counts as yes.
    askFlash = [this](const QString &question, std::function<void(bool)> answer) {
        TNeoDialog::Ask(m_dialogParent, QStringLiteral("Tessel Suite"), question,
                        {Traduzir(QStringLiteral("Enviar")), Traduzir(QStringLiteral("Cancelar"))},
                        [answer](int choice) { answer(choice == 0); });
    };
    // On a language change the intro is rebuilt only if the list holds nothing else, so a log
    // already written is never wiped.
    texts.custom(this, TextoFixo("Opções de atualização"), [this](const QString &) {
        if (m_introOnly)
            showIntro();
    });
}

// Each Add call clears m_introOnly, so the flag is set only after the last line has been added.
void TFirmwarePage::showIntro()
{
    ListBoxLog->clear();
    AddUpdateNoteLine(Traduzir(QStringLiteral("Opções de atualização")), true);
    AddUpdateNoteLine(Traduzir(QStringLiteral("Última versão disponibilizada na SkyholdCloud.")), false);
    AddUpdateNoteLine(Traduzir(QStringLiteral("Arquivo localizado em seu computador.")), false);
    AddUpdateLogLine(QStringLiteral("******************************************************"), true);
    m_introOnly = true;
}

// Resets the page for a new visit: no image may be sent yet, no earlier outcome is held, any
// running download is aborted with its bar hidden, and both sources are offered.
void TFirmwarePage::Open()
{
    TControllerConnection &link = m_controller.link();
    link.lendo = false;
    btnSend->setEnabled(false);
    transfer.ConfigureFirmwarePort();
    m_holdOutcome = false;
    m_awaitRestart = false;
    showIntro();
    link.Update = true;
    download.Abort();
    NeoProgressBar2->setValue(0);
    NeoProgressBar2->hide();
    SetCloudButtonDimmed(false);
    layOpenCloud->setEnabled(true);
    layOpenBin->setEnabled(true);
}

void TFirmwarePage::SetCloudButtonDimmed(bool dimmed)
{
    // One request at a time. Dimmed by the style of a disabled button: a
    // graphics effect on a button in the window's scaled scene left it unpainted.
    layOpenCloud->setEnabled(!dimmed);
}

// Ignored while a download runs. The current image is marked as downloaded, and sending is turned
// off so an older image cannot be sent while the new one arrives.
void TFirmwarePage::layOpenCloudClick()
{
    if (download.busy())
        return;
    SetCloudButtonDimmed(true);
    AddUpdateLogLine(Traduzir(QStringLiteral("Conectando a SkyholdCloud...")), false);
    ShowUpdateProgress(0);
    NeoProgressBar2->setValue(0);
    NeoProgressBar2->show();
    transfer.image.FwrMult = TFirmwareImage::kDownloadMark;
    btnSend->setEnabled(false);
    download.Start(m_controller.device_id);
}

void TFirmwarePage::OnDownloaded(const QString &path)
{
    NeoProgressBar2->hide();
    SetCloudButtonDimmed(false);
    TFirmwareImage image;
    QString error;
    // On failure only the log reports it; sending stays off from the click that started the
    // download.
    if (!image.Load(path, &error)) {
        AddUpdateLogLine(Traduzir(QStringLiteral("Erro ao abrir arquivo de firmware: ")) + Traduzir(error), true);
        return;
    }
    // From the download service: the compatibility test is skipped.
    image.FwrMult = TFirmwareImage::kDownloadMark;
    // Replaces whatever image was chosen before.
    transfer.image = image;
    if (transfer.oldLoader())
        DescribeOldImage(image);
    AddUpdateNoteLine(Traduzir(QStringLiteral("Clique em ENVIAR para atualizar.")), true);
    ProgressBar1->setValue(0);
    LblPercent->clear();
    btnSend->setEnabled(true);
}

// Sending stays off, and the cloud button becomes usable again for another try.
void TFirmwarePage::OnDownloadFailed(const QString &message)
{
    AddUpdateLogLine(Traduzir(QStringLiteral("ERRO CRÍTICO: ")) + message, true);
    NeoProgressBar2->hide();
    SetCloudButtonDimmed(false);
}

// The signature is printed as eight upper-case hex digits, zero-padded: 0x1A2B shows as 00001A2B.
// The empty highlighted line closes the block.
void TFirmwarePage::DescribeOldImage(const TFirmwareImage &image)
{
    AddUpdateNoteLine(Traduzir(QStringLiteral("Firmware carregado na memória (")) + QString::number(image.filesize)
                          + QStringLiteral(" bytes)"),
                      false);
    AddUpdateNoteLine(Traduzir(QStringLiteral("Assinatura: 0x"))
                          + QStringLiteral("%1").arg(image.sigOld(), 8, 16, QLatin1Char('0')).toUpper(),
                      false);
    AddUpdateNoteLine(QString(), true);
}

void TFirmwarePage::layOpenBinClick()
{
    const QString path = askOpenPath ? askOpenPath(QStringLiteral("Arquivos binarios (.bin) (*.bin *.Bin *.BIN)"))
                                     : QString();
    // A cancel changes nothing, not even the current image.
    if (path.isEmpty())
        return;
    TFirmwareImage image;
    QString error;
    const bool old = transfer.oldLoader();
    // A file that fails to load leaves the previous image and btnSend as they were; only the
    // message depends on the loader kind.
    if (!image.Load(path, &error)) {
        AddUpdateLogLine(Traduzir(old ? QStringLiteral("Erro ao abrir arquivo OLD: ")
                                      : QStringLiteral("Erro ao selecionar arquivo: "))
                             + Traduzir(error),
                         true);
        return;
    }
    transfer.image = image;
    if (old) {
        DescribeOldImage(image);
    } else {
        AddUpdateNoteLine(Traduzir(QStringLiteral("Arquivo local selecionado.")), false);
    }
    AddUpdateNoteLine(Traduzir(QStringLiteral("Clique em ENVIAR para Atualizar.")), true);
    // Clears the bar and shows "0%".
    ShowUpdateProgress(0);
    btnSend->setEnabled(true);
}

void TFirmwarePage::btnSendClick()
{
    // Flashing replaces what the controller runs: say which controller and
    // which image, and go on only when the user agrees.
    const QString question = Traduzir(QStringLiteral("Gravar o firmware no controlador?")) + QStringLiteral("\n") +
                             m_controller.idLine + QStringLiteral("\n") +
                             QFileInfo(transfer.image.FFirmwarePath).fileName();
    // The answer may come after the page is gone; the QPointer then keeps the callback from
    // touching it. A no answer does nothing.
    QPointer<TFirmwarePage> self(this);
    askFlash(question, [self](bool go) {
        if (self && go)
            self->StartSend();
    });
}

void TFirmwarePage::StartSend()
{
    // Read before the transfer starts, because the cancel button's state depends on it.
    const bool old = transfer.oldLoader();
    if (transfer.btnSendClick() != TFirmwareStart::Started)
        return;
    if (!transfer.running())
        return; // ended at once (the port could not be opened)
    // Every way to change or restart the transfer is shut while it runs.
    btnSend->setEnabled(false);
    layOpenBin->setEnabled(false);
    // From here the page holds on to whatever comes of it.
    m_holdOutcome = true;
    layOpenCloud->setEnabled(false);
    // The old loader's dialogue is driven by the controller alone.
    btnCancelUpload->setEnabled(!old);
}

void TFirmwarePage::btnCancelUploadClick()
{
    transfer.btnCancelUploadClick();
}

void TFirmwarePage::AddUpdateLogLine(const QString &text, bool isError)
{
    // Any new line means the list is no longer just the intro. Errors show yellow, other lines
    // green, and the list scrolls to the newest.
    m_introOnly = false;
    auto *item = new QListWidgetItem(text, ListBoxLog);
    item->setForeground(isError ? QColor(Qt::yellow) : QColor(Qt::green));
    ListBoxLog->scrollToItem(item);
}

void TFirmwarePage::AddUpdateNoteLine(const QString &text, bool highlighted)
{
    m_introOnly = false;
    auto *item = new QListWidgetItem(text, ListBoxLog);
    item->setForeground(highlighted ? QColor(Qt::cyan) : QColor(Qt::white));
    ListBoxLog->scrollToItem(item);
}

void TFirmwarePage::ShowUpdateProgress(int percent)
{
    ProgressBar1->setValue(percent);
    // 42 shows as "42%".
    LblPercent->setText(QString::number(percent) + QLatin1Char('%'));
}

// Every outcome is held on the page, but only Done makes NoteIdentified expect a restart.
void TFirmwarePage::OnFinished(TFirmwareOutcome outcome)
{
    m_holdOutcome = true;
    m_awaitRestart = outcome == TFirmwareOutcome::Done;
    if (m_controller.link().orvaneFound) {
        // Refused or unanswered before the port was handed over: the link
        // is still up and the user may try again.
        AddUpdateNoteLine(Traduzir(QStringLiteral("O controlador não entrou no modo de atualização; nada foi gravado.")),
                          true);
        layOpenBin->setEnabled(true);
        // Sending returns only if an image path is still set.
        btnSend->setEnabled(!transfer.image.FFirmwarePath.isEmpty());
        btnCancelUpload->setEnabled(true);
    }
}

// Only a held outcome is reported. The restart line appears once per Done, since the flag is
// cleared here; loading a local file is offered again either way.
void TFirmwarePage::NoteIdentified(const QString &idLine)
{
    if (!m_holdOutcome)
        return;
    if (m_awaitRestart) {
        m_awaitRestart = false;
        AddUpdateNoteLine(Traduzir(QStringLiteral("Controlador reiniciado: ")) + idLine, true);
    }
    layOpenBin->setEnabled(true);
}

// Clears the total progress and makes cancelling possible again after the link falls back to
// disconnected.
void TFirmwarePage::OnReset()
{
    ProgressBar1->setValue(0);
    LblPercent->clear();
    btnCancelUpload->setEnabled(true);
}
