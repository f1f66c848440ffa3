/*
 * Shows a list of differences as a modal overlay drawn over its parent window: a dimmed background
 * with a centred box holding a summary, a four-column table and four buttons. The overlay follows
 * the parent's size through an event filter and swallows keys, clicks and wheel turns. The save
 * buttons write the list through catalogue::WriteChangeList, and Cancel, Escape or proceed all end
 * in finish(), which reports once and deletes the dialog.
 */
#include "ChangesDialog.h"

#include "app/NeoDialog.h"
#include "app/Note.h"
#include "app/SuiteDialogs.h"
#include "i18n/Translation.h"
#include "logs/LogExport.h"

#include <QFileInfo>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace {

QString T(const char *key)
{
    return Traduzir(QString::fromUtf8(key));
}

// An alpha of 153 out of 255 dims the window to about 60% black.
const QColor kOverlayColour(0, 0, 0, 153);

// The message dialogs' box, with the file dialogs' table and buttons.
QString BoxStyle()
{
    return DialogStyleSheet() + QStringLiteral(R"(
#changesBox { background: #1A1D26; border: 1px solid #2D323E; border-radius: 10px; }
#changesTitle { color: #FFFFFF; font-size: 16pt; font-weight: bold; }
#changesSummary { color: #C0C0C0; font-size: 11pt; }
#changesTable { font-size: 11pt; }
QPushButton#changesSecondary { background: #1E2025; color: #E6E6E6; border: 1px solid #2D323E; }
QPushButton#changesSecondary:focus { border: 1px solid #00FFFF; }
)");
}

} // namespace

TChangesDialog *TChangesDialog::Show(QWidget *parent, const QString &title, const catalogue::TChangeList &list,
                                     const QString &newHeading, const QString &proceedText,
                                     std::function<void(bool)> onClose)
{
    auto *dialog = new TChangesDialog(parent, title, list, newHeading, proceedText, std::move(onClose));
    // The overlay covers the parent's whole area, so every part of the window is dimmed and
    // blocked.
    dialog->setGeometry(QRect(QPoint(0, 0), parent->size()));
    dialog->show();
    dialog->raise();
    // Keyboard focus starts on the proceed button rather than on Cancel.
    dialog->m_proceed->setFocus(Qt::OtherFocusReason);
    return dialog;
}

TChangesDialog::TChangesDialog(QWidget *parent, const QString &title, const catalogue::TChangeList &list,
                               const QString &newHeading, const QString &proceedText, std::function<void(bool)> onClose)
    : QWidget(parent), m_list(list), m_onClose(std::move(onClose))
{
    setObjectName(QStringLiteral("TChangesDialog"));
    // Mouse events are kept from passing through to the window underneath.
    setAttribute(Qt::WA_NoMousePropagation);
    setFocusPolicy(Qt::StrongFocus);
    setStyleSheet(BoxStyle());

    m_box = new QWidget(this);
    m_box->setObjectName(QStringLiteral("changesBox"));
    m_box->setAttribute(Qt::WA_StyledBackground);
    m_box->resize(kBoxWidth, kBoxHeight);
    auto *col = new QVBoxLayout(m_box);
    col->setContentsMargins(20, 14, 20, 16);
    col->setSpacing(8);

    auto *heading = new QLabel(title, m_box);
    heading->setObjectName(QStringLiteral("changesTitle"));
    heading->setAlignment(Qt::AlignCenter);
    col->addWidget(heading);

    // Only the file name of the source is shown, and the source part is left out when the source
    // is empty.
    QStringList summary{T("Controlador: ") + list.controller};
    if (!list.source.isEmpty())
        summary << T("Origem: ") + QFileInfo(list.source).fileName();
    summary << T("Diferenças: ") + QString::number(list.rows.size());
    auto *about = new QLabel(summary.join(QStringLiteral("    ")), m_box);
    about->setObjectName(QStringLiteral("changesSummary"));
    about->setAlignment(Qt::AlignCenter);
    about->setWordWrap(true);
    col->addWidget(about);

    m_table = new QTreeWidget(m_box);
    m_table->setObjectName(QStringLiteral("changesTable"));
    m_table->setRootIsDecorated(false);
    m_table->setAlternatingRowColors(true);
    m_table->setSelectionMode(QAbstractItemView::NoSelection);
    m_table->setFocusPolicy(Qt::NoFocus);
    m_table->setWordWrap(true);
    m_table->setHeaderLabels({T("Página"), T("Parâmetro"), T("No controlador"), newHeading});
    for (const catalogue::TDifference &d : list.rows) {
        auto *item = new QTreeWidgetItem(m_table, {d.page, d.title, d.a, d.b});
        // Each cell's full text is also its tooltip, for values cut short by the column width.
        for (int c = 0; c < 4; ++c)
            item->setToolTip(c, item->text(c));
    }
    QHeaderView *head = m_table->header();
    // Only the title column stretches with the box; the other three keep their set widths unless
    // the user drags them.
    head->setStretchLastSection(false);
    head->setSectionResizeMode(0, QHeaderView::Interactive);
    head->setSectionResizeMode(1, QHeaderView::Stretch);
    head->setSectionResizeMode(2, QHeaderView::Interactive);
    head->setSectionResizeMode(3, QHeaderView::Interactive);
    m_table->setColumnWidth(0, 250);
    m_table->setColumnWidth(2, 170);
    m_table->setColumnWidth(3, 170);
    col->addWidget(m_table, 1);

    auto *buttons = new QHBoxLayout;
    buttons->setSpacing(10);
    m_saveText = new QPushButton(T("Salvar texto"), m_box);
    m_saveCsv = new QPushButton(T("Salvar CSV"), m_box);
    m_cancel = new QPushButton(T("Cancelar"), m_box);
    m_proceed = new QPushButton(proceedText, m_box);
    for (QPushButton *b : {m_saveText, m_saveCsv, m_cancel})
        b->setObjectName(QStringLiteral("changesSecondary"));
    m_proceed->setObjectName(QStringLiteral("changesProceed"));
    buttons->addWidget(m_saveText);
    buttons->addWidget(m_saveCsv);
    buttons->addStretch(1);
    buttons->addWidget(m_cancel);
    buttons->addWidget(m_proceed);
    col->addLayout(buttons);

    connect(m_saveText, &QPushButton::clicked, this, [this] { SaveList(false); });
    connect(m_saveCsv, &QPushButton::clicked, this, [this] { SaveList(true); });
    connect(m_cancel, &QPushButton::clicked, this, [this] { finish(false); });
    connect(m_proceed, &QPushButton::clicked, this, [this] { finish(true); });
    // The parent's resize events reach eventFilter, which keeps the overlay matched to the parent.
    parent->installEventFilter(this);
}

void TChangesDialog::SaveList(bool csv)
{
    const char *filter = csv ? logexport::kCsvFilter : logexport::kTextFilter;
    const QString extension = QString::fromLatin1(csv ? logexport::kCsvExtension : logexport::kTextExtension);
    // With no askSavePath set, the path is empty and nothing is saved.
    QString path = askSavePath ? askSavePath(Traduzir(QString::fromUtf8(filter)), extension) : QString();
    if (path.isEmpty())
        return;
    path = WithDefaultExtension(path, extension);
    QString error;
    // A failure is told in a message dialog over the parent; a success is told in a short note
    // naming the file.
    if (!catalogue::WriteChangeList(m_list, path, csv, &error)) {
        TNeoDialog::Show(parentWidget(), QStringLiteral("Tessel Suite"),
                         T("Erro ao salvar arquivo") + QStringLiteral("\n") + error);
        return;
    }
    TNote::Show(parentWidget(), T("Lista salva em ") + QFileInfo(path).fileName());
}

void TChangesDialog::finish(bool proceed)
{
    // m_closing makes a second call, such as a click arriving before deleteLater runs, do nothing.
    if (m_closing)
        return;
    m_closing = true;
    hide();
    // Taking the callback out first means it runs at most once, and it may open another dialog
    // because this one is already hidden.
    const auto onClose = std::exchange(m_onClose, nullptr);
    if (onClose)
        onClose(proceed);
    // Deleted later rather than at once, so the click handler that called this returns on a live
    // object.
    deleteLater();
}

void TChangesDialog::layoutBox()
{
    // Centred in the overlay: a 1280 by 800 parent puts the 920 by 560 box at (180, 120).
    m_box->move((width() - m_box->width()) / 2, (height() - m_box->height()) / 2);
}

void TChangesDialog::resizeEvent(QResizeEvent *e)
{
    QWidget::resizeEvent(e);
    layoutBox();
}

void TChangesDialog::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.fillRect(rect(), kOverlayColour);
}

void TChangesDialog::keyPressEvent(QKeyEvent *e)
{
    if (e->key() == Qt::Key_Escape)
        finish(false);
    // Every key is accepted, so no shortcut reaches the window while the list is open.
    e->accept();
}

void TChangesDialog::mousePressEvent(QMouseEvent *e)
{
    // Clicks on the dimmed area are swallowed and do not close the dialog.
    e->accept();
}

void TChangesDialog::wheelEvent(QWheelEvent *e)
{
    e->accept();
}

bool TChangesDialog::eventFilter(QObject *watched, QEvent *e)
{
    // Keeps covering the parent whenever the parent is resized.
    if (watched == parentWidget() && e->type() == QEvent::Resize)
        setGeometry(QRect(QPoint(0, 0), parentWidget()->size()));
    return QWidget::eventFilter(watched, e);
}
