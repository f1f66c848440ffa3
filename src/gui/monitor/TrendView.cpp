/*
 * Builds the monitoring trend tab: grouped checkboxes in a scrolling column, a row of controls,
 * and a chart whose series follow the recorder's chosen channels. Ticking a box only informs the
 * recorder. The recorder's chosenChanged signal drives OnChosenChanged, which adds or drops series
 * and per-unit value axes. Each sampleAdded signal redraws through Refresh unless the view is
 * paused; Refresh rebuilds every series from the recorder's full sample list and fits the time
 * axis to the current span, ending at the last sample or at the instant SetPaused froze.
 * UpdateRecordingControls keeps the record button, label and checkboxes in step with the
 * recorder's recording state.
 */
#include "TrendView.h"

#include "app/TextRegistry.h"
#include "i18n/Translation.h"
#include "logs/LogExport.h"
#include "monitor/Trends.h"

#include <QChart>
#include <QChartView>
#include <QCheckBox>
#include <QComboBox>
#include <QDateTimeAxis>
#include <QFileInfo>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineSeries>
#include <QPushButton>
#include <QScrollArea>
#include <QValueAxis>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>

namespace {

// The object names set in the constructor (trendGroup, lblRecord, btnRecord, trendChoices) select
// these rules, so renaming a widget drops its style. The red background appears only while the
// checkable record button is checked.
const char *const kStyle =
    "QCheckBox { color: #E6E6E6; font-size: 13px; spacing: 6px; }"
    "QLabel#trendGroup { color: #00FFFF; font-size: 13px; font-weight: bold; }"
    "QLabel#lblRecord { color: #E08327; font-size: 12px; }"
    "QPushButton { padding: 5px 12px; }"
    "QPushButton#btnRecord:checked { background: #E03C31; color: #FFFFFF; }"
    "QComboBox { background: #26272C; color: #FFFFFF; border: 1px solid #3A3B42; border-radius: 4px; padding: 3px 8px; }"
    "QComboBox QAbstractItemView { background: #26272C; color: #FFFFFF; selection-background-color: #00FFFF;"
    " selection-color: #000000; }"
    "QWidget#trendChoices { background: #111216; border: 1px solid #2D323E; border-radius: 8px; }";

// Distinct colours on the dark plot, one per channel in table order.
const QColor kColours[] = {QColor(0x00, 0xFF, 0xFF), QColor(0xE0, 0x83, 0x27), QColor(0x7C, 0xD9, 0x4B),
                           QColor(0xF2, 0x5F, 0x8B), QColor(0xFF, 0xD7, 0x00), QColor(0x9A, 0x8C, 0xFF),
                           QColor(0x4F, 0xA3, 0xFF), QColor(0xFF, 0x6B, 0x3D)};

// Entries of the window combo box, in minutes. Index 1 (5 minutes) is selected at start to match
// the initial span of 300 seconds.
const int kWindowMinutes[] = {1, 5, 10, 15};

// Channel titles are stored as UTF-8 and passed through Traduzir, so series names follow the
// current language whenever ApplyLanguage runs this again.
QString ChannelTitle(const TTrendChannel &c)
{
    return Traduzir(QString::fromUtf8(c.title));
}

} // namespace

// Builds every widget once. The checkbox list comes from TrendChannels() at this point, so the set
// of offered channels is fixed for the view's life.
TTrendView::TTrendView(TTrendRecorder &recorder, TTextRegistry &texts, QWidget *parent)
    : QWidget(parent), m_recorder(recorder), m_texts(texts)
{
    setObjectName(QStringLiteral("TabTrend"));
    setStyleSheet(QString::fromLatin1(kStyle));
    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(8, 0, 8, 0);
    row->setSpacing(10);

    // The values to follow, by group, in a column that scrolls.
    auto *scroll = new QScrollArea(this);
    scroll->setFixedWidth(236);
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    auto *choices = new QWidget;
    choices->setObjectName(QStringLiteral("trendChoices"));
    auto *col = new QVBoxLayout(choices);
    col->setContentsMargins(10, 8, 8, 8);
    col->setSpacing(3);
    // This order sets the order of the groups on screen. A channel whose group is not listed here
    // gets no checkbox.
    const std::pair<TTrendGroup, const char *> groups[] = {{TTrendGroup::Mains, TextoFixo("Rede")},
                                                           {TTrendGroup::Generator, TextoFixo("Gerador")},
                                                           {TTrendGroup::Load, TextoFixo("Carga")},
                                                           {TTrendGroup::Engine, TextoFixo("Motor")}};
    for (const auto &[group, name] : groups) {
        auto *heading = new QLabel(choices);
        heading->setObjectName(QStringLiteral("trendGroup"));
        // The group property lets ApplyTelas find a heading and its checkboxes and hide them
        // together.
        heading->setProperty("trendGroup", int(group));
        m_texts.text(heading, name);
        col->addWidget(heading);
        // The whole channel table is scanned for each group, so channels appear in table order
        // within their group.
        for (const TTrendChannel &c : TrendChannels()) {
            if (c.group != group)
                continue;
            auto *box = new QCheckBox(choices);
            const QString key = QLatin1String(c.key);
            box->setObjectName(QStringLiteral("trend_") + key);
            box->setProperty("trendGroup", int(group));
            m_texts.text(box, c.title, QStringLiteral(" (%1)").arg(QString::fromUtf8(c.unit)));
            // The view keeps no chosen set of its own. The toggle goes to the recorder, and the
            // chart changes only when the recorder reports chosenChanged.
            connect(box, &QCheckBox::toggled, this, [this, key](bool on) { m_recorder.SetChosen(key, on); });
            // Keyed by channel key; UpdateRecordingControls walks this map to lock the boxes while
            // a file is being recorded.
            checks.insert(key, box);
            col->addWidget(box);
        }
        col->addSpacing(6);
    }
    col->addStretch(1);
    scroll->setWidget(choices);
    row->addWidget(scroll);

    auto *right = new QVBoxLayout;
    right->setSpacing(6);
    auto *controls = new QHBoxLayout;
    controls->setSpacing(8);
    btnPause = new QPushButton(this);
    btnPause->setObjectName(QStringLiteral("btnPause"));
    btnZoomIn = new QPushButton(this);
    btnZoomIn->setObjectName(QStringLiteral("btnZoomIn"));
    m_texts.text(btnZoomIn, TextoFixo("Aproximar"));
    btnZoomOut = new QPushButton(this);
    btnZoomOut->setObjectName(QStringLiteral("btnZoomOut"));
    m_texts.text(btnZoomOut, TextoFixo("Afastar"));
    cbWindow = new QComboBox(this);
    cbWindow->setObjectName(QStringLiteral("cbWindow"));
    for (int minutes : kWindowMinutes)
        cbWindow->addItem(QString(), minutes);
    // Index 1 is the 5-minute entry, which agrees with the default span. The combo texts are
    // filled later by ApplyLanguage.
    cbWindow->setCurrentIndex(1);
    btnRecord = new QPushButton(this);
    btnRecord->setObjectName(QStringLiteral("btnRecord"));
    // Checkable so the stylesheet can colour it while recording. A click flips the checked state,
    // and UpdateRecordingControls then resets it from the recorder.
    btnRecord->setCheckable(true);
    lblRecord = new QLabel(this);
    lblRecord->setObjectName(QStringLiteral("lblRecord"));
    controls->addWidget(btnPause);
    controls->addWidget(btnZoomIn);
    controls->addWidget(btnZoomOut);
    controls->addWidget(cbWindow);
    controls->addStretch(1);
    controls->addWidget(lblRecord);
    controls->addWidget(btnRecord);
    right->addLayout(controls);

    chart = new QChart;
    chart->setBackgroundBrush(QColor(0x0E, 0x0E, 0x10));
    chart->setBackgroundRoundness(8);
    chart->setMargins(QMargins(4, 4, 4, 4));
    chart->legend()->setLabelColor(QColor(0xE6, 0xE6, 0xE6));
    chart->legend()->setAlignment(Qt::AlignTop);
    chart->setTitleBrush(QColor(0x8A, 0x8F, 0x99));
    axisX = new QDateTimeAxis(chart);
    axisX->setFormat(QStringLiteral("HH:mm:ss"));
    axisX->setTickCount(6);
    axisX->setLabelsColor(QColor(0xBF, 0xC3, 0xCC));
    axisX->setGridLineColor(QColor(0x2D, 0x32, 0x3E));
    chartView = new QChartView(chart, this);
    chartView->setObjectName(QStringLiteral("trendChart"));
    chartView->setRenderHint(QPainter::Antialiasing);
    chartView->setStyleSheet(QStringLiteral("background: transparent;"));
    right->addWidget(chartView, 1);
    row->addLayout(right, 1);

    // Toggles from the current state; SetPaused ignores a call that changes nothing.
    connect(btnPause, &QPushButton::clicked, this, [this] { SetPaused(!m_paused); });
    connect(btnZoomIn, &QPushButton::clicked, this, &TTrendView::ZoomIn);
    connect(btnZoomOut, &QPushButton::clicked, this, &TTrendView::ZoomOut);
    // activated fires only on a user choice, so SetWindowMinutes setting the index does not loop
    // back here.
    connect(cbWindow, &QComboBox::activated, this,
            [this](int index) { SetWindowMinutes(cbWindow->itemData(index).toInt()); });
    connect(btnRecord, &QPushButton::clicked, this, &TTrendView::ToggleRecording);
    connect(&m_recorder, &TTrendRecorder::chosenChanged, this, &TTrendView::OnChosenChanged);
    // While paused the plot stays frozen, but the recording label still updates, so its row count
    // keeps moving.
    connect(&m_recorder, &TTrendRecorder::sampleAdded, this, [this] {
        if (!m_paused)
            Refresh();
        UpdateRecordingControls();
    });
    connect(&m_recorder, &TTrendRecorder::recordingChanged, this, &TTrendView::UpdateRecordingControls);
    connect(&m_recorder, &TTrendRecorder::recordingFailed, this, [this](const QString &reason) {
        if (showMessage)
            showMessage(Traduzir(QStringLiteral("Erro ao gravar: ")) + reason);
    });
    // Texts built from a translated pattern follow the language too.
    m_texts.custom(this, TextoFixo("Escolha os valores a acompanhar"), [this](const QString &t) {
        // The prompt title shows only while nothing is chosen. OnChosenChanged sets the same text
        // for later changes of the choice.
        chart->setTitle(m_recorder.Chosen().isEmpty() ? t : QString());
        ApplyLanguage();
    });
}

// Rewrites every text that mixes a translated pattern with runtime data: the pause button's word
// for the current state, each window entry's minutes, each series name and the recording label.
void TTrendView::ApplyLanguage()
{
    btnPause->setText(Traduzir(QString::fromUtf8(m_paused ? TextoFixo("Continuar") : TextoFixo("Pausar"))));
    // The item data holds the minutes, so each text is rebuilt from it. For example, data 10 gives
    // the pattern with %1 replaced by 10.
    for (int i = 0; i < cbWindow->count(); ++i)
        cbWindow->setItemText(i, Traduzir(QStringLiteral("Últimos %1 min")).arg(cbWindow->itemData(i).toInt()));
    for (auto it = series.begin(); it != series.end(); ++it)
        it.value()->setName(ChannelTitle(*FindTrendChannel(it.key())));
    UpdateRecordingControls();
}

// Shows or hides every child that carries a trendGroup property, headings and checkboxes alike,
// according to TrendGroupShown for the given telas value.
void TTrendView::ApplyTelas(int telas)
{
    for (QObject *o : findChildren<QWidget *>()) {
        const QVariant group = o->property("trendGroup");
        if (!group.isValid())
            continue;
        const bool shown = TrendGroupShown(TTrendGroup(group.toInt()), telas);
        // The cast holds because findChildren returned only widgets.
        auto *w = static_cast<QWidget *>(o);
        // Hiding a box alone would leave its tick. The uncheck below fires toggled, so the
        // recorder also drops the channel through SetChosen.
        w->setVisible(shown);
        // A value the model does not measure is not followed.
        if (auto *box = qobject_cast<QCheckBox *>(w); box && !shown)
            box->setChecked(false);
    }
}

// Returns one shared value axis per unit string and creates and attaches it on the first request,
// so channels with the same unit plot on one scale.
QValueAxis *TTrendView::AxisFor(const QString &unit)
{
    if (QValueAxis *axis = m_axes.value(unit))
        return axis;
    auto *axis = new QValueAxis(chart);
    axis->setTitleText(unit);
    axis->setTitleBrush(QColor(0xBF, 0xC3, 0xCC));
    axis->setLabelsColor(QColor(0xBF, 0xC3, 0xCC));
    axis->setGridLineColor(QColor(0x2D, 0x32, 0x3E));
    axis->setLabelFormat(QStringLiteral("%.1f"));
    // Units alternate sides so that two of them stay readable.
    chart->addAxis(axis, m_axes.size() % 2 ? Qt::AlignRight : Qt::AlignLeft);
    // The axis is inserted after addAxis, so the size read for its side counts only earlier axes:
    // the first goes left, the second right, the third left. After OnChosenChanged removes axes,
    // sides follow the new count and may repeat.
    m_axes.insert(unit, axis);
    return axis;
}

// Brings series and axes in line with the recorder's chosen keys in three passes. It drops series
// no longer chosen, adds series for new keys, then drops axes whose unit no chosen channel uses.
// Series that stay are kept, not rebuilt.
void TTrendView::OnChosenChanged()
{
    const QStringList chosen = m_recorder.Chosen();
    // erase returns the next iterator, so the loop advances by hand only on kept entries.
    for (auto it = series.begin(); it != series.end();) {
        if (chosen.contains(it.key())) {
            ++it;
            continue;
        }
        chart->removeSeries(it.value());
        // removeSeries gives ownership back to the caller, so the series is deleted here.
        delete it.value();
        it = series.erase(it);
    }
    const QList<TTrendChannel> &all = TrendChannels();
    for (const QString &key : chosen) {
        if (series.contains(key))
            continue;
        const TTrendChannel *c = FindTrendChannel(key);
        auto *s = new QLineSeries;
        s->setName(ChannelTitle(*c));
        // The colour comes from the channel's position in the full table, not among the chosen
        // ones, so a channel keeps its colour. With 8 colours, table index 9 takes colour 1.
        QPen pen(kColours[(c - all.constData()) % std::size(kColours)]);
        pen.setWidthF(2);
        s->setPen(pen);
        chart->addSeries(s);
        // The time axis joins the chart with its first series: added to an empty chart it is never drawn.
        if (!chart->axes(Qt::Horizontal).contains(axisX))
            chart->addAxis(axisX, Qt::AlignBottom);
        // Each series is attached both to the shared time axis and to the value axis of its unit.
        s->attachAxis(axisX);
        s->attachAxis(AxisFor(QString::fromUtf8(c->unit)));
        series.insert(key, s);
    }
    // Axes of units no longer followed go.
    for (auto it = m_axes.begin(); it != m_axes.end();) {
        // Checks the units of all chosen keys, so an axis stays as long as any chosen channel has
        // its unit.
        const bool used = std::any_of(chosen.begin(), chosen.end(), [&](const QString &key) {
            return QString::fromUtf8(FindTrendChannel(key)->unit) == it.key();
        });
        if (used) {
            ++it;
            continue;
        }
        chart->removeAxis(it.value());
        // removeAxis releases ownership, so the axis is deleted here. AxisFor makes a new one if
        // the unit comes back.
        delete it.value();
        it = m_axes.erase(it);
    }
    // This is the same prompt as the one registered in the constructor, set here for changes made
    // after the language callback ran.
    chart->setTitle(chosen.isEmpty() ? Traduzir(QStringLiteral("Escolha os valores a acompanhar")) : QString());
    // Refresh fills the new series at once instead of waiting for the next sample.
    Refresh();
    UpdateRecordingControls();
}

// The window ends at endMs and starts m_spanSeconds earlier. For example, a span of 300 ending at
// 12:05:00 starts at 12:00:00.
void TTrendView::SetXRange(qint64 endMs)
{
    axisX->setRange(QDateTime::fromMSecsSinceEpoch(endMs - qint64(m_spanSeconds) * 1000),
                    QDateTime::fromMSecsSinceEpoch(endMs));
}

// Rebuilds every series from all stored samples and rescales each value axis to the values inside
// the visible window.
void TTrendView::Refresh()
{
    const auto &samples = m_recorder.Samples();
    // While paused, the right edge is the frozen instant. With no samples it is now; otherwise it
    // is the time of the last sample.
    const qint64 end = m_paused ? m_frozenEndMs
                       : samples.empty() ? QDateTime::currentMSecsSinceEpoch()
                                         : samples.back().time.toMSecsSinceEpoch();
    const qint64 start = end - qint64(m_spanSeconds) * 1000;
    const QList<TTrendChannel> &all = TrendChannels();
    // One min/max pair per unit, shared by every series on that unit, so the axis covers all of
    // them.
    QMap<QString, std::pair<double, double>> ranges; // by unit, over what is shown
    for (auto it = series.begin(); it != series.end(); ++it) {
        const TTrendChannel *c = FindTrendChannel(it.key());
        const size_t index = size_t(c - all.constData());
        QList<QPointF> points;
        points.reserve(qsizetype(samples.size()));
        for (const TTrendSample &s : samples) {
            // Sample values are indexed by the channel's position in TrendChannels(), the same
            // index that picks its colour.
            const double v = s.values[index];
            if (std::isnan(v))
                continue; // no reading: no point
            const qint64 t = s.time.toMSecsSinceEpoch();
            // Points outside the window are still added and only the axis range hides them. Only
            // values inside the window reach the ranges below.
            points.append(QPointF(double(t), v));
            if (t < start || t > end)
                continue;
            const QString unit = QString::fromUtf8(c->unit);
            // The first value of a unit inside the window seeds both ends; for example, 230 gives
            // {230, 230}.
            auto r = ranges.value(unit, {v, v});
            ranges.insert(unit, {std::min(r.first, v), std::max(r.second, v)});
        }
        it.value()->replace(points);
    }
    SetXRange(end);
    for (auto it = m_axes.begin(); it != m_axes.end(); ++it) {
        // Units with no value in the window get 0..1, which the steps below turn into -0.05..1.05.
        auto [lo, hi] = ranges.value(it.key(), {0.0, 1.0});
        // A little noise on a steady value must not look like a swing: the
        // axis spans at least a few percent of the value.
        const double least = std::max(1.0, std::abs(hi) * 0.04);
        // The range is centred on the data with 10% added in total. For example, 10..20 gives half
        // 5.5 and an axis of 9.5..20.5. A steady 230 gives least 9.2, half 4.6 and an axis of
        // 225.4..234.6.
        const double middle = (lo + hi) / 2;
        const double half = std::max((hi - lo) * 0.55, least / 2);
        it.value()->setRange(middle - half, middle + half);
    }
}

// m_frozenEndMs is taken on both pause and resume but read only while paused. ApplyLanguage swaps
// the button text between the pause and continue words.
void TTrendView::SetPaused(bool paused)
{
    if (paused == m_paused)
        return;
    m_paused = paused;
    const auto &samples = m_recorder.Samples();
    // Freezes at the last sample time, so the paused view matches the last frame that was drawn.
    m_frozenEndMs = samples.empty() ? QDateTime::currentMSecsSinceEpoch() : samples.back().time.toMSecsSinceEpoch();
    ApplyLanguage();
    Refresh();
}

void TTrendView::ZoomIn()
{
    // Halves the span down to 20 s; starting from 300 it goes 150, 75, 37, then 20.
    m_spanSeconds = std::max(kMinSpanSeconds, m_spanSeconds / 2);
    Refresh();
}

void TTrendView::ZoomOut()
{
    // Doubles the span up to the recorder's stored history, so the view never asks for more time
    // than the recorder keeps.
    m_spanSeconds = std::min(TTrendRecorder::kHistorySeconds, m_spanSeconds * 2);
    Refresh();
}

void TTrendView::SetWindowMinutes(int minutes)
{
    // The minutes are clamped to the same bounds as zoom; for example, 15 gives 900 s if the
    // history covers it.
    m_spanSeconds = std::clamp(minutes * 60, kMinSpanSeconds, TTrendRecorder::kHistorySeconds);
    // Keeps the combo showing the value when this is called from code. A value that is not in the
    // list leaves the combo as it is.
    const int index = cbWindow->findData(minutes);
    if (index >= 0)
        cbWindow->setCurrentIndex(index);
    Refresh();
}

// Stops if recording is on. Otherwise it checks that a channel is chosen, asks for a path and
// starts the recorder.
void TTrendView::ToggleRecording()
{
    if (m_recorder.Recording()) {
        // The name and row count are taken before stopping so the label can show what was saved.
        m_lastFile = QFileInfo(m_recorder.RecordingPath()).fileName();
        m_lastRows = m_recorder.RecordedRows();
        m_recorder.StopRecording();
        return;
    }
    // The click has already checked the button. This resets it from the recorder, so it stays
    // unchecked on every early return below.
    UpdateRecordingControls(); // the button stays up until a file is chosen
    QString error;
    if (m_recorder.Chosen().isEmpty()) {
        if (showMessage)
            showMessage(Traduzir(QStringLiteral("Escolha ao menos um valor para gravar")));
        return;
    }
    // Without askSavePath the path is empty and nothing starts, the same as a cancelled dialog.
    const QString chosen = askSavePath ? askSavePath(QString::fromUtf8(logexport::kCsvFilter)) : QString();
    if (chosen.isEmpty())
        return;
    const QString path = WithDefaultExtension(chosen, QString::fromLatin1(logexport::kCsvExtension));
    // A failed start leaves recording off. The reason comes back in error and reaches the user
    // only if showMessage is set.
    if (!m_recorder.StartRecording(path, &error) && showMessage)
        showMessage(Traduzir(QStringLiteral("Erro ao gravar: ")) + error);
}

// Mirrors the recorder's state on the button, label and checkboxes. It runs after each sample, so
// the row count stays current.
void TTrendView::UpdateRecordingControls()
{
    const bool recording = m_recorder.Recording();
    btnRecord->setChecked(recording);
    btnRecord->setText(Traduzir(QString::fromUtf8(recording ? TextoFixo("Parar gravação") : TextoFixo("Gravar CSV"))));
    // The columns of a file stay as they began.
    for (QCheckBox *box : std::as_const(checks))
        box->setEnabled(!recording);
    // While recording, the file name and count are refreshed here, so after a stop the saved label
    // shows the last figures. Before any recording the label is empty.
    if (recording) {
        m_lastFile = QFileInfo(m_recorder.RecordingPath()).fileName();
        m_lastRows = m_recorder.RecordedRows();
        lblRecord->setText(Traduzir(QStringLiteral("Gravando em %1: %2 linhas")).arg(m_lastFile).arg(m_lastRows));
    } else if (!m_lastFile.isEmpty()) {
        lblRecord->setText(Traduzir(QStringLiteral("Gravação salva em %1: %2 linhas")).arg(m_lastFile).arg(m_lastRows));
    } else {
        lblRecord->clear();
    }
}
