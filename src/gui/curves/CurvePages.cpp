/*
 * Builds two static pages of the parameter screen: the analog-input page, with one radio button
 * per sensor type and an edit-curve button, and the curve editor page, with a table of
 * resistances, a drawn graph, a floating new-sensor dialog and buttons for files and sending.
 * TCurvePages creates all widgets once, then follows the shared TCurveEditor: its signals
 * choiceChanged, pointsChanged, curveReset and picksChanged redraw the radios, the changed cells,
 * the whole editor page or the picks. User actions flow the other way, from radio clicks, table
 * cells, graph drags and dialog buttons into editor calls, so both pages display the editor's
 * fields rather than their own copies. TCurveGraph keeps only a reference to that editor and the
 * index being dragged, and rebuilds its geometry from the widget size on every paint or mouse
 * event.
 */
#include "CurvePages.h"

#include "app/SuiteDialogs.h"
#include "app/TextRegistry.h"
#include "curves/Curves.h"
#include "i18n/Translation.h"
#include "pages/Pages.h"
#include "pages/ParameterScreen.h"
#include "registers/Controller.h"

#include <QCheckBox>
#include <QFrame>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QPushButton>
#include <QRadioButton>
#include <QStackedWidget>
#include <QTableWidget>
#include <QVBoxLayout>

using namespace curves;

namespace {

// Graph colours; kPicked fills the dots whose index equals the editor's Ponto1 or Ponto2, kCurve
// fills the others and the line between them.
constexpr QRgb kBlack = 0xFF000000u;
constexpr QRgb kGridMajor = 0xFF027835u;
constexpr QRgb kGridMinor = 0xFF02421Fu;
constexpr QRgb kCurve = 0xFFC6E807u;
constexpr QRgb kPicked = 0xFFFF0000u;
// Radius in pixels of each point's dot, used for both ellipse radii.
constexpr double kPointRadius = 5;

// Radio labels indexed by sensor type, so their order must match the type numbers passed to
// RadioClicked and stored in the editor's choice.ticked; seven entries, matching the seven slots
// of Rb.
const char *const kTypeTexts[kTypes] = {
    TextoFixo("Desativada"),
    TextoFixo("Sensor de Temperatura PT100"),
    TextoFixo("Sensor de Temperatura Customizado"),
    TextoFixo("Sensor de Pressão 0-10 bar"),
    TextoFixo("Sensor de Pressão Customizado"),
    TextoFixo("Sensor de Nível Pelta"),
    TextoFixo("Sensor de Nível Customizado"),
};

// A fractional width lets grid lines be drawn 1.2 or 1.5 pixels wide.
QPen Pen(QRgb colour, double width)
{
    QPen pen{QColor::fromRgba(colour)};
    pen.setWidthF(width);
    return pen;
}

// The first widget of a static page is its heading.
QLabel *Heading(QWidget *page)
{
    // Only direct children are searched, so the title that buildAnalogPage puts inside its content
    // widget, also named pageTitle, is never returned; null when the page has no such label.
    return page->findChild<QLabel *>(QStringLiteral("pageTitle"), Qt::FindDirectChildrenOnly);
}

// Index 0 of the page's column is its heading, so index 1 places the content right below it; when
// the page has no QVBoxLayout nothing is inserted.
void InsertUnderHeading(QWidget *page, QWidget *content, int stretch = 0)
{
    if (auto *column = qobject_cast<QVBoxLayout *>(page->layout())) {
        column->insertWidget(1, content, stretch);
        // Content that stretches takes the page's height, not half of it beside the closing spacer.
        if (stretch > 0 && column->itemAt(column->count() - 1)->spacerItem())
            column->setStretch(column->count() - 1, 0);
    }
}

} // namespace

// ---- graph -----------------------------------------------------------------

TCurveGraph::TCurveGraph(TCurveEditor &editor, QWidget *parent) : QWidget(parent), m_editor(editor)
{
    setObjectName(QStringLiteral("PaintBox1"));
    setMinimumSize(360, 260);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    setCursor(Qt::CrossCursor);
}

// Paints in layers so later ones cover earlier ones: black fill and white frame, a vertical line
// per point, horizontal resistance lines, the texts, then the curve and its dots.
void TCurveGraph::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    // Point positions use FOhmsMax as stored, while the grid and labels below use axis, whose
    // scale falls back to 900 when FOhmsMax is zero or negative, so an empty curve still gets a
    // labelled grid.
    const TGraphGeometry g(size(), m_editor.FOhmsMax);
    const QRectF plot = g.plot;

    p.fillRect(rect(), QColor::fromRgba(kBlack));
    p.setPen(Pen(0xFFFFFFFFu, 2));
    p.setBrush(Qt::NoBrush);
    // Inset by one pixel so the 2-pixel pen, centred on the rectangle's edge, stays inside the
    // widget.
    p.drawRect(QRectF(rect()).adjusted(1, 1, -1, -1));

    p.setPen(Pen(kGridMajor, 1.5));
    p.drawRect(plot);
    for (int i = 0; i < kPoints; ++i) {
        // Even indices get the major colour, so with points 0, 1, 2 the lines alternate major,
        // minor, major.
        p.setPen(Pen(i % 2 == 0 ? kGridMajor : kGridMinor, 1));
        p.drawLine(QPointF(g.X(i), plot.top()), QPointF(g.X(i), plot.bottom()));
    }

    const float full = m_editor.FOhmsMax > 0 ? m_editor.FOhmsMax : 900.0f;
    const TGraphGeometry axis(size(), full);
    // Minor lines start one minor step above zero and skip every multiple of the major step, so
    // they never overdraw a major line; for instance minor 50 and major 100 on a 900 scale give
    // minor lines at 50, 150, and so on up to 850.
    const TAxisSteps steps = AxisSteps(full);
    p.setPen(Pen(kGridMinor, 1));
    for (int v = steps.minor; v < full; v += steps.minor) {
        if (v % steps.major != 0)
            p.drawLine(QPointF(plot.left(), axis.Y(float(v))), QPointF(plot.right(), axis.Y(float(v))));
    }
    p.setPen(Pen(kGridMajor, 1.2));
    // Major lines run from 0 while v stays within full, so the top edge gets a line only when full
    // is a multiple of the major step; for instance major 200 on 900 gives 0, 200, 400, 600, 800.
    for (int v = 0; v <= full; v += steps.major)
        p.drawLine(QPointF(plot.left(), axis.Y(float(v))), QPointF(plot.right(), axis.Y(float(v))));

    QFont font = p.font();
    font.setPointSizeF(11);
    p.setFont(font);
    p.setPen(Qt::white);
    const QFontMetricsF fm(font);
    // The family picks the unit texts and x-axis labels from the sensor type.
    const auto family = TFamily(m_editor.sensorType);
    const TCustomCurve &curve = CurveOfFamily(family);
    // The quantity's unit sits just right of the plot's bottom-right corner.
    p.drawText(QPointF(plot.right() + 4, plot.bottom() + fm.ascent() / 2),
               QString::fromUtf8(curve.graphUnit));
    // Only every fourth point gets an x label, centred under its grid line.
    for (int i = 0; i < kPoints; i += 4) {
        const QString text = AxisLabelText(family, i);
        const double w = fm.horizontalAdvance(text);
        double x = g.X(i) - w / 2;
        // For pressure the last point's label is right-aligned to the plot's edge instead of
        // centred on it.
        if (family == fmPressure && i == kPoints - 1)
            x = plot.right() - w;
        p.drawText(QPointF(x, plot.bottom() + 4 + fm.ascent()), text);
    }
    for (int v = 0; v <= full; v += steps.major) {
        const QString text = QString::number(v);
        // Each resistance label is right-aligned in the strip left of the plot and vertically
        // centred on its grid line.
        p.drawText(QRectF(0, axis.Y(float(v)) - fm.height() / 2, plot.left() - 6, fm.height()),
                   Qt::AlignRight | Qt::AlignVCenter, text);
    }
    // The Ω unit sits just above the plot's top edge, in the same strip as the resistance labels.
    p.drawText(QRectF(0, plot.top() - fm.height() - 6, plot.left() - 6, fm.height()),
               Qt::AlignRight | Qt::AlignVCenter, QStringLiteral("Ω"));

    const TCurve &c = m_editor.FCurve;
    p.setPen(Pen(kCurve, 2));
    // Segments join each point to the next; the dots are painted afterwards so they cover the
    // segment ends.
    for (int i = 0; i + 1 < kPoints; ++i)
        p.drawLine(g.Point(c, i), g.Point(c, i + 1));
    p.setPen(Qt::NoPen);
    for (int i = 0; i < kPoints; ++i) {
        const bool picked = i == m_editor.Ponto1 || i == m_editor.Ponto2;
        p.setBrush(QColor::fromRgba(picked ? kPicked : kCurve));
        p.drawEllipse(g.Point(c, i), kPointRadius, kPointRadius);
    }
}

// Any button press starts a drag at the point within kPickRadius, or sets -1 when none is near.
// Without linear interpolation every press clears the picks through Pick(-1); with it, a point
// within kInterpolPickRadius is passed to Pick and a press away from all points leaves the picks
// as they were.
void TCurveGraph::mousePressEvent(QMouseEvent *event)
{
    const TGraphGeometry g(size(), m_editor.FOhmsMax);
    const QPointF pos = event->position();
    FDraggingIndex = g.PointNear(m_editor.FCurve, pos, TGraphGeometry::kPickRadius);
    if (!m_editor.linearInterpol) {
        m_editor.Pick(-1); // clears the picks
    } else if (const int point = g.PointNear(m_editor.FCurve, pos, TGraphGeometry::kInterpolPickRadius);
               point >= 0) {
        m_editor.Pick(point);
    }
    update();
}

void TCurveGraph::mouseMoveEvent(QMouseEvent *event)
{
    // Dragging needs the left button held and a point caught at the press.
    if (!(event->buttons() & Qt::LeftButton) || FDraggingIndex < 0)
        return;
    const TGraphGeometry g(size(), m_editor.FOhmsMax);
    // Only the y position is used, converted to ohms by OhmsAt, so points move vertically and keep
    // their index.
    m_editor.SetPoint(FDraggingIndex, g.OhmsAt(event->position().y()));
    update();
}

void TCurveGraph::mouseReleaseEvent(QMouseEvent *)
{
    // On release pointsChanged carries the dragged index, which refreshCells uses to rewrite that
    // table cell; the index is then reset so later moves do nothing.
    if (FDraggingIndex >= 0)
        emit m_editor.pointsChanged({FDraggingIndex});
    FDraggingIndex = -1;
}

// ---- pages -----------------------------------------------------------------

TCurvePages::TCurvePages(TParameterScreen &screen, TController &controller)
    : QObject(screen.staticPages.value(QStringLiteral("TabAnalog"))), m_screen(screen),
      m_controller(controller), m_editor(new TCurveEditor(controller, this)),
      m_analog(screen.staticPages.value(QStringLiteral("TabAnalog"))),
      m_map(screen.staticPages.value(QStringLiteral("TabAnalogMap")))
{
    // The dialog hooks default to the suite dialogs parented to the editor page; they are public
    // members and can be replaced before use.
    askOpenPath = [this](const QString &filter) { return AskOpenFile(m_map, filter); };
    askSavePath = [this](const QString &filter) {
        const QString extension = QLatin1String(m_editor->curve().extension);
        // The default name is the translated word plus the curve's extension, and mid(1) drops the
        // extension's first character, so ".tsr" gives the filter suffix "tsr".
        return AskSaveFile(m_map, filter, Traduzir(QStringLiteral("Sensor")) + extension, extension.mid(1));
    };
    showMessageBox = [this](const QString &message) { ShowSuiteMessage(m_map, message); };

    // Both pages are built before any editor signal is connected, because every connected slot
    // touches widgets these calls create.
    buildAnalogPage();
    buildMapPage();

    connect(m_editor, &TCurveEditor::choiceChanged, this, &TCurvePages::showChoice);
    connect(m_editor, &TCurveEditor::pointsChanged, this, &TCurvePages::refreshCells);
    connect(m_editor, &TCurveEditor::curveReset, this, &TCurvePages::refreshAll);
    connect(m_editor, &TCurveEditor::picksChanged, this, &TCurvePages::syncPicks);
}

// Hides the page's own heading and inserts a centred content widget holding a title with the input
// number, one radio per sensor type and the edit-curve button.
void TCurvePages::buildAnalogPage()
{
    TTextRegistry &texts = m_screen.texts();
    // The page's own title names the input on screen.
    if (QLabel *heading = Heading(m_analog))
        heading->hide();
    auto *content = new QWidget(m_analog);
    content->setObjectName(QStringLiteral("analogContent"));
    content->setMaximumWidth(480);
    auto *col = new QVBoxLayout(content);
    col->setSpacing(10);
    titleAnalog = new QLabel(content);
    titleAnalog->setObjectName(QStringLiteral("pageTitle"));
    titleAnalog->setAlignment(Qt::AlignCenter);
    // The custom handler appends the current input number to the translated text, so a language
    // change keeps the number in the title.
    texts.custom(titleAnalog, TextoFixo("Entrada Analógica "),
                 [this](const QString &t) { titleAnalog->setText(t + QString::number(m_editor->anInput)); });
    col->addWidget(titleAnalog);

    LayAnalog = new QWidget(content);
    LayAnalog->setObjectName(QStringLiteral("LayAnalog"));
    auto *panel = new QVBoxLayout(LayAnalog);
    panel->setSpacing(8);
    for (int type = 0; type < kTypes; ++type) {
        auto *rb = new QRadioButton(LayAnalog);
        rb->setObjectName(QStringLiteral("Rb%1").arg(type));
        rb->setProperty("Tag", type);
        // Exclusivity follows the store, not the click: a refused click
        // must not leave a second button ticked.
        rb->setAutoExclusive(false);
        texts.text(rb, kTypeTexts[type]);
        // The type is captured by value, so each button reports its own index.
        connect(rb, &QRadioButton::clicked, this, [this, type] { RadioClicked(type); });
        panel->addWidget(rb);
        // Rb keeps the buttons by type so showChoice can tick and enable them from the editor's
        // choice.
        Rb[size_t(type)] = rb;
    }
    Button14 = new QPushButton(LayAnalog);
    Button14->setObjectName(QStringLiteral("Button14"));
    texts.text(Button14, TextoFixo("Editar Curva"));
    connect(Button14, &QPushButton::clicked, this, &TCurvePages::EditCurve);
    panel->addWidget(Button14, 0, Qt::AlignLeft);
    col->addWidget(LayAnalog);
    // The content goes under the hidden heading and is centred horizontally, with at most 480
    // pixels of width.
    InsertUnderHeading(m_analog, content);
    if (auto *column = qobject_cast<QVBoxLayout *>(m_analog->layout()))
        column->setAlignment(content, Qt::AlignHCenter);
}

void TCurvePages::buildMapPage()
{
    TTextRegistry &texts = m_screen.texts();
    auto *content = new QWidget(m_map);
    content->setObjectName(QStringLiteral("curveEditor"));
    auto *col = new QVBoxLayout(content);
    col->setSpacing(8);

    auto *row = new QHBoxLayout;
    // One row per curve point: column 0 shows the quantity, column 1 the resistance.
    Grid = new QTableWidget(kPoints, 2, content);
    Grid->setObjectName(QStringLiteral("Grid"));
    Grid->verticalHeader()->hide();
    Grid->verticalHeader()->setDefaultSectionSize(16);
    Grid->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    Grid->setColumnWidth(0, 57);
    Grid->setColumnWidth(1, 74);
    // The table's width is fixed to both column widths plus 20, with no horizontal scroll bar.
    Grid->setFixedWidth(57 + 74 + 20);
    Grid->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    Grid->setStyleSheet(QStringLiteral(
        "QTableWidget { background: #0E0E10; color: #E6E6E6; gridline-color: #232429; font-size: 12px; }"
        "QHeaderView::section { background: #1C1D21; color: #00FFFF; border: none; font-size: 12px; }"
        "QTableWidget::item:selected { background: #15393D; color: #00FFFF; }"));
    for (int i = 0; i < kPoints; ++i) {
        auto *x = new QTableWidgetItem;
        // Column 0 cannot be edited; column 1 items keep the default flags, so only resistances
        // are typed in.
        x->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable); // read-only
        Grid->setItem(i, 0, x);
        Grid->setItem(i, 1, new QTableWidgetItem);
    }
    // Column 0's header text is set by refreshAll from the family's unit.
    Grid->setHorizontalHeaderItem(0, new QTableWidgetItem);
    Grid->setHorizontalHeaderItem(1, new QTableWidgetItem(QStringLiteral("Ω")));
    // cellChanged also fires when code sets a cell's text; gridEdited tells those apart through
    // m_filling.
    connect(Grid, &QTableWidget::cellChanged, this, &TCurvePages::gridEdited);
    row->addWidget(Grid);

    graph = new TCurveGraph(*m_editor, content);
    // Stretch 1 gives the graph all width left beside the fixed-width table.
    row->addWidget(graph, 1);
    col->addLayout(row, 1);

    auto *boxes = new QHBoxLayout;
    const QString boxStyle = QStringLiteral("QCheckBox { color: #E6E6E6; font-size: 14px; }"
                                            "QCheckBox::indicator { width: 14px; height: 14px; border: 2px solid #00FFFF;"
                                            " background: #000000; }"
                                            "QCheckBox::indicator:checked { background: #00FFFF; }");
    invertSensor = new QCheckBox(content);
    invertSensor->setObjectName(QStringLiteral("invertSensor"));
    // Shows the direction only: the curve decides it.
    invertSensor->setAttribute(Qt::WA_TransparentForMouseEvents);
    invertSensor->setFocusPolicy(Qt::NoFocus);
    invertSensor->setStyleSheet(boxStyle);
    texts.text(invertSensor, TextoFixo("Inverso"));
    cbInterpol = new QCheckBox(content);
    cbInterpol->setObjectName(QStringLiteral("linearInterpol"));
    cbInterpol->setStyleSheet(boxStyle);
    texts.text(cbInterpol, TextoFixo("Interpolação Linear"));
    // toggled also fires on setChecked; syncPicks blocks this box's signals, so only user toggles
    // reach SetLinearInterpol.
    connect(cbInterpol, &QCheckBox::toggled, this, [this](bool on) {
        m_editor->SetLinearInterpol(on);
        graph->update();
    });
    boxes->addWidget(invertSensor);
    boxes->addWidget(cbInterpol);
    boxes->addStretch(1);
    col->addLayout(boxes);

    auto *buttons = new QHBoxLayout;
    // The helper captures texts and buttons by reference, so it is only valid while this function
    // runs.
    const auto button = [&](QPushButton *&b, const char *name, const char *key, void (TCurvePages::*slot)()) {
        b = new QPushButton(content);
        b->setObjectName(QLatin1String(name));
        texts.text(b, key);
        connect(b, &QPushButton::clicked, this, slot);
        buttons->addWidget(b);
    };
    button(btnNew, "btnNew", TextoFixo("Novo Sensor"), &TCurvePages::NewSensorClick);
    button(btnOpen, "btnOpen", TextoFixo("Meus Sensores"), &TCurvePages::OpenClick);
    button(btnSave, "btnSave", TextoFixo("Salvar Sensor"), &TCurvePages::SaveClick);
    button(btnSend, "btnSend", TextoFixo("Enviar para o controlador"), &TCurvePages::SendClick);
    col->addLayout(buttons);
    // Stretch 1 lets the editor fill the page's height; InsertUnderHeading then takes the stretch
    // off the closing spacer.
    InsertUnderHeading(m_map, content, 1);

    // The new-sensor dialog floats over the editor.
    rectNew = new QFrame(m_map);
    rectNew->setObjectName(QStringLiteral("rectNew"));
    rectNew->setStyleSheet(QStringLiteral("QFrame#rectNew { background: #1C1D21; border: 1px solid #00FFFF;"
                                          " border-radius: 10px; }"));
    auto *dlg = new QVBoxLayout(rectNew);
    dlg->setContentsMargins(20, 16, 20, 16);
    rbDirect = new QRadioButton(rectNew);
    rbDirect->setObjectName(QStringLiteral("rbDirect"));
    texts.text(rbDirect, TextoFixo("Diretamente proporcional"));
    rbInverse = new QRadioButton(rectNew);
    rbInverse->setObjectName(QStringLiteral("rbInverse"));
    texts.text(rbInverse, TextoFixo("Inversamente proporcional"));
    // Either radio records its direction through NewSensorChoice, which is what enables OK.
    connect(rbDirect, &QRadioButton::clicked, this, [this] { NewSensorChoice(false); });
    connect(rbInverse, &QRadioButton::clicked, this, [this] { NewSensorChoice(true); });
    lblSentence = new QLabel(rectNew);
    lblSentence->setObjectName(QStringLiteral("lblSentence"));
    lblSentence->setStyleSheet(QStringLiteral("color: #E08327; font-size: 14px;"));
    lblSentence->setWordWrap(true);
    auto *dlgButtons = new QHBoxLayout;
    btnNewCancel = new QPushButton(rectNew);
    btnNewCancel->setObjectName(QStringLiteral("btnNewCancel"));
    texts.text(btnNewCancel, TextoFixo("Cancelar"));
    btnNewOk = new QPushButton(QStringLiteral("OK"), rectNew);
    btnNewOk->setObjectName(QStringLiteral("btnNewOk"));
    // OK stays disabled until a direction is chosen.
    btnNewOk->setEnabled(false);
    connect(btnNewCancel, &QPushButton::clicked, this, &TCurvePages::NewSensorCancel);
    connect(btnNewOk, &QPushButton::clicked, this, &TCurvePages::NewSensorOk);
    dlgButtons->addStretch(1);
    dlgButtons->addWidget(btnNewCancel);
    dlgButtons->addWidget(btnNewOk);
    dlg->addWidget(rbDirect);
    dlg->addWidget(rbInverse);
    dlg->addWidget(lblSentence);
    dlg->addLayout(dlgButtons);
    rectNew->hide();

    // Runs last because it fills Grid, invertSensor, cbInterpol and the graph from the editor, and
    // all of them must already exist.
    refreshAll();
}

// Shows the analog page, loads the input into the editor, then sets the title with the number the
// editor holds and enables the radios only when the controller allows editing.
void TCurvePages::Open(int anInput)
{
    m_screen.tabParam->setCurrentWidget(m_analog);
    m_editor->OpenInput(anInput);
    titleAnalog->setText(Traduzir(QStringLiteral("Entrada Analógica ")) + QString::number(m_editor->anInput));
    LayAnalog->setEnabled(m_controller.editEnabled);
}

void TCurvePages::showChoice()
{
    // Copies the editor's choice onto the radios: only the ticked type is checked, and each button
    // is enabled by its own flag. Auto-exclusivity is off, so this loop alone keeps a single tick,
    // and the blocker stops setChecked from emitting while it runs.
    const TSensorChoice &c = m_editor->choice;
    for (int type = 0; type < kTypes; ++type) {
        QRadioButton *rb = Rb[size_t(type)];
        const QSignalBlocker block(rb);
        rb->setChecked(type == c.ticked);
        rb->setEnabled(c.radioEnabled[size_t(type)]);
    }
    Button14->setEnabled(c.editCurve);
}

void TCurvePages::RadioClicked(int type)
{
    // The editor decides whether the type is taken; the radios are set again from its choice by
    // showChoice when choiceChanged is emitted.
    m_editor->SelectSensor(type);
    lblSentence->clear();
}

void TCurvePages::EditCurve()
{
    // Nothing changes when OpenEditor returns false; otherwise the editor page is shown and
    // repainted.
    if (!m_editor->OpenEditor())
        return;
    m_screen.tabParam->setCurrentWidget(m_map);
    graph->update();
}

QString TCurvePages::fileFilter() const
{
    const TCustomCurve &c = m_editor->curve();
    // The translated filter name followed by " (*", the extension and ")", as in "Sensor de
    // Temperatura (*.tsr)".
    return Traduzir(QString::fromUtf8(c.filterName)) + QStringLiteral(" (*") + QLatin1String(c.extension) +
           QStringLiteral(")");
}

void TCurvePages::refreshAll()
{
    const auto family = TFamily(m_editor->sensorType);
    // While m_filling is set, the cellChanged signals caused by setText are ignored by gridEdited.
    m_filling = true;
    Grid->horizontalHeaderItem(0)->setText(QString::fromUtf8(CurveOfFamily(family).unit));
    for (int i = 0; i < kPoints; ++i) {
        Grid->item(i, 0)->setText(XValueText(family, i));
        Grid->item(i, 1)->setText(OhmsText(m_editor->FCurve[size_t(i)]));
    }
    m_filling = false;
    invertSensor->setChecked(m_editor->invertSensor);
    // syncPicks also requests a repaint; Qt merges repeated update calls into one paint.
    syncPicks();
    graph->update();
}

void TCurvePages::refreshCells(const QList<int> &points)
{
    m_filling = true;
    // Only the listed indices are rewritten, and indices outside 0 to kPoints-1 are skipped; an
    // empty list only repaints.
    for (int i : points) {
        if (i >= 0 && i < kPoints)
            Grid->item(i, 1)->setText(OhmsText(m_editor->FCurve[size_t(i)]));
    }
    m_filling = false;
    graph->update();
}

void TCurvePages::gridEdited(int row, int column)
{
    // Only user edits of the resistance column reach the editor.
    if (m_filling || column != 1)
        return;
    // Text that is no number stays in the cell until it is refreshed.
    m_editor->EnterText(row, Grid->item(row, column)->text());
}

void TCurvePages::syncPicks()
{
    // Blocked so that setting the box does not call SetLinearInterpol back through the toggled
    // handler.
    const QSignalBlocker block(cbInterpol);
    cbInterpol->setChecked(m_editor->linearInterpol);
    graph->update();
}

void TCurvePages::placeDialog()
{
    const int width = 420;
    // Width is fixed at 420; height is the larger of the layout's height for that width, which
    // counts the wrapped sentence, and the frame's size hint, so a -1 from heightForWidth is never
    // used.
    const QSize size(width, std::max(rectNew->layout()->heightForWidth(width), rectNew->sizeHint().height()));
    // Centred in the editor page: a page of 800 by 600 and a dialog of 420 by 200 put its corner
    // at 190, 200.
    rectNew->setGeometry(QRect(QPoint((m_map->width() - size.width()) / 2, (m_map->height() - size.height()) / 2),
                               size));
    // Raised so it is drawn above the editor content that shares its parent.
    rectNew->raise();
}

void TCurvePages::NewSensorClick()
{
    lblSentence->clear();
    for (QRadioButton *rb : {rbDirect, rbInverse}) {
        // An auto-exclusive radio that is checked cannot be unchecked, so exclusivity is switched
        // off around setChecked(false) and restored afterwards.
        rb->setAutoExclusive(false);
        rb->setChecked(false);
        rb->setAutoExclusive(true);
    }
    // A fresh dialog opens with neither direction chosen and OK disabled.
    btnNewOk->setEnabled(false);
    placeDialog();
    rectNew->show();
}

void TCurvePages::NewSensorChoice(bool inverted)
{
    // The direction is stored in the editor so NewSensorOk can pass it on after the dialog closes.
    m_editor->sensorInverted = inverted;
    // The sentence is translated whole.
    lblSentence->setText(Traduzir(m_editor->Sentence(inverted)));
    btnNewOk->setEnabled(true);
    placeDialog(); // the sentence may need another line
}

void TCurvePages::NewSensorCancel()
{
    // Cancel keeps the editor's sensorInverted as last chosen; the next opening clears the radios
    // anyway.
    rectNew->hide();
    btnNewOk->setEnabled(false);
}

void TCurvePages::NewSensorOk()
{
    rectNew->hide();
    btnNewOk->setEnabled(false);
    // The direction stored by NewSensorChoice is passed to the editor's NewSensor.
    m_editor->NewSensor(m_editor->sensorInverted);
}

void TCurvePages::OpenClick()
{
    // With no hook or a cancelled dialog the path is empty and nothing is opened.
    const QString path = askOpenPath ? askOpenPath(fileFilter()) : QString();
    if (path.isEmpty())
        return;
    QString error;
    // An error is shown only when the load fails and a message hook is set, as the translated
    // heading, a line break and the editor's error text.
    if (!m_editor->OpenFile(path, &error) && showMessageBox)
        showMessageBox(Traduzir(QStringLiteral("Erro ao carregar arquivo")) + QStringLiteral("\n") + error);
}

void TCurvePages::SaveClick()
{
    // With no hook or a cancelled dialog nothing is saved.
    const QString chosen = askSavePath ? askSavePath(fileFilter()) : QString();
    if (chosen.isEmpty())
        return;
    QString error;
    if (!m_editor->SaveFile(chosen, nullptr, &error) && showMessageBox)
        showMessageBox(Traduzir(QStringLiteral("Erro ao salvar arquivo")) + QStringLiteral("\n") + error);
}

void TCurvePages::SendClick()
{
    // The result of the editor's Send is handed to the controller's TrackWrite under the label
    // shown.
    m_controller.TrackWrite(m_editor->Send(), QString::fromUtf8(TextoFixo("Curva do sensor")));
}

void RegisterCurvePages(TParameterScreen &screen, TController &controller)
{
    // One TCurvePages serves all three inputs; its QObject parent is the TabAnalog page, which
    // owns it.
    auto *pages = new TCurvePages(screen, controller);
    for (int n = 1; n <= 3; ++n)
        screen.setBuilder(QStringLiteral("TreeAn%1").arg(n), [pages, n] { pages->Open(n); });
}
