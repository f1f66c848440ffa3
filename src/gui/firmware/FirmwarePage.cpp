#include "FirmwarePage.h"

#include "app/NeoDialog.h"
#include "app/TextRegistry.h"
#include "i18n/Translation.h"
#include "link/ControllerConnection.h"
#include "registers/Controller.h"
#include "widgets/NeoProgressBar.h"

#include <QHBoxLayout>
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

    auto *buttons = new QHBoxLayout;
    layOpenBin = new QPushButton(this);
    layOpenBin->setObjectName(QStringLiteral("layOpenBin"));
    texts.text(layOpenBin, TextoFixo("Abrir arquivo"));
    btnSend = new QPushButton(this);
    btnSend->setObjectName(QStringLiteral("btnSend"));
    texts.text(btnSend, TextoFixo("Enviar"));
    btnCancelUpload = new QPushButton(this);
    btnCancelUpload->setObjectName(QStringLiteral("btnCancelUpload"));
    texts.text(btnCancelUpload, TextoFixo("Cancelar"));
    for (QPushButton *b : {layOpenBin, btnSend, btnCancelUpload})
        buttons->addWidget(b);
    v->addLayout(buttons);
    btnSend->setEnabled(false);

    connect(layOpenBin, &QPushButton::clicked, this, &TFirmwarePage::layOpenBinClick);
    connect(btnSend, &QPushButton::clicked, this, &TFirmwarePage::btnSendClick);
    connect(btnCancelUpload, &QPushButton::clicked, this, &TFirmwarePage::btnCancelUploadClick);
    connect(&transfer, &TFirmwareTransfer::logLine, this, &TFirmwarePage::AddUpdateLogLine);
    connect(&transfer, &TFirmwareTransfer::noteLine, this, &TFirmwarePage::AddUpdateNoteLine);
    connect(&transfer, &TFirmwareTransfer::progress, this, &TFirmwarePage::ShowUpdateProgress);
    connect(&transfer, &TFirmwareTransfer::incompatible, this, [this] {
        TNeoDialog::Show(m_dialogParent, QStringLiteral("Tessel Suite"),
                         Traduzir(QStringLiteral("Firmware incompatível com o hardware")));
        layOpenBin->setEnabled(true);
        btnSend->setEnabled(false);
    });
    connect(&controller.link(), &TControllerConnection::resetToDisconnected, this, &TFirmwarePage::OnReset);
    texts.custom(this, TextoFixo("Opções de atualização"), [this](const QString &) {
        if (m_introOnly)
            showIntro();
    });
}

void TFirmwarePage::showIntro()
{
    ListBoxLog->clear();
    AddUpdateNoteLine(Traduzir(QStringLiteral("Opções de atualização")), true);
    AddUpdateNoteLine(Traduzir(QStringLiteral("Arquivo localizado em seu computador.")), false);
    AddUpdateLogLine(QStringLiteral("******************************************************"), true);
    m_introOnly = true;
}

void TFirmwarePage::Open()
{
    TControllerConnection &link = m_controller.link();
    link.lendo = false;
    btnSend->setEnabled(false);
    transfer.ConfigureFirmwarePort();
    showIntro();
    link.Update = true;
    layOpenBin->setEnabled(true);
}

void TFirmwarePage::layOpenBinClick()
{
    const QString path = askOpenPath ? askOpenPath(QStringLiteral("Arquivos binarios (.bin) (*.bin *.Bin *.BIN)"))
                                     : QString();
    if (path.isEmpty())
        return;
    TFirmwareImage image;
    QString error;
    const bool old = transfer.oldLoader();
    if (!image.Load(path, &error)) {
        AddUpdateLogLine(Traduzir(old ? QStringLiteral("Erro ao abrir arquivo OLD: ")
                                      : QStringLiteral("Erro ao selecionar arquivo: "))
                             + Traduzir(error),
                         true);
        return;
    }
    transfer.image = image;
    if (old) {
        AddUpdateNoteLine(Traduzir(QStringLiteral("Firmware carregado na memória (")) + QString::number(image.filesize)
                              + QStringLiteral(" bytes)"),
                          false);
        AddUpdateNoteLine(Traduzir(QStringLiteral("Assinatura: 0x"))
                              + QStringLiteral("%1").arg(image.sigOld(), 8, 16, QLatin1Char('0')).toUpper(),
                          false);
        AddUpdateNoteLine(QString(), true);
    } else {
        AddUpdateNoteLine(Traduzir(QStringLiteral("Arquivo local selecionado.")), false);
    }
    AddUpdateNoteLine(Traduzir(QStringLiteral("Clique em ENVIAR para Atualizar.")), true);
    ShowUpdateProgress(0);
    btnSend->setEnabled(true);
}

void TFirmwarePage::btnSendClick()
{
    const bool old = transfer.oldLoader();
    if (transfer.btnSendClick() != TFirmwareStart::Started)
        return;
    if (!transfer.running())
        return; // ended at once (the port could not be opened)
    btnSend->setEnabled(false);
    layOpenBin->setEnabled(false);
    // The old loader's dialogue is driven by the controller alone.
    btnCancelUpload->setEnabled(!old);
}

void TFirmwarePage::btnCancelUploadClick()
{
    transfer.btnCancelUploadClick();
}

void TFirmwarePage::AddUpdateLogLine(const QString &text, bool isError)
{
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
    LblPercent->setText(QString::number(percent) + QLatin1Char('%'));
}

void TFirmwarePage::OnReset()
{
    ProgressBar1->setValue(0);
    LblPercent->clear();
    btnCancelUpload->setEnabled(true);
}
