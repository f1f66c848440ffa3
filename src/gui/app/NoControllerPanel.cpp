/*
 * Shows the ports that a discovery pass probed, one row each with the reason it gave, plus a hint
 * and a button that sends the selected port on through portChosen. ShowProbes stores the probes
 * and refresh rebuilds the list from them, so row i always stands for m_probes[i]. The same
 * refresh also runs when the texts are made again for the language.
 */
#include "NoControllerPanel.h"

#include "app/TextRegistry.h"
#include "i18n/Translation.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

namespace {
// Passes a UTF-8 key through Traduzir; all the reason and hint texts below go through here.
QString T(const char *key)
{
    return Traduzir(QString::fromUtf8(key));
}
} // namespace

TNoControllerPanel::TNoControllerPanel(TTextRegistry &texts, QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("noController"));
    setAttribute(Qt::WA_StyledBackground);
    auto *col = new QVBoxLayout(this);
    col->setContentsMargins(28, 18, 28, 18);
    col->setSpacing(10);
    title = new QLabel(this);
    title->setObjectName(QStringLiteral("pageTitle"));
    texts.text(title, TextoFixo("Nenhum controlador encontrado."));
    col->addWidget(title);
    auto *portsCaption = new QLabel(this);
    texts.text(portsCaption, TextoFixo("Portas verificadas (escolha uma para tentar):"));
    col->addWidget(portsCaption);
    ports = new QListWidget(this);
    ports->setObjectName(QStringLiteral("lstPorts"));
    ports->setMinimumHeight(110);
    col->addWidget(ports, 1);
    hint = new QLabel(this);
    hint->setObjectName(QStringLiteral("lblPortHint"));
    hint->setWordWrap(true);
    col->addWidget(hint);
    // The row holds a stretch before the button so the button sits at the right; it is kept as a
    // public member so other buttons can be added to it.
    buttons = new QHBoxLayout;
    buttons->addStretch(1);
    btnTryPort = new QPushButton(this);
    btnTryPort->setObjectName(QStringLiteral("btnTryPort"));
    texts.text(btnTryPort, TextoFixo("Tentar esta porta"));
    // Stays disabled until a row is selected, since there is no port to try yet.
    btnTryPort->setEnabled(false);
    buttons->addWidget(btnTryPort);
    col->addLayout(buttons);

    // Row -1, which the list reports when it is cleared or empty, disables the button.
    connect(ports, &QListWidget::currentRowChanged, this,
            [this](int row) { btnTryPort->setEnabled(row >= 0 && row < m_probes.size()); });
    // Shared by the button and by activating an item, so both paths check that the row still has a
    // probe before emitting.
    const auto choose = [this] {
        const int row = ports->currentRow();
        if (row >= 0 && row < m_probes.size())
            emit portChosen(m_probes[row].port);
    };
    connect(btnTryPort, &QPushButton::clicked, this, choose);
    connect(ports, &QListWidget::itemActivated, this, choose);
    // The list and the hint are made of translated pieces: made again with the language.
    texts.custom(this, TextoFixo("Nenhum controlador encontrado."), [this](const QString &) { refresh(); });
}

void TNoControllerPanel::ShowProbes(const QList<PortProbe> &probes)
{
    m_probes = probes;
    refresh();
}

QString TNoControllerPanel::ReasonText(const PortProbe &probe)
{
    switch (probe.outcome) {
    case PortProbeOutcome::Answered:
        return T(TextoFixo("O controlador respondeu"));
    case PortProbeOutcome::NoAnswer:
        return T(TextoFixo("Sem resposta: nenhum controlador nesta porta"));
    case PortProbeOutcome::Busy:
        return T(TextoFixo("Porta em uso por outro programa"));
    case PortProbeOutcome::NoPermission:
        return T(TextoFixo("Sem permissão para abrir a porta"));
    case PortProbeOutcome::Missing:
        return T(TextoFixo("Porta não encontrada (desconectada?)"));
    case PortProbeOutcome::Error:
        break;
    }
    // Error, and any outcome not listed above, ends here; a non-empty detail is appended after ":
    // ", otherwise only the generic sentence is returned.
    return probe.detail.isEmpty() ? T(TextoFixo("Erro ao abrir a porta")) : T(TextoFixo("Erro ao abrir a porta")) + QStringLiteral(": ") + probe.detail;
}

QString TNoControllerPanel::HintText(const QList<PortProbe> &probes)
{
    // With no probes at all the hint starts by saying no serial port was found, followed by a
    // space before the usual check sentence.
    QString hint = probes.isEmpty() ? T(TextoFixo("Nenhuma porta serial encontrada.")) + QLatin1Char(' ') : QString();
    hint += T(TextoFixo("Verifique se o controlador está ligado, o cabo USB conectado e o driver da porta serial instalado."));
#ifdef Q_OS_LINUX
    // The dialout line is added only once, after a newline, however many ports refused for
    // permission.
    for (const PortProbe &p : probes) {
        if (p.outcome == PortProbeOutcome::NoPermission) {
            hint += QLatin1Char('\n') +
                    T(TextoFixo("Sem permissão: adicione seu usuário ao grupo dialout (sudo usermod -aG dialout $USER) e entre de novo na sessão."));
            break;
        }
    }
#endif
    return hint;
}

void TNoControllerPanel::refresh()
{
    // The selection is saved before clear(), which resets it, so it can be restored after the
    // rebuild.
    const int row = ports->currentRow();
    ports->clear();
    for (const PortProbe &p : m_probes)
        ports->addItem(p.port + QStringLiteral("  —  ") + ReasonText(p));
    // The old row is put back only if it still exists; with fewer probes than before, the list is
    // left with no selection.
    if (row >= 0 && row < ports->count())
        ports->setCurrentRow(row);
    // Set explicitly because the row may not have been restored at all.
    btnTryPort->setEnabled(ports->currentRow() >= 0);
    hint->setText(HintText(m_probes));
}
