/*
 * Builds the fault-and-warning log page and the event log page, and a snapshot panel that floats
 * over the fault page. TLogReader drives them through signals. When a pass starts, that log's list
 * is cleared and its export buttons are disabled. Each entryAdded signal appends one coloured
 * line, passComplete turns the buttons back on, and snapshotRead fills the panel and shows it. The
 * tree entries wf and eventos start a pass and switch the stacked widget. Clicking a red fault
 * line asks the reader for that fault's snapshot. The two exports write m_reader.LogEntries
 * through the askSavePath and showMessageBox hooks, which can be replaced.
 */
#include "LogPage.h"

#include "app/SuiteDialogs.h"
#include "app/TextRegistry.h"
#include "i18n/Translation.h"
#include "link/ControllerConnection.h"
#include "logs/LogExport.h"
#include "logs/NotificationPage.h"
#include "pages/Pages.h"
#include "pages/ParameterScreen.h"
#include "registers/Controller.h"
#include "widgets/NeoProgressBar.h"

#include <QDateTime>
#include <QEvent>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QStackedWidget>
#include <QVBoxLayout>

namespace {

// Applied only to recDetail. Its rules select by object name (recDetail, Rectangle40/41, xlRect,
// snapTitle, lblFailMessage) and by the "role" property that Label sets, so renaming any of these
// objects or roles drops its styling.
const char *const kPanelStyle =
    "QFrame#recDetail { background: qlineargradient(x1:0, y1:0, x2:0, y2:1, stop:0 #1E2025, stop:1 #16171B);"
    " border: 1px solid #2D323E; border-radius: 12px; }"
    "QFrame#Rectangle40, QFrame#Rectangle41, QFrame#xlRect { background: #0E0E10; border: 1px solid #232429;"
    " border-radius: 8px; }"
    "QLabel#snapTitle { color: #FFFFFF; font-size: 17px; font-weight: bold; }"
    "QLabel#lblFailMessage { color: #FF0000; font-size: 14px; font-family: \"DejaVu Sans Mono\", monospace; }"
    "QLabel[role=\"blockHead\"] { color: #00FFFF; font-size: 15px; font-weight: bold; }"
    "QLabel[role=\"snapCaption\"] { color: #BFC3CC; font-size: 13px; }"
    "QLabel[role=\"snapValue\"] { color: #FFFFFF; font-size: 15px; font-weight: bold; }"
    "QLabel[role=\"snapUnit\"] { color: #8A8F99; font-size: 13px; }";

// Set on each log list by makePage, which gives every line a fixed height and a monospaced font.
const char *const kListStyle =
    "QListWidget { background: #0E0E10; border: 1px solid #232429; border-radius: 6px;"
    " font-family: \"DejaVu Sans Mono\", \"Lucida Console\", monospace; font-size: 14px; padding: 4px; }"
    "QListWidget::item { height: 24px; }"
    "QListWidget::item:hover { background: #1C1D21; }"
    "QListWidget::item:selected { background: #15393D; }";

// Creates a label owned by parent and tags it with the "role" dynamic property that the style
// sheets select on. The default empty text suits labels whose text is set later.
QLabel *Label(QWidget *parent, const char *role, const QString &text = {})
{
    auto *l = new QLabel(text, parent);
    l->setProperty("role", QLatin1String(role));
    return l;
}

// The caption is a text key handed to the text registry, so it follows the language. The unit is
// shown as written through fromUtf8, so a unit such as °C must stay UTF-8.
struct TEngineRow {
    const char *caption;
    const char *unit;
};
// Speed, temperature, level, pressure, as the engine block shows them.
const TEngineRow kEngineRows[4] = {
    {TextoFixo("Velocidade (Rpm)"), "rpm"},
    {TextoFixo("Temperatura da Água"), "°C"},
    {TextoFixo("Nível de Combustível"), "%"},
    {TextoFixo("Pressão do Óleo"), "bar"},
};

} // namespace

// The page object is owned by TabLogWF (see the constructor), so the builder lambdas can hold a
// raw pointer for the page's life. The "wf" and "eventos" builders start a read of their log when
// their tree entry is chosen. The notification page is registered here too, so one call sets up
// all three pages.
void RegisterLogPages(TParameterScreen &screen, TController &controller)
{
    auto *page = new TLogPage(screen, controller);
    screen.setBuilder(QStringLiteral("wf"), [page] { page->wfClick(); });
    screen.setBuilder(QStringLiteral("eventos"), [page] { page->eventosClick(); });
    RegisterNotificationPage(screen, controller);
}

// Finds the TLogPage through the static page "TabLogWF", because the constructor makes the object
// a direct child of that page. Returns nullptr when RegisterLogPages has not run for this screen.
TLogPage *TLogPage::of(const TParameterScreen &screen)
{
    QWidget *wf = screen.staticPages.value(QStringLiteral("TabLogWF"));
    return wf ? wf->findChild<TLogPage *>(QString(), Qt::FindDirectChildrenOnly) : nullptr;
}

// m_reader is bound to *controller.logs, so that reader must exist before the page is built and
// must outlive it.
TLogPage::TLogPage(TParameterScreen &screen, TController &controller)
    : QObject(nullptr), m_screen(screen), m_controller(controller), m_reader(*controller.logs)
{
    // Only the fault page gets the hint label, through &txtFailClick. The event page passes
    // nullptr, so txtFailClick is only ever set from this call.
    TabLogWF = makePage(QStringLiteral("TabLogWF"), TextoFixo("Log de Falhas e Avisos"), ListBoxWF,
                        btnExportExcel, btnExportPDF, &txtFailClick);
    tabLogEvent = makePage(QStringLiteral("tabLogEvent"), TextoFixo("Log de Eventos"), ListBoxEvent, btnEvExcel,
                           btnEvPdf, nullptr);
    // The object starts with no parent and is moved under TabLogWF once that page exists. This is
    // what lets of() find it and what deletes it with the page.
    setParent(TabLogWF); // lives and dies with the page
    btnExportExcel->setObjectName(QStringLiteral("btnExportExcel"));
    btnExportPDF->setObjectName(QStringLiteral("btnExportPDF"));
    btnEvExcel->setObjectName(QStringLiteral("btnEvExcel"));
    btnEvPdf->setObjectName(QStringLiteral("btnEvPdf"));
    ListBoxWF->setObjectName(QStringLiteral("ListBoxWF"));
    ListBoxEvent->setObjectName(QStringLiteral("ListBoxEvent"));
    // Must run after makePage, because recDetail is created as a child of TabLogWF.
    buildSnapshotPanel();

    // A new pass empties the list of that kind and disables its exports, so a log that is only
    // partly read cannot be exported. passComplete enables them again.
    connect(&m_reader, &TLogReader::passStarted, this, [this](TLogKind kind) {
        listFor(kind)->clear();
        setExportEnabled(kind, false);
    });
    connect(&m_reader, &TLogReader::entryAdded, this, &TLogPage::onEntryAdded);
    connect(&m_reader, &TLogReader::passComplete, this, [this](TLogKind kind) { setExportEnabled(kind, true); });
    connect(&m_reader, &TLogReader::snapshotRead, this, &TLogPage::ShowFaultSnapshot);
    // When the link drops back to disconnected, the panel is hidden so that a snapshot from a lost
    // connection does not stay on screen.
    connect(&controller.link(), &TControllerConnection::resetToDisconnected, this, [this] { recDetail->hide(); });
    // Both lists share one click handler. LogItemClick itself ignores every line except red lines
    // in the fault list.
    for (QListWidget *list : {ListBoxWF, ListBoxEvent})
        connect(list, &QListWidget::itemClicked, this, &TLogPage::LogItemClick);

    // Each handler is shared by both pages. The handler picks the log from m_reader.warnFails, not
    // from which page's button was pressed.
    for (QPushButton *b : {btnExportExcel, btnEvExcel})
        connect(b, &QPushButton::clicked, this, &TLogPage::btnExportExcelClick);
    for (QPushButton *b : {btnExportPDF, btnEvPdf})
        connect(b, &QPushButton::clicked, this, &TLogPage::btnExportPDFClick);
    // The default save hook builds a suggested file name. It is the translated log title, then the
    // controller model if it is known, then the ISO date, then the extension. With no model the
    // name is just the title, the date and the extension, with no double space.
    askSavePath = [this](const QString &filter, const QString &extension) {
        // "Event Log TesselA 2026-05-04.csv": which log, which controller, which day.
        const bool faults = m_reader.warnFails;
        QString name = Traduzir(QString::fromUtf8(faults ? "Log de Falhas e Avisos" : "Log de Eventos"));
        if (!m_controller.identity.contrModel.isEmpty())
            name += QLatin1Char(' ') + m_controller.identity.contrModel;
        name += QLatin1Char(' ') + QDate::currentDate().toString(Qt::ISODate) + QLatin1Char('.') + extension;
        return AskSaveFile(&m_screen, filter, name, extension);
    };
    // Default hooks: messages go to the suite's message box and the report header uses
    // m_controller.idLine. Both can be replaced, as askSavePath can.
    showMessageBox = [this](const QString &message) { ShowSuiteMessage(&m_screen, message); };
    controllerLine = [this] { return m_controller.idLine; };
}

// Builds one log page: a heading, an optional hint, the list, and two export buttons right-aligned
// under it. The list and buttons are returned through the reference parameters. The page is added
// to tabParam and to staticPages under name, and of() depends on that entry.
QWidget *TLogPage::makePage(const QString &name, const char *title, QListWidget *&list, QPushButton *&excel,
                            QPushButton *&text, QLabel **hint)
{
    TTextRegistry &texts = m_screen.texts();
    auto *page = new QWidget;
    page->setObjectName(name);
    auto *col = new QVBoxLayout(page);
    col->setContentsMargins(40, 16, 40, 24);
    col->setSpacing(10);
    auto *heading = new QLabel(page);
    heading->setObjectName(QStringLiteral("pageTitle"));
    heading->setAlignment(Qt::AlignCenter);
    texts.text(heading, title);
    col->addWidget(heading);
    // Only the fault page asks for the hint. It starts hidden, and wfClick shows it or keeps it
    // hidden according to the controller model.
    if (hint) {
        *hint = Label(page, "caption");
        (*hint)->setObjectName(QStringLiteral("txtFailClick"));
        (*hint)->setAlignment(Qt::AlignCenter);
        texts.text(*hint, TextoFixo("Clique na falha para obter mais detalhes"));
        (*hint)->hide();
        col->addWidget(*hint);
    }
    list = new QListWidget(page);
    list->setStyleSheet(QLatin1String(kListStyle));
    list->setSelectionMode(QAbstractItemView::SingleSelection);
    list->setFocusPolicy(Qt::NoFocus);
    // Stretch factor 1 gives the list all spare height, so the heading and buttons keep their
    // natural size.
    col->addWidget(list, 1);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch(1);
    excel = new QPushButton(page);
    text = new QPushButton(page);
    // The registry calls each lambda with the translated caption, and the lambda copies it onto
    // its own button. Each lambda captures its button pointer by value.
    texts.custom(excel, TextoFixo("Exportar para Excel (.csv)"), [b = excel](const QString &t) { b->setText(t); });
    texts.custom(text, TextoFixo("Exportar para Txt"), [b = text](const QString &t) { b->setText(t); });
    // Both buttons start disabled and are enabled only by passComplete for their log.
    excel->setEnabled(false);
    text->setEnabled(false);
    buttons->addWidget(excel);
    buttons->addWidget(text);
    col->addLayout(buttons);
    m_screen.tabParam->addWidget(page);
    m_screen.staticPages.insert(name, page);
    return page;
}

// recDetail is a child of TabLogWF but is in no layout, so it floats over the list at a fixed
// 640×440. placePanel positions it, and the event filter installed at the end re-centres it
// whenever the page resizes.
void TLogPage::buildSnapshotPanel()
{
    recDetail = new QFrame(TabLogWF);
    recDetail->setObjectName(QStringLiteral("recDetail"));
    recDetail->setStyleSheet(QLatin1String(kPanelStyle));
    recDetail->setFixedSize(640, 440);
    auto *col = new QVBoxLayout(recDetail);
    col->setContentsMargins(20, 16, 20, 16);
    col->setSpacing(10);

    auto *title = new QLabel(recDetail);
    title->setObjectName(QStringLiteral("snapTitle"));
    title->setAlignment(Qt::AlignCenter);
    m_screen.texts().text(title, TextoFixo("Detalhes do GMG no instante da falha"));
    col->addWidget(title);
    lblFailMessage = new QLabel(recDetail);
    lblFailMessage->setObjectName(QStringLiteral("lblFailMessage"));
    lblFailMessage->setAlignment(Qt::AlignCenter);
    col->addWidget(lblFailMessage);

    auto *blocks = new QHBoxLayout;
    blocks->setSpacing(12);

    // Engine: speed, temperature, level, pressure, each a value and a bar.
    Rectangle41 = new QFrame(recDetail);
    Rectangle41->setObjectName(QStringLiteral("Rectangle41"));
    // Row 0 holds the heading across three columns. Gauge i takes row 1+2i for its caption, value
    // and unit, and row 2+2i for its bar across all columns. For example, the fuel level (i=2)
    // uses rows 5 and 6.
    auto *engine = new QGridLayout(Rectangle41);
    engineHeading = Label(Rectangle41, "blockHead");
    engine->addWidget(engineHeading, 0, 0, 1, 3);
    for (int i = 0; i < 4; ++i) {
        auto *caption = Label(Rectangle41, "snapCaption");
        m_screen.texts().text(caption, kEngineRows[i].caption);
        engineText[size_t(i)] = Label(Rectangle41, "snapValue", QStringLiteral("-"));
        engineText[size_t(i)]->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        auto *bar = new TNeoProgressBar(Rectangle41);
        // The speed bar runs to 2000 and the other three to 120. With zero animation duration the
        // bars jump straight to the snapshot values.
        bar->setMax(i == 0 ? 2000 : 120);
        bar->setAnimationDuration(0);
        bar->setFixedHeight(14);
        engineBar[size_t(i)] = bar;
        engine->addWidget(caption, 1 + 2 * i, 0);
        engine->addWidget(engineText[size_t(i)], 1 + 2 * i, 1);
        engine->addWidget(Label(Rectangle41, "snapUnit", QString::fromUtf8(kEngineRows[i].unit)), 1 + 2 * i, 2);
        engine->addWidget(bar, 2 + 2 * i, 0, 1, 3);
    }
    blocks->addWidget(Rectangle41, 1);

    // Generator: line-to-line and line-to-neutral voltages, currents, frequency.
    Rectangle40 = new QFrame(recDetail);
    Rectangle40->setObjectName(QStringLiteral("Rectangle40"));
    auto *electrical = new QGridLayout(Rectangle40);
    electricalHeading = Label(Rectangle40, "blockHead");
    electrical->addWidget(electricalHeading, 0, 0, 1, 5);
    // first is the starting index into electricalText and n is how many values the row has. That
    // gives line-to-line values at 0–2, line-to-neutral at 3–5, currents at 6–8 and frequency at
    // 9, the order ShowFaultSnapshot writes in. Values go in columns 1..n and the unit in column
    // 4, so the single frequency value sits in column 1.
    const struct {
        const char *label, *unit;
        int first, n;
    } rows[] = {{"ULL", "V", 0, 3}, {"ULN", "V", 3, 3}, {"I", "A", 6, 3}, {"F", "Hz", 9, 1}};
    int r = 1;
    for (const auto &row : rows) {
        QLabel *caption = Label(Rectangle40, "snapCaption", QLatin1String(row.label));
        electrical->addWidget(caption, r, 0);
        // Every caption, value and unit of these rows goes into m_fullBlock, so ShowFaultSnapshot
        // can hide them all at once for a compact snapshot. The block heading is not included and
        // stays visible.
        m_fullBlock << caption;
        for (int k = 0; k < row.n; ++k) {
            QLabel *value = Label(Rectangle40, "snapValue", QStringLiteral("-"));
            value->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
            electricalText[size_t(row.first + k)] = value;
            electrical->addWidget(value, r, 1 + k);
            m_fullBlock << value;
        }
        QLabel *unit = Label(Rectangle40, "snapUnit", QLatin1String(row.unit));
        electrical->addWidget(unit, r, 4);
        m_fullBlock << unit;
        ++r;
    }
    // The compact block of the small controller: U-V, frequency, U current.
    xlRect = new QFrame(Rectangle40);
    xlRect->setObjectName(QStringLiteral("xlRect"));
    auto *compact = new QGridLayout(xlRect);
    // The row order matches compactText: index 0 is line-to-line voltage, 1 is frequency and 2 is
    // current.
    const char *const compactRows[3][2] = {{"ULL", "V"}, {"F", "Hz"}, {"I", "A"}};
    for (int k = 0; k < 3; ++k) {
        compact->addWidget(Label(xlRect, "snapCaption", QLatin1String(compactRows[k][0])), k, 0);
        compactText[size_t(k)] = Label(xlRect, "snapValue", QStringLiteral("-"));
        compactText[size_t(k)]->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        compact->addWidget(compactText[size_t(k)], k, 1);
        compact->addWidget(Label(xlRect, "snapUnit", QLatin1String(compactRows[k][1])), k, 2);
    }
    xlRect->hide();
    electrical->addWidget(xlRect, r, 0, 1, 5);
    electrical->setRowStretch(r + 1, 1);
    blocks->addWidget(Rectangle40, 1);
    col->addLayout(blocks, 1);

    // The OK button only hides the panel. The snapshot texts stay until the next one overwrites
    // them.
    Button13 = new QPushButton(QStringLiteral("OK"), recDetail);
    Button13->setObjectName(QStringLiteral("Button13"));
    connect(Button13, &QPushButton::clicked, this, &TLogPage::Button13Click);
    col->addWidget(Button13, 0, Qt::AlignHCenter);

    recDetail->hide();
    TabLogWF->installEventFilter(this);
}

// Centres the panel on the fault page, clamped at 0. On a 1000×600 page it lands at (180, 80). On
// a page 500 wide, (500−640)/2 = −70 is clamped to 0, so the panel is pinned to the left edge
// rather than pushed off screen.
void TLogPage::placePanel()
{
    recDetail->move(std::max(0, (TabLogWF->width() - recDetail->width()) / 2),
                    std::max(0, (TabLogWF->height() - recDetail->height()) / 2));
}

// Reacts only to resizes of TabLogWF and returns the base result, so the page still receives the
// event.
bool TLogPage::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == TabLogWF && event->type() == QEvent::Resize)
        placePanel();
    return QObject::eventFilter(watched, event);
}

// Any kind other than FaultsWarnings maps to the event list.
QListWidget *TLogPage::listFor(TLogKind kind) const
{
    return kind == TLogKind::FaultsWarnings ? ListBoxWF : ListBoxEvent;
}

void TLogPage::setExportEnabled(TLogKind kind, bool on)
{
    const bool faults = kind == TLogKind::FaultsWarnings;
    (faults ? btnExportExcel : btnEvExcel)->setEnabled(on);
    (faults ? btnExportPDF : btnEvPdf)->setEnabled(on);
}

// The hint is shown only when blackModel() is true. The pass is started before the page is shown,
// so the page never appears with the previous pass's lines.
void TLogPage::wfClick()
{
    txtFailClick->setVisible(m_controller.blackModel());
    // The pass clears the list and disables the export buttons as it starts.
    m_reader.StartPass(TLogKind::FaultsWarnings);
    m_screen.tabParam->setCurrentWidget(TabLogWF);
}

void TLogPage::eventosClick()
{
    m_reader.StartPass(TLogKind::Events);
    m_screen.tabParam->setCurrentWidget(tabLogEvent);
}

// position must be a valid index into m_reader.LogEntries. Event lines are white. Fault-list lines
// are red for letFail and yellow otherwise. Only fault-list lines get a tag, Index − 1, so a line
// with Index 1 is tagged 0. The red colour doubles as the marker that LogItemClick checks.
void TLogPage::onEntryAdded(TLogKind kind, int position)
{
    const TLogEntry &entry = m_reader.LogEntries[position];
    auto *item = new QListWidgetItem(LogLineText(entry));
    QRgb colour = kEventColor;
    if (kind == TLogKind::FaultsWarnings) {
        colour = entry.EventType == letFail ? kFaultColor : kWarnColor;
        item->setData(kTagRole, entry.Index - 1);
    }
    item->setForeground(QColor::fromRgba(colour));
    listFor(kind)->addItem(item);
}

// Which lines open a snapshot depends on the foreground colour matching kFaultColor. Changing the
// colour onEntryAdded gives faults therefore also changes which lines respond.
void TLogPage::LogItemClick(QListWidgetItem *item)
{
    // Only a fault line of the fault list has a snapshot.
    if (!item || item->listWidget() != ListBoxWF ||
        item->foreground().color().rgba() != kFaultColor)
        return;
    // The message is set before the request. The panel itself appears only when snapshotRead
    // triggers ShowFaultSnapshot.
    lblFailMessage->setText(item->text());
    m_reader.RequestSnapshot(item->data(kTagRole).toInt());
}

// Fills the panel from m_reader.snapshot. The four gauges are written in the same order as
// kEngineRows and engineText.
void TLogPage::ShowFaultSnapshot()
{
    const TFaultSnapshot &s = m_reader.snapshot;
    const TSnapshotGauge *gauges[4] = {&s.speed, &s.temperature, &s.fuel, &s.pressure};
    for (int i = 0; i < 4; ++i) {
        engineText[size_t(i)]->setText(gauges[i]->text);
        engineBar[size_t(i)]->setValue(gauges[i]->bar);
    }
    // A single-phase controller's snapshot has the compact block only.
    for (QWidget *w : m_fullBlock)
        w->setVisible(!s.compact);
    // A compact snapshot fills only the three compact labels, taking phase 0 of the line-to-line
    // voltage and current. Otherwise all ten labels are filled. For example, p=1 writes indices 1,
    // 4 and 7.
    if (s.compact) {
        xlRect->show();
        compactText[0]->setText(s.lineLine[0]);
        compactText[1]->setText(s.frequency);
        compactText[2]->setText(s.current[0]);
    } else {
        xlRect->hide();
        for (int p = 0; p < 3; ++p) {
            electricalText[size_t(p)]->setText(s.lineLine[size_t(p)]);
            electricalText[size_t(3 + p)]->setText(s.lineNeutral[size_t(p)]);
            electricalText[size_t(6 + p)]->setText(s.current[size_t(p)]);
        }
        electricalText[9]->setText(s.frequency);
    }
    // The snapshot also decides whether each block appears at all and supplies its heading. A
    // block hidden here stays hidden until a later snapshot shows it.
    Rectangle40->setVisible(s.electricalShown);
    electricalHeading->setText(s.electricalHeading);
    Rectangle41->setVisible(s.engineShown);
    engineHeading->setText(s.engineHeading);
    // The panel is placed before it is shown and then raised above the list, which is its sibling
    // on the page.
    placePanel();
    recDetail->show();
    recDetail->raise();
}

void TLogPage::Button13Click()
{
    recDetail->hide();
}

// The log is chosen by m_reader.warnFails. If that log's pass is not complete the click does
// nothing, with no message. An empty path means the dialog was cancelled.
void TLogPage::btnExportExcelClick()
{
    const TLogKind kind = m_reader.warnFails ? TLogKind::FaultsWarnings : TLogKind::Events;
    // Only a whole log is exported; a pass still running holds part of it.
    if (!m_reader.complete(kind))
        return;
    QString path = askSavePath(Traduzir(QString::fromUtf8(logexport::kCsvFilter)), QString::fromUtf8(logexport::kCsvExtension));
    if (path.isEmpty())
        return;
    // WithDefaultExtension is applied to the chosen path before ExportCsv writes it. The user is
    // told the outcome either way, with the error text appended on failure.
    path = WithDefaultExtension(path, QString::fromUtf8(logexport::kCsvExtension));
    QString error;
    if (ExportCsv(m_reader.LogEntries, kind, path, &error))
        showMessageBox(QString::fromUtf8(logexport::kCsvDone));
    else
        showMessageBox(QString::fromUtf8(logexport::kCsvErrorPrefix) + error);
}

// Follows the same path as the spreadsheet export but writes a text report. The report is given
// the current date and time and the controllerLine() hook's text. Only a failure produces a
// message; success is silent.
void TLogPage::btnExportPDFClick()
{
    const TLogKind kind = m_reader.warnFails ? TLogKind::FaultsWarnings : TLogKind::Events;
    if (!m_reader.complete(kind))
        return;
    QString path =
        askSavePath(Traduzir(QString::fromUtf8(logexport::kTextFilter)), QString::fromUtf8(logexport::kTextExtension));
    if (path.isEmpty())
        return;
    path = WithDefaultExtension(path, QString::fromUtf8(logexport::kTextExtension));
    QString error;
    if (!ExportTextReport(m_reader.LogEntries, kind, QDateTime::currentDateTime(), controllerLine(), path, &error))
        showMessageBox(Traduzir(QString::fromUtf8(TextoFixo("Erro ao exportar relatório"))) + QStringLiteral(": ") +
                       error);
}
