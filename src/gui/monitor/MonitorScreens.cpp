/*
 * Builds the monitor screens and their small painted controls: lamps, command keys and arc gauges.
 * BuildSide makes the mains and generator tables with their load gauges, BuildEngine the engine
 * gauges and counters, and BuildPanel the status panel with mode keys, the
 * mains–breaker–load–breaker–generator line and the alarm ticker. OnLiveData copies prepared texts
 * from m_c.live and steps the alarm ticker and its timer. timerLedTimer flips a blink phase on
 * each call and decodes the status register into lamp colours, breaker pictures, manual-key
 * enabling and engine gauge values. ApplyIdentity hides or rearranges parts according to the
 * controller model. Key clicks go through PanelKeyClick, which asks for confirmation before
 * sending mode and breaker commands.
 */
#include "MonitorScreens.h"

#include "app/SuiteDialogs.h"

#include "app/ShellWidgets.h"
#include "app/TextRegistry.h"
#include "i18n/Translation.h"
#include "registers/Controller.h"
#include "registers/Identification.h"
#include "widgets/NeoArc.h"

#include <QEvent>
#include <QGraphicsOpacityEffect>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QRadialGradient>
#include <QTimer>
#include <QVBoxLayout>

#include <tuple>

namespace {

// kKeyGreen is also what TPanelKey::paintEvent tests to draw the "I" symbol, so a caption-less key
// given any other accent draws "O".
constexpr quint32 kCyan = 0xFF00FFFF;
constexpr quint32 kKeyGreen = 0xFF32CD32;
constexpr quint32 kKeyRed = 0xFFE0383B;
constexpr quint32 kKeyNeutral = 0xFF8A8F99;
// The breaker picture is 80 wide and shows a band 36 high. BuildPanel starts it at offset 0, and
// timerLedTimer moves the band to kBreakerClosedOffset while the breaker is closed.
constexpr int kBreakerWidth = 80;
constexpr int kBreakerBand = 36;

// An empty name leaves the object name unset. The role drives the style sheet.
QLabel *MakeLabel(QWidget *parent, const QString &name, const char *role)
{
    auto *l = new QLabel(parent);
    if (!name.isEmpty())
        l->setObjectName(name);
    l->setProperty("role", QLatin1String(role));
    return l;
}

// WA_StyledBackground makes a plain QWidget paint the background its style sheet gives it.
// "monPanel" is the default object name for that styling.
QWidget *MakePanel(QWidget *parent, const QString &name = QStringLiteral("monPanel"))
{
    auto *w = new QWidget(parent);
    w->setObjectName(name);
    w->setAttribute(Qt::WA_StyledBackground);
    return w;
}

// Drops the alpha byte and pads to six lower-case hex digits, so 0xFF0000FF becomes "#0000ff" and
// 0x80FFFFFF becomes "#ffffff".
QString Hex(quint32 argb)
{
    return QStringLiteral("#%1").arg(argb & 0xFFFFFF, 6, 16, QLatin1Char('0'));
}

} // namespace

// ---------------------------------------------------------------- small controls

TLamp::TLamp(QWidget *parent) : QWidget(parent)
{
    setFixedSize(22, 22);
}

// timerLedTimer sets every lamp on each tick, so an unchanged colour skips the repaint.
void TLamp::setColour(quint32 argb)
{
    if (argb == m_colour)
        return;
    m_colour = argb;
    update();
}

// The lamp is drawn as a circle inset 2 px, with a dark 1.5 px rim. The radial gradient's centre
// is moved up and left by a sixth of the size and is 50% lighter there, which gives a highlight.
void TLamp::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const QColor c = QColor::fromRgba(m_colour);
    const QRectF r = QRectF(rect()).adjusted(2, 2, -2, -2);
    QRadialGradient g(r.center() - QPointF(r.width() / 6, r.height() / 6), r.width() / 1.6);
    g.setColorAt(0, c.lighter(150));
    g.setColorAt(1, c);
    p.setPen(QPen(QColor(0x0C, 0x0C, 0x0E), 1.5));
    p.setBrush(g);
    p.drawEllipse(r);
}

// The tag is the command number passed to PanelKeyClick and SendPanelKey, and the accent colours
// the border and the symbol.
TPanelKey::TPanelKey(int tag, quint32 accent, QWidget *parent)
    : QAbstractButton(parent), m_tag(tag), m_accent(accent)
{
    setCursor(Qt::PointingHandCursor);
    setFocusPolicy(Qt::NoFocus);
}

QSize TPanelKey::sizeHint() const
{
    // A captioned key is the text width plus 24, and never less than 34; a key with no caption is
    // 34. All keys are 28 high. A caption 40 px wide gives 64×28.
    const int w = text().isEmpty() ? 34 : fontMetrics().horizontalAdvance(text()) + 24;
    return {std::max(w, 34), 28};
}

// A disabled key uses a grey accent and grey text. Pressing fills it with a much darker accent,
// and hovering with a lighter grey.
void TPanelKey::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    QColor accent = QColor::fromRgba(m_accent);
    if (!isEnabled())
        accent = QColor(0x3A, 0x3D, 0x45);
    const QRectF r = QRectF(rect()).adjusted(1, 1, -1, -1);
    QColor fill(0x1A, 0x1C, 0x22);
    if (isDown())
        fill = accent.darker(300);
    else if (underMouse() && isEnabled())
        fill = QColor(0x23, 0x26, 0x2E);
    p.setPen(QPen(accent, 1.5));
    p.setBrush(fill);
    p.drawRoundedRect(r, 6, 6);
    p.setPen(isEnabled() ? QColor(0xE6, 0xE6, 0xE6) : QColor(0x5A, 0x5D, 0x66));
    if (!text().isEmpty()) {
        QFont f = font();
        f.setBold(true);
        p.setFont(f);
        p.drawText(r, Qt::AlignCenter, text());
        return;
    }
    // Without a caption: "I" (on) or "O" (off) by the key's colour, as on the panel.
    const bool on = m_accent == kKeyGreen;
    p.setPen(QPen(accent, 2.4, Qt::SolidLine, Qt::RoundCap));
    p.setBrush(Qt::NoBrush);
    const QPointF c = r.center();
    if (on)
        p.drawLine(c + QPointF(0, -7), c + QPointF(0, 7));
    else
        p.drawEllipse(c, 6.5, 6.5);
}

// The caption sits above the arc. The value and unit are laid out inside the arc widget, centred
// vertically by the two stretches. A diameter of 160 or more uses the "gaugeValueBig" role, so the
// 180 load gauges get it and the 150 engine gauges do not. The ring's thickness scales with size,
// e.g. 180/14 ≈ 12.9.
TGauge::TGauge(const QString &arcName, const QString &labelName, const QString &unit, int diameter,
               quint32 colour, QWidget *parent)
    : QWidget(parent)
{
    auto *col = new QVBoxLayout(this);
    col->setContentsMargins(0, 0, 0, 0);
    col->setSpacing(4);
    caption = MakeLabel(this, QString(), "caption");
    caption->setAlignment(Qt::AlignCenter);
    col->addWidget(caption);
    arc = new TNeoArc(this);
    arc->setObjectName(arcName);
    arc->setFixedSize(diameter, diameter);
    arc->setIndColor(QColor::fromRgba(colour));
    arc->setThickness(diameter / 14.0);
    col->addWidget(arc, 0, Qt::AlignHCenter);
    auto *inner = new QVBoxLayout(arc);
    inner->setContentsMargins(0, 0, 0, 0);
    inner->setSpacing(0);
    inner->addStretch(1);
    value = MakeLabel(arc, labelName, diameter >= 160 ? "gaugeValueBig" : "gaugeValue");
    value->setAlignment(Qt::AlignCenter);
    inner->addWidget(value);
    auto *u = MakeLabel(arc, QString(), "unit");
    u->setText(unit);
    u->setAlignment(Qt::AlignCenter);
    inner->addWidget(u);
    inner->addStretch(1);
}

// ---------------------------------------------------------------- screens

TMonitorScreens::TMonitorScreens(TController &controller, TTextRegistry &texts, QTimer &tmrAlarmCycle,
                                 QWidget *TabRede, QWidget *TabGMG, QWidget *TabMotor, QWidget *parent)
    : QObject(parent), m_c(controller), m_texts(texts), m_alarmTimer(tmrAlarmCycle)
{
    // The texts registered next refer to txtAlarms and lblConsumo, so they must come after
    // BuildEngine and BuildPanel have created them. The final timerLedTimer call paints the lamps
    // and gauges once straight away.
    BuildSide(rede, TabRede, true);
    BuildSide(gmg, TabGMG, false);
    BuildEngine(TabMotor);
    BuildPanel(parent);

    // The ticker and the consumption caption follow the language too.
    m_texts.custom(txtAlarms, TextoFixo("Sobrecarga"), [this](const QString &) { ShowAlarm(); });
    m_texts.custom(lblConsumo, TextoFixo("Consumo Instantâneo"), [this](const QString &) { ShowConsumptionCaption(); });
    connect(&m_c, &TController::monitoringStarted, this, &TMonitorScreens::ShowEngineType);
    timerLedTimer();
}

// The left panel is a grid: column 0 holds captions, columns 1/3/5 phase tags, columns 2/4/6
// values and column 7 units. The right column holds the load gauge and, for the generator only,
// the energy counter.
void TMonitorScreens::BuildSide(TSideWidgets &side, QWidget *page, bool mains)
{
    auto *row = new QHBoxLayout(page);
    row->setContentsMargins(12, 4, 12, 4);
    row->setSpacing(16);

    QWidget *table = MakePanel(page);
    row->addWidget(table, 1);
    auto *grid = new QGridLayout(table);
    grid->setContentsMargins(22, 14, 22, 14);
    grid->setHorizontalSpacing(10);
    grid->setVerticalSpacing(6);

    // Mains phases are R, S and T and generator phases U, V and W. The line tags go round the
    // three phases, e.g. R-S, S-T, T-R.
    const QString p = mains ? QStringLiteral("RST") : QStringLiteral("UVW");
    const QString n[3] = {QString(p[0]), QString(p[1]), QString(p[2])};
    const QString neutralTags[3] = {n[0] + QStringLiteral("-N"), n[1] + QStringLiteral("-N"), n[2] + QStringLiteral("-N")};
    const QString phaseTags[3] = {n[0] + u'-' + n[1], n[1] + u'-' + n[2], n[2] + u'-' + n[0]};
    const QString loadTags[3] = {QStringLiteral("L1"), QStringLiteral("L2"), QStringLiteral("L3")};
    // The components keep their names (Vrs, vun, ...); the load rows are named by side.
    const QString sideName = mains ? QStringLiteral("Rede") : QStringLiteral("Gmg");
    const QStringList neutralNames = mains ? QStringList{QStringLiteral("vrn"), QStringLiteral("Vsn"), QStringLiteral("Vtn")}
                                           : QStringList{QStringLiteral("vun"), QStringLiteral("Vvn"), QStringLiteral("Vwn")};
    const QStringList phaseNames = mains ? QStringList{QStringLiteral("Vrs"), QStringLiteral("Vst"), QStringLiteral("Vtr")}
                                         : QStringList{QStringLiteral("Vuv"), QStringLiteral("Vvw"), QStringLiteral("Vwu")};

    int r = 0;
    // Adds one three-value row at row r and advances r. It returns every widget of the row, so the
    // caller can hide the row as a whole. When tagLabels is given, it receives the tag labels so
    // ApplyIdentity can rewrite them.
    const auto addRow = [&](const char *captionKey, const QString tags[3], std::array<QLabel *, 3> &labels,
                            const QStringList &names, const QString &unit, std::array<QLabel *, 3> *tagLabels = nullptr) {
        QList<QWidget *> widgets;
        auto *caption = MakeLabel(table, QString(), "caption");
        m_texts.text(caption, captionKey);
        grid->addWidget(caption, r, 0);
        widgets << caption;
        for (int i = 0; i < 3; ++i) {
            auto *tag = MakeLabel(table, QString(), "tag");
            tag->setText(tags[i]);
            tag->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
            labels[size_t(i)] = MakeLabel(table, names[i], "value");
            labels[size_t(i)]->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
            labels[size_t(i)]->setMinimumWidth(92);
            if (tagLabels)
                (*tagLabels)[size_t(i)] = tag;
            grid->addWidget(tag, r, 1 + 2 * i);
            grid->addWidget(labels[size_t(i)], r, 2 + 2 * i);
            widgets << tag << labels[size_t(i)];
        }
        auto *u = MakeLabel(table, QString(), "unit");
        u->setText(unit);
        grid->addWidget(u, r, 7);
        widgets << u;
        ++r;
        return widgets;
    };
    // Builds the value names from the side and the prefix. names("I") on the generator side gives
    // GmgI1, GmgI2 and GmgI3.
    const auto names = [&](const char *prefix) {
        return QStringList{sideName + QLatin1String(prefix) + u'1', sideName + QLatin1String(prefix) + u'2',
                           sideName + QLatin1String(prefix) + u'3'};
    };

    // The neutral row and the four power rows are kept so ApplyIdentity can hide them for the
    // compact model.
    side.neutralRow = addRow(TextoFixo("Tensão de Fase"), neutralTags, side.phaseNeutral, neutralNames, QStringLiteral("V"));
    addRow(TextoFixo("Tensão de Linha"), phaseTags, side.phasePhase, phaseNames, QStringLiteral("V"), &side.phaseTags);
    {
        auto *caption = MakeLabel(table, QString(), "caption");
        m_texts.text(caption, TextoFixo("Frequência"));
        grid->addWidget(caption, r, 0);
        side.frequency = MakeLabel(table, mains ? QStringLiteral("Hzr") : QStringLiteral("Hzg"), "value");
        side.frequency->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        grid->addWidget(side.frequency, r, 2);
        auto *u = MakeLabel(table, QString(), "unit");
        u->setText(QStringLiteral("Hz"));
        grid->addWidget(u, r, 7);
        ++r;
    }
    addRow(TextoFixo("Corrente"), loadTags, side.current, names("I"), QStringLiteral("A"), &side.currentTags);
    side.powerRows << addRow(TextoFixo("Potência Ativa"), loadTags, side.active, names("P"), QStringLiteral("kW"));
    side.powerRows << addRow(TextoFixo("Potência Reativa"), loadTags, side.reactive, names("Q"), QStringLiteral("kvar"));
    side.powerRows << addRow(TextoFixo("Potência Aparente"), loadTags, side.apparent, names("S"), QStringLiteral("kVA"));
    side.powerRows << addRow(TextoFixo("Fator de Potência"), loadTags, side.powerFactor, names("FP"), QString());
    grid->setColumnStretch(0, 1);
    // The rows share the panel's height.

    QWidget *right = MakePanel(page);
    right->setFixedWidth(280);
    row->addWidget(right);
    auto *col = new QVBoxLayout(right);
    col->setContentsMargins(16, 14, 16, 14);
    col->addStretch(1);
    // The load gauges are 180 across with a fixed maximum of 100, and ShowSide clamps values into
    // that range.
    side.load = new TGauge(mains ? QStringLiteral("arcRede") : QStringLiteral("arcGmg"),
                           mains ? QStringLiteral("Rload") : QStringLiteral("gload"), QStringLiteral("%"), 180, kCyan, right);
    side.load->arc->setMax(100);
    m_texts.text(side.load->caption, TextoFixo("Carga"));
    col->addWidget(side.load, 0, Qt::AlignHCenter);
    col->addStretch(1);
    // Layout18, KWH_H and KWH_L exist only after the generator side is built. ApplyIdentity and
    // OnLiveData use them unconditionally.
    if (!mains) {
        // The energy counter sits with the generator it measures.
        Layout18 = new QWidget(right);
        Layout18->setObjectName(QStringLiteral("Layout18"));
        auto *e = new QVBoxLayout(Layout18);
        e->setContentsMargins(0, 0, 0, 0);
        e->setSpacing(2);
        auto *caption = MakeLabel(Layout18, QString(), "caption");
        caption->setAlignment(Qt::AlignCenter);
        m_texts.text(caption, TextoFixo("Energia"));
        e->addWidget(caption);
        auto *digits = new QHBoxLayout;
        digits->setSpacing(0);
        digits->addStretch(1);
        KWH_H = MakeLabel(Layout18, QStringLiteral("KWH_H"), "counter");
        auto *comma = MakeLabel(Layout18, QString(), "counter");
        comma->setText(QStringLiteral(","));
        KWH_L = MakeLabel(Layout18, QStringLiteral("KWH_L"), "counterFrac");
        auto *unit = MakeLabel(Layout18, QString(), "unit");
        unit->setText(QStringLiteral(" kWh"));
        for (QLabel *l : {KWH_H, comma, KWH_L, unit})
            digits->addWidget(l, 0, Qt::AlignBottom);
        digits->addStretch(1);
        e->addLayout(digits);
        col->addWidget(Layout18);
        col->addStretch(1);
    }
}

void TMonitorScreens::BuildEngine(QWidget *page)
{
    auto *col = new QVBoxLayout(page);
    col->setContentsMargins(12, 4, 12, 4);
    col->setSpacing(14);

    QWidget *gauges = MakePanel(page);
    col->addWidget(gauges, 1);
    auto *row = new QHBoxLayout(gauges);
    row->setContentsMargins(14, 14, 14, 14);
    row->setSpacing(8);
    // Every engine gauge is 150 across. The maximum given here is only a starting value, because
    // timerLedTimer sets each gauge's maximum from DecodeEngineValues on every tick.
    const auto gauge = [&](TGauge *&g, const char *arcName, const char *labelName, const char *captionKey,
                           const QString &unit, double max, quint32 colour) {
        g = new TGauge(QLatin1String(arcName), QLatin1String(labelName), unit, 150, colour, gauges);
        g->arc->setMax(max);
        if (captionKey)
            m_texts.text(g->caption, captionKey);
        row->addWidget(g, 1, Qt::AlignVCenter);
    };
    gauge(gRpm, "arcRpm", "lblRpm", TextoFixo("Velocidade (Rpm)"), QStringLiteral("rpm"), 2200, kCyan);
    gauge(gTemp, "ArcTemp", "lblTemp", TextoFixo("Temperatura da Água"), QStringLiteral("°C"), 120, 0xFFE08327);
    gauge(gPres, "ArcPres", "lblPres", TextoFixo("Pressão do Óleo"), QStringLiteral("bar"), 1200, 0xFFFFD700);
    gauge(gLevel, "arcLevel", "lblLevel", TextoFixo("Nível de Combustível"), QStringLiteral("%"), 120, kKeyGreen);
    // The consumption comes from the engine's control unit: its gauge sits in the electronic-engine panel.
    layEletronico = new QWidget(gauges);
    layEletronico->setObjectName(QStringLiteral("layEletronico"));
    layEletronico->setAttribute(Qt::WA_StyledBackground);
    auto *ecu = new QVBoxLayout(layEletronico);
    ecu->setContentsMargins(6, 4, 6, 6);
    ecu->setSpacing(2);
    auto *ecuTitle = MakeLabel(layEletronico, QStringLiteral("lblEletronico"), "tag");
    ecuTitle->setAlignment(Qt::AlignCenter);
    m_texts.text(ecuTitle, TextoFixo("Motor Eletrônico"));
    ecu->addWidget(ecuTitle);
    gCons = new TGauge(QStringLiteral("arcCons"), QStringLiteral("lblCons"), QStringLiteral("l/h"), 150, kCyan, layEletronico);
    gCons->arc->setMax(15000);
    ecu->addWidget(gCons, 1, Qt::AlignCenter);
    row->addWidget(layEletronico, 1, Qt::AlignVCenter);
    auto *dim = new QGraphicsOpacityEffect(layEletronico);
    layEletronico->setGraphicsEffect(dim);
    ShowEngineType(0);
    // The battery gauge is added after the electronic panel, so it sits to the panel's right.
    gauge(gBat, "arcBat", "lblBat", TextoFixo("Bateria"), QStringLiteral("V"), 160, 0xFF5AA9FF);

    // The consumption gauge is the switch between instantaneous and average.
    Layout94 = gCons;
    Layout94->setObjectName(QStringLiteral("Layout94"));
    Layout94->setCursor(Qt::PointingHandCursor);
    m_texts.hint(Layout94, TextoFixo("clique para alternar entre instantâneo e médio"));
    Layout94->installEventFilter(this);
    // The gauge caption becomes lblConsumo. Its text comes from ShowConsumptionCaption rather than
    // a fixed registry key, so it can switch between instantaneous and average.
    lblConsumo = gCons->caption;
    lblConsumo->setObjectName(QStringLiteral("lblConsumo"));

    auto *counters = new QHBoxLayout;
    counters->setSpacing(16);
    col->addLayout(counters);
    // Builds one counter panel showing the whole part, a separator, the fraction and the unit, all
    // bottom-aligned. It is used for run hours (hours:minutes) and total fuel (litres,fraction).
    const auto counter = [&](const char *captionKey, QLabel *&whole, const char *wholeName, const QString &separator,
                             QLabel *&frac, const char *fracName, const QString &unit) {
        QWidget *panel = MakePanel(page);
        auto *c = new QVBoxLayout(panel);
        c->setContentsMargins(16, 10, 16, 12);
        c->setSpacing(2);
        auto *caption = MakeLabel(panel, QString(), "caption");
        caption->setAlignment(Qt::AlignCenter);
        m_texts.text(caption, captionKey);
        c->addWidget(caption);
        auto *digits = new QHBoxLayout;
        digits->setSpacing(0);
        digits->addStretch(1);
        whole = MakeLabel(panel, QLatin1String(wholeName), "counter");
        auto *sep = MakeLabel(panel, QString(), "counter");
        sep->setText(separator);
        frac = MakeLabel(panel, QLatin1String(fracName), "counterFrac");
        auto *u = MakeLabel(panel, QString(), "unit");
        u->setText(unit);
        for (QLabel *l : {whole, sep, frac, u})
            digits->addWidget(l, 0, Qt::AlignBottom);
        digits->addStretch(1);
        c->addLayout(digits);
        counters->addWidget(panel, 1);
    };
    counter(TextoFixo("Horas Funcionando:"), lblHoras, "lblHoras", QStringLiteral(":"), lblMinutos, "lblMinutos",
            QStringLiteral(" h"));
    counter(TextoFixo("Combustível Total"), lblConsLitros, "lblConsLitros", QStringLiteral(","), lblConsFrac,
            "lblConsFrac", QStringLiteral(" l"));
}

// panel and alarmLine are both created on parent but are placed in no layout here. They are
// returned through the members.
void TMonitorScreens::BuildPanel(QWidget *parent)
{
    panel = MakePanel(parent, QStringLiteral("monStatus"));
    panel->setFixedHeight(112);
    auto *row = new QHBoxLayout(panel);
    row->setContentsMargins(18, 10, 18, 10);
    row->setSpacing(18);

    // Each key captures its own tag, so one handler, PanelKeyClick, serves every key.
    const auto key = [&](TPanelKey *&k, int tag, const char *name, quint32 accent) {
        k = new TPanelKey(tag, accent, panel);
        k->setObjectName(QLatin1String(name));
        connect(k, &QAbstractButton::clicked, this, [this, tag] { PanelKeyClick(tag); });
        return k;
    };
    // Operating mode: a lamp over each mode key, and Reset; a hidden key keeps its lamp in place.
    auto *modes = new QGridLayout;
    modes->setHorizontalSpacing(10);
    modes->setVerticalSpacing(8);
    key(aut, 1, "aut", kKeyNeutral);
    key(man, 2, "man", kKeyNeutral);
    key(ini, 3, "ini", kKeyNeutral);
    key(Rectangle12, 4, "Rectangle12", kKeyNeutral);
    m_texts.text(aut, TextoFixo("Auto"));
    m_texts.text(man, TextoFixo("Manual"));
    m_texts.text(ini, TextoFixo("Inibido"));
    m_texts.text(Rectangle12, TextoFixo("Reset"));
    int column = 0;
    // The three mode keys each get a lamp above them in columns 0–2. Reset goes in column 3 with
    // no lamp. The minimum height of row 1 keeps the lamps' row in place when a key is hidden.
    for (auto [lampField, name, k] : {std::tuple{&ledAuto, "ledAuto", aut}, std::tuple{&ledMan, "ledMan", man},
                                      std::tuple{&ledIni, "ledIni", ini}}) {
        *lampField = new TLamp(panel);
        (*lampField)->setObjectName(QLatin1String(name));
        modes->addWidget(*lampField, 0, column, Qt::AlignHCenter);
        modes->addWidget(k, 1, column++, Qt::AlignHCenter);
    }
    modes->addWidget(Rectangle12, 1, column, Qt::AlignHCenter);
    modes->setRowMinimumHeight(1, 30);
    row->addLayout(modes);

    auto *rule = new QWidget(panel);
    rule->setObjectName(QStringLiteral("prefsRule"));
    rule->setAttribute(Qt::WA_StyledBackground);
    rule->setFixedWidth(1);
    row->addWidget(rule);

    // The line from the mains through the breakers to the generator and engine.
    auto *line = new QHBoxLayout;
    line->setSpacing(6);
    // Builds a line cell: a 44×44 picture with its lamp beside it and a caption below.
    const auto source = [&](TLamp *&lamp, const char *lampName, const char *picture, const char *captionKey) {
        auto *w = new QWidget(panel);
        auto *c = new QVBoxLayout(w);
        c->setContentsMargins(0, 0, 0, 0);
        c->setSpacing(2);
        auto *top = new QHBoxLayout;
        top->setSpacing(6);
        auto *pic = new TPicture(QStringLiteral(":/assets/%1.svg").arg(QLatin1String(picture)), w);
        pic->setFixedSize(44, 44);
        lamp = new TLamp(w);
        lamp->setObjectName(QLatin1String(lampName));
        top->addWidget(pic);
        top->addWidget(lamp, 0, Qt::AlignVCenter);
        c->addLayout(top);
        auto *caption = MakeLabel(w, QString(), "tag");
        caption->setAlignment(Qt::AlignCenter);
        m_texts.text(caption, captionKey);
        c->addWidget(caption);
        return w;
    };
    // Builds a breaker cell: the breaker picture with its close and open keys underneath.
    const auto breaker = [&](TPicture *&pic, const char *name, TPanelKey *on, TPanelKey *off) {
        auto *w = new QWidget(panel);
        auto *c = new QVBoxLayout(w);
        c->setContentsMargins(0, 0, 0, 0);
        c->setSpacing(4);
        pic = new TPicture(QStringLiteral(":/assets/monitor-breaker.svg"), w);
        pic->setObjectName(QLatin1String(name));
        pic->setFixedSize(kBreakerWidth, kBreakerBand);
        pic->setBand(0, kBreakerBand);
        c->addWidget(pic, 0, Qt::AlignHCenter);
        auto *keys = new QHBoxLayout;
        keys->setSpacing(6);
        keys->addWidget(on);
        keys->addWidget(off);
        c->addLayout(keys);
        return w;
    };
    // Each wire stretches (factor 1), so the wires take up spare width and the cells keep their
    // size.
    const auto wire = [&] {
        auto *w = new QWidget(panel);
        w->setObjectName(QStringLiteral("monWire"));
        w->setAttribute(Qt::WA_StyledBackground);
        w->setFixedHeight(3);
        w->setMinimumWidth(14);
        line->addWidget(w, 1, Qt::AlignVCenter);
    };

    // The breaker keys and the engine start/stop keys have no caption. Their hints describe them,
    // and PanelKeyClick uses the hint as the command text in its question.
    key(lrButton, 9, "lrButton", kKeyGreen);
    key(drButton, 10, "drButton", kKeyRed);
    key(lgButton, 7, "lgButton", kKeyGreen);
    key(dgButton, 8, "dgButton", kKeyRed);
    key(ptButton, 5, "ptButton", kKeyGreen);
    key(prButton, 6, "prButton", kKeyRed);
    m_texts.hint(lrButton, TextoFixo("Fechar CRD"));
    m_texts.hint(drButton, TextoFixo("Abrir CRD"));
    m_texts.hint(lgButton, TextoFixo("Fechar CGR"));
    m_texts.hint(dgButton, TextoFixo("Abrir CGR"));
    m_texts.hint(ptButton, TextoFixo("Partida Manual"));
    m_texts.hint(prButton, TextoFixo("Parada Manual"));
    // cmdMan lists the six keys that timerLedTimer enables or disables together. The two breaker
    // pairs are kept so ApplyIdentity can hide them with their side.
    cmdMan = {ptButton, prButton, lgButton, dgButton, lrButton, drButton};
    m_breakerKeysMains = {lrButton, drButton};
    m_breakerKeysGen = {lgButton, dgButton};

    QWidget *mainsCell = source(LedRok, "LedRok", "monitor-mains", TextoFixo("Rede"));
    line->addWidget(mainsCell);
    wire();
    QWidget *crdCell = breaker(crd, "crd", lrButton, drButton);
    line->addWidget(crdCell);
    wire();
    auto *busCell = new QWidget(panel);
    {
        auto *c = new QVBoxLayout(busCell);
        c->setContentsMargins(0, 0, 0, 0);
        c->setSpacing(6);
        ledBar = new TLamp(busCell);
        ledBar->setObjectName(QStringLiteral("ledBar"));
        c->addWidget(ledBar, 0, Qt::AlignHCenter);
        auto *caption = MakeLabel(busCell, QString(), "tag");
        m_texts.text(caption, TextoFixo("Carga"));
        c->addWidget(caption, 0, Qt::AlignHCenter);
    }
    line->addWidget(busCell);
    wire();
    QWidget *cgrCell = breaker(cgr, "cgr", lgButton, dgButton);
    line->addWidget(cgrCell);
    wire();
    QWidget *genCell = source(ledGok, "ledGok", "monitor-generator", TextoFixo("Gerador"));
    line->addWidget(genCell);
    line->addSpacing(14);
    QWidget *engineCell = source(ledMot, "ledMot", "monitor-engine", TextoFixo("Motor"));
    line->addWidget(engineCell);
    auto *engineKeys = new QVBoxLayout;
    engineKeys->setSpacing(6);
    engineKeys->addWidget(ptButton);
    engineKeys->addWidget(prButton);
    line->addLayout(engineKeys);
    row->addLayout(line, 1);
    // Hiding a lamp or a picture hides its whole place on the line.
    for (auto [item, cell] : {std::pair<QWidget *, QWidget *>{LedRok, mainsCell}, {crd, crdCell}, {ledBar, busCell},
                              {cgr, cgrCell}, {ledGok, genCell}})
        item->setProperty("cell", QVariant::fromValue(static_cast<QObject *>(cell)));

    // The ticker line: warning and fault lamps, then the alarm shown.
    alarmLine = new QWidget(parent);
    alarmLine->setObjectName(QStringLiteral("monAlarmLine"));
    alarmLine->setAttribute(Qt::WA_StyledBackground);
    alarmLine->setFixedHeight(38);
    auto *a = new QHBoxLayout(alarmLine);
    a->setContentsMargins(18, 4, 18, 4);
    a->setSpacing(10);
    ledAmb = new TLamp(alarmLine);
    ledAmb->setObjectName(QStringLiteral("ledAmb"));
    ledRed = new TLamp(alarmLine);
    ledRed->setObjectName(QStringLiteral("ledRed"));
    txtAlarms = MakeLabel(alarmLine, QStringLiteral("txtAlarms"), "alarm");
    a->addWidget(ledAmb);
    a->addWidget(ledRed);
    a->addWidget(txtAlarms, 1);
}

bool TMonitorScreens::eventFilter(QObject *watched, QEvent *event)
{
    // The press is taken too: inside the scaled scene only a widget that took
    // the press is sent the release.
    if (watched == Layout94 && (event->type() == QEvent::MouseButtonPress ||
                                event->type() == QEvent::MouseButtonDblClick) &&
        static_cast<QMouseEvent *>(event)->button() == Qt::LeftButton) {
        event->accept();
        return true;
    }
    if (watched == Layout94 && event->type() == QEvent::MouseButtonRelease &&
        static_cast<QMouseEvent *>(event)->button() == Qt::LeftButton) {
        // A click counts only if the gauge is enabled and the release falls inside it, so dragging
        // off before releasing cancels it. The left-button release is consumed either way.
        if (Layout94->isEnabled() && Layout94->rect().contains(static_cast<QMouseEvent *>(event)->position().toPoint()))
            Layout94Click();
        return true;
    }
    return QObject::eventFilter(watched, event);
}

// Three model strings decide the layout: one is engine-only (which also means no mains), one has
// no mains, and one is compact. Any other model shows everything. The inhibit key and the energy
// panel also follow flags in the identity.
void TMonitorScreens::ApplyIdentity(const TIdentity &id)
{
    const QString &model = id.contrModel;
    const bool engineOnly = model == QLatin1String("CorvelF");
    const bool noMains = model == QLatin1String("TesselB") || engineOnly;
    m_compact = model == QLatin1String("TesselD");

    // Sets the widget's visibility and, if it was given a "cell" in BuildPanel, the visibility of
    // that whole cell.
    const auto show = [](QWidget *w, bool on) {
        w->setVisible(on);
        if (auto *cell = qobject_cast<QWidget *>(w->property("cell").value<QObject *>()))
            cell->setVisible(on);
    };
    show(LedRok, !noMains);
    show(ledBar, !noMains);
    show(crd, !noMains);
    for (TPanelKey *k : m_breakerKeysMains)
        k->setVisible(!noMains);
    show(ledGok, !engineOnly);
    show(cgr, !engineOnly);
    for (TPanelKey *k : m_breakerKeysGen)
        k->setVisible(!engineOnly);
    ini->setVisible(!(engineOnly || id.inhibitedKeyHidden));
    Layout18->setVisible(!id.energyPanelHidden);
    // The compact model shows phase-to-phase voltage, frequency and current only,
    // each measured on one phase: one value per row, in the third place, tagged
    // with what it measured.
    for (TSideWidgets *side : {&rede, &gmg}) {
        for (QWidget *w : side->neutralRow)
            w->setVisible(!m_compact);
        for (QWidget *w : side->powerRows)
            w->setVisible(!m_compact);
        // In compact mode the first two line-voltage and current values and their tags are hidden,
        // leaving the third place. That place is retagged R-S or U-V and L1, and back to T-R or
        // W-U and L3 otherwise.
        for (int i = 0; i < 2; ++i) {
            for (QWidget *w : {static_cast<QWidget *>(side->phaseTags[size_t(i)]), static_cast<QWidget *>(side->phasePhase[size_t(i)]),
                               static_cast<QWidget *>(side->currentTags[size_t(i)]), static_cast<QWidget *>(side->current[size_t(i)])})
                w->setVisible(!m_compact);
        }
        const bool mains = side == &rede;
        side->phaseTags[2]->setText(m_compact ? (mains ? QStringLiteral("R-S") : QStringLiteral("U-V"))
                                              : (mains ? QStringLiteral("T-R") : QStringLiteral("W-U")));
        side->currentTags[2]->setText(m_compact ? QStringLiteral("L1") : QStringLiteral("L3"));
        // The frequency lines up with the one value of the rows around it.
        if (auto *grid = qobject_cast<QGridLayout *>(side->frequency->parentWidget()->layout())) {
            int row = 0, column = 0, rows = 0, columns = 0;
            grid->getItemPosition(grid->indexOf(side->frequency), &row, &column, &rows, &columns);
            grid->removeWidget(side->frequency);
            grid->addWidget(side->frequency, row, m_compact ? 6 : 2);
        }
    }
}

// The arc is clamped to 0–100 but the text shows the raw percentage, so a load of 130 reads "130"
// with a full arc.
void TMonitorScreens::ShowSide(TSideWidgets &side, const TSideValues &v)
{
    for (size_t i = 0; i < 3; ++i) {
        side.phaseNeutral[i]->setText(v.phaseNeutral[i]);
        side.phasePhase[i]->setText(v.phasePhase[i]);
        side.current[i]->setText(v.current[i]);
        side.active[i]->setText(v.active[i]);
        side.reactive[i]->setText(v.reactive[i]);
        side.apparent[i]->setText(v.apparent[i]);
        side.powerFactor[i]->setText(v.powerFactor[i]);
    }
    side.frequency->setText(v.frequency);
    side.load->arc->setValue(std::clamp(v.loadPercent, 0, 100));
    side.load->value->setText(QString::number(v.loadPercent));
}

// Counters and energy are copied as prepared text. The ticker gets the alarm matrix and whether
// the timer is running. Start shows the alarm and starts the cycle timer, Clear stops the timer
// before showing, and Keep and Unchanged leave both as they are.
void TMonitorScreens::OnLiveData()
{
    const TLiveData &d = m_c.live;
    lblMinutos->setText(d.lblMinutos);
    lblHoras->setText(d.lblHoras);
    lblConsFrac->setText(d.lblConsFrac);
    lblConsLitros->setText(d.lblConsLitros);

    switch (m_c.alarmTicker.Update(d.alarmMatrix, m_alarmTimer.isActive())) {
    case TAlarmTicker::TStep::Start:
        ShowAlarm();
        m_alarmTimer.start();
        break;
    case TAlarmTicker::TStep::Clear:
        m_alarmTimer.stop();
        ShowAlarm();
        break;
    case TAlarmTicker::TStep::Keep:
    case TAlarmTicker::TStep::Unchanged:
        break;
    }

    ShowSide(rede, d.mains);
    ShowSide(gmg, d.generator);
    KWH_H->setText(d.KWH_H);
    KWH_L->setText(d.KWH_L);
}

// m_blink flips on every call, so lamps that DecodeLamps makes flash alternate between ticks. The
// status register also sets the breaker pictures and the six manual keys.
void TMonitorScreens::timerLedTimer()
{
    m_blink = !m_blink;
    const TLampStates l = DecodeLamps(m_c.Registro[liveblock::kStatus], m_blink);
    ledAuto->setColour(l.ledAuto);
    ledMan->setColour(l.ledMan);
    ledIni->setColour(l.ledIni);
    ledAmb->setColour(l.ledAmb);
    ledRed->setColour(l.ledRed);
    ledMot->setColour(l.ledMot);
    ledGok->setColour(l.ledGok);
    LedRok->setColour(l.LedRok);
    ledBar->setColour(l.ledBar);
    crd->setBand(l.crdClosed ? kBreakerClosedOffset : 0, kBreakerBand);
    cgr->setBand(l.cgrClosed ? kBreakerClosedOffset : 0, kBreakerBand);
    for (TPanelKey *k : cmdMan)
        k->setEnabled(l.manualKeys);
    ShowConsumptionCaption();

    // Consumption is decoded with the current selCons, so the gauge shows the average or the
    // instantaneous value, whichever is selected.
    const TEngineValues e = DecodeEngineValues(m_c.Registro.data(), m_c.selCons);
    const auto show = [](TGauge *g, const TGaugeValue &v) {
        g->arc->setMax(v.max);
        g->arc->setValue(v.value);
        g->value->setText(v.text);
    };
    show(gRpm, e.rpm);
    show(gTemp, e.temp);
    show(gPres, e.pres);
    show(gBat, e.bat);
    show(gCons, e.cons);
    show(gLevel, e.level);
}

// Each tick of the cycle timer moves the ticker to its next alarm and shows it.
void TMonitorScreens::tmrAlarmCycleTimer()
{
    m_c.alarmTicker.ShowNext();
    ShowAlarm();
}

// The ticker's colour is applied as a style sheet colour, with its alpha dropped by Hex.
void TMonitorScreens::ShowAlarm()
{
    txtAlarms->setText(m_c.alarmTicker.Text());
    txtAlarms->setStyleSheet(QStringLiteral("color: %1;").arg(Hex(m_c.alarmTicker.Colour())));
}

// Engine type 0 disables and dims the consumption panel to 25% opacity. Being disabled also
// disables Layout94, so its clicks are ignored.
void TMonitorScreens::ShowEngineType(quint16 tipoMotor)
{
    const bool electronic = tipoMotor != 0;
    layEletronico->setEnabled(electronic);
    if (auto *dim = qobject_cast<QGraphicsOpacityEffect *>(layEletronico->graphicsEffect()))
        dim->setOpacity(electronic ? 1.0 : 0.25);
}

// Flips between average and instantaneous, then redraws the caption and the consumption gauge at
// once instead of waiting for the next tick.
void TMonitorScreens::Layout94Click()
{
    m_c.medioInst = !m_c.medioInst;
    m_c.selCons = m_c.medioInst ? liveblock::kSelAverage : liveblock::kSelInstant;
    ShowConsumptionCaption();
    const TEngineValues e = DecodeEngineValues(m_c.Registro.data(), m_c.selCons);
    gCons->arc->setValue(e.cons.value);
    gCons->value->setText(e.cons.text);
}

void TMonitorScreens::ShowConsumptionCaption()
{
    // The choice falls back to instantaneous when the link is reset.
    const bool average = m_c.selCons == liveblock::kSelAverage;
    lblConsumo->setText(average ? Traduzir(QStringLiteral("Consumo Médio"))
                                : Traduzir(QStringLiteral("Consumo Instantâneo")));
}

// Only the mode keys and the four breaker keys ask for confirmation; Reset and the engine start
// and stop keys are sent straight away. The question quotes the key's caption, or its hint when it
// has none. It uses the askConfirmation hook when one is set and the suite dialog otherwise, and
// declining sends nothing.
void TMonitorScreens::PanelKeyClick(int tag)
{
    // Modes and breakers change what the generator set does: one stray click must not do it.
    QString command;
    for (TPanelKey *k : {aut, man, ini, lgButton, dgButton, lrButton, drButton}) {
        if (k && k->Tag() == tag)
            command = k->text().isEmpty() ? k->toolTip() : k->text();
    }
    if (!command.isEmpty()) {
        const QString question = Traduzir(QStringLiteral("Enviar este comando ao controlador?")) +
                                 QStringLiteral("\n\n") + command;
        if (!(askConfirmation ? askConfirmation(question) : AskSuiteConfirmation(panel, question)))
            return;
    }
    m_c.SendPanelKey(tag);
}
