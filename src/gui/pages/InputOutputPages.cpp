// The inputs and outputs: auxiliary inputs (one function per input), the
// auxiliary outputs, analog input 4 and the transfer switch's remote command.
#include "InputOutputPages.h"

#include "PageBuilder.h"
#include "Pages.h"
#include "ParameterScreen.h"
#include "app/TextRegistry.h"
#include "curves/CurvePages.h"
#include "curves/Curves.h"
#include "i18n/Translation.h"
#include "registers/Controller.h"
#include "registers/InputSelection.h"
#include "widgets/DropBox.h"
#include "widgets/NeoSlider.h"
#include "widgets/ParamFrame.h"
#include "widgets/Slider.h"
#include "widgets/ValueEdit.h"
#include "widgets/ValueFormat.h"

#include <QButtonGroup>
#include <QFocusEvent>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QRadioButton>
#include <QScrollArea>
#include <QStackedWidget>
#include <QVBoxLayout>

#include <cmath>
#include <functional>

// The base handler runs first. onLeave then runs only when the field is still visible and focus
// was not taken by a popup such as a context menu. Here onLeave is closeDelayEdit, so leaving
// drops the typed text and commits nothing.
void TDelayEdit::focusOutEvent(QFocusEvent *event)
{
    // Not the commit of the value edit: leaving only closes the field.
    QLineEdit::focusOutEvent(event);
    if (event->reason() != Qt::PopupFocusReason && isVisible() && onLeave)
        onLeave();
}

namespace {

// Stored as the "Tag" property of the delay label.
constexpr int kTime = 3; // hours:minutes:seconds of a value in seconds
// Minimum heights of the input-4 panel, used by applyInput4Choice: kInput4Hidden without the
// full-scale slider and kInput4Shown with it.
constexpr int kInput4Hidden = 194;
constexpr int kInput4Shown = 396;

// The index of a mode is the value written to the store when that mode is chosen.
const char *const kModes[2] = {TextoFixo("Fechar para Ativar"), TextoFixo("Abrir para Ativar")};
// The index is the use value stored at kInput4Use; use 0 hides the full-scale slider.
const char *const kUses[4] = {TextoFixo("Desativada"), TextoFixo("Sensor de Temperatura da Água"),
                              TextoFixo("Sensor de Pressão do Óleo"), TextoFixo("Sensor de Nível de Combustível")};
// The signal texts are the same in every language.
const char *const kSignals[3] = {"0 - 5V", "0 - 10V", "4 - 20mA"};

// Formats a count of seconds in the display form shared with the value edits.
QString Clock(int seconds)
{
    return FormatDisplayValue(seconds, TDisplayKind::Seconds);
}

// Searches direct children only and returns null when no heading exists. A pageTitle label placed
// inside a content widget is therefore never found.
QLabel *Heading(QWidget *page)
{
    return page->findChild<QLabel *>(QStringLiteral("pageTitle"), Qt::FindDirectChildrenOnly);
}

QLabel *Caption(QWidget *parent, const char *name)
{
    auto *label = new QLabel(parent);
    label->setObjectName(QLatin1String(name));
    paramlook::SetTextColor(label, QColor(paramlook::kTitle));
    return label;
}

QRadioButton *Option(QWidget *parent, const QString &name)
{
    auto *rb = new QRadioButton(parent);
    rb->setObjectName(name);
    rb->setStyleSheet(paramlook::IndicatorStyle());
    return rb;
}

// Index 1 puts the content just below the heading. If the page layout is not a QVBoxLayout, the
// content is left unplaced.
void PutUnderHeading(QWidget *page, QWidget *content)
{
    if (auto *column = qobject_cast<QVBoxLayout *>(page->layout())) {
        column->insertWidget(1, content);
        column->setAlignment(content, Qt::AlignHCenter);
    }
}

// Each output has its own entry TreeSa<n>. The page is built again on every opening with the
// parameter for that output.
void BuildAuxOutput(TParameterScreen &screen, TController &c, int n)
{
    TPageBuilder b(screen, c, 118, Traduzir(QStringLiteral("Saídas Auxiliares")), false,
                   QStringLiteral("TreeSa%1").arg(n));
    // The names are the controller's own: shown as received.
    b.Place(inputs::OutputParameter(n));
}

void BuildRemoteCommand(TParameterScreen &screen, TController &c)
{
    TPageBuilder b(screen, c, 280, Traduzir(QStringLiteral("Comando Remoto")), false, QStringLiteral("treeAts"));
    for (int k : {inputs::kRemoteSupervision, inputs::kRemoteStartWait, inputs::kRemotePreCooling})
        b.Place(k);
}

} // namespace

// Both static pages are filled once here. The object is parented to TabEaux and shared by every
// aux-input entry and by input 4.
TInputOutputPages::TInputOutputPages(TParameterScreen &screen, TController &controller)
    : QObject(screen.staticPages.value(QStringLiteral("TabEaux"))), m_screen(screen), m_controller(controller),
      m_aux(screen.staticPages.value(QStringLiteral("TabEaux"))),
      m_ean4(screen.staticPages.value(QStringLiteral("tabEan4")))
{
    buildAuxPage();
    buildInput4Page();
}

// ---- auxiliary inputs -------------------------------------------------------

void TInputOutputPages::buildAuxPage()
{
    TTextRegistry &texts = m_screen.texts();
    // The static heading already reads "Entradas Auxiliares".
    headED = Heading(m_aux);
    auto *content = new QWidget(m_aux);
    content->setObjectName(QStringLiteral("auxInput"));
    content->setMinimumWidth(360);
    content->setMaximumWidth(480);
    auto *col = new QVBoxLayout(content);
    col->setSpacing(6);

    lblEA = Caption(content, "lblEA");
    // Each language pass adds the current input number back after the translated caption.
    texts.custom(lblEA, TextoFixo("Entrada Auxiliar "),
                 [this](const QString &t) { lblEA->setText(t + QString::number(m_input)); });
    ddEAUx = new TDropList(content);
    ddEAUx->setObjectName(QStringLiteral("ddEAUx"));
    lblMA = Caption(content, "lblMA");
    texts.text(lblMA, TextoFixo("Modo de ativação"));
    DdMA = new TDropList(content);
    DdMA->setObjectName(QStringLiteral("DdMA"));
    // The mode texts follow the language pass without losing the choice.
    texts.custom(DdMA, kModes[0], [this](const QString &) { fillModes(); });
    lblTEA = Caption(content, "lblTEA");
    texts.text(lblTEA, TextoFixo("Tempo para ativar"));

    delEA = new TClickLabel(content);
    delEA->setObjectName(QStringLiteral("delEA"));
    delEA->setProperty("Tag", kTime);
    delEA->setFont(paramlook::ValueFont());
    delEA->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    delEA->setFixedHeight(26);
    delEA->setCursor(Qt::IBeamCursor);
    paramlook::SetTextColor(delEA, QColor(paramlook::kValue));
    sldED = new TNeoSlider(content);
    sldED->setObjectName(QStringLiteral("sldED"));
    sldED->setFixedHeight(40);
    txMinDelEA = Caption(content, "txMinDelEA");
    txMaxDelEa = Caption(content, "txMaxDelEa");
    txMaxDelEa->setAlignment(Qt::AlignRight | Qt::AlignVCenter);

    for (QWidget *w : {static_cast<QWidget *>(lblEA), static_cast<QWidget *>(ddEAUx),
                       static_cast<QWidget *>(lblMA), static_cast<QWidget *>(DdMA)})
        col->addWidget(w);
    col->addSpacing(8);
    auto *delayRow = new QHBoxLayout;
    delayRow->addWidget(lblTEA, 1);
    delayRow->addWidget(delEA);
    col->addLayout(delayRow);
    col->addWidget(sldED);
    auto *limitRow = new QHBoxLayout;
    limitRow->addWidget(txMinDelEA);
    limitRow->addStretch(1);
    limitRow->addWidget(txMaxDelEa);
    col->addLayout(limitRow);

    edDelEA = new TDelayEdit(content);
    edDelEA->setObjectName(QStringLiteral("edDelEA"));
    // Enter commits through delayTyped. Cancel and leaving the field both close it unchanged.
    edDelEA->onLeave = [this] { closeDelayEdit(); };
    connect(edDelEA, &TValueEdit::commitRequested, this, &TInputOutputPages::delayTyped);
    connect(edDelEA, &TValueEdit::cancelRequested, this, &TInputOutputPages::closeDelayEdit);
    PutUnderHeading(m_aux, content);

    // A change is ignored while the page is filled, so only a user's choice reaches
    // ChooseAuxInputFunction.
    connect(ddEAUx, &QComboBox::activated, this, [this](int index) {
        if (!m_filling && index >= 0)
            ChooseAuxInputFunction(m_controller, ddEAUx->itemText(index));
    });
    connect(DdMA, &QComboBox::activated, this, [this](int index) {
        // The mode is stored one past selecao.parIndex, and the delay is stored two past it in
        // delayMoved.
        if (!m_filling && index >= 0)
            m_controller.SetParametro(m_controller.selecao.parIndex + 1, index);
    });
    connect(sldED, &TNeoSlider::OnChange, this, &TInputOutputPages::delayMoved);
    connect(delEA, &TClickLabel::clicked, this, &TInputOutputPages::DelayClicked);
}

void TInputOutputPages::fillModes()
{
    const int index = DdMA->currentIndex();
    // The previous flag is restored rather than cleared, so a call from OpenAuxInput, which has
    // already set it true, leaves it true.
    const bool filling = m_filling;
    m_filling = true;
    DdMA->clear();
    for (const char *mode : kModes)
        DdMA->addItem(Traduzir(QString::fromUtf8(mode)));
    // If nothing was selected before, the index is -1 and nothing is selected after refilling
    // either.
    DdMA->setCurrentIndex(index);
    m_filling = filling;
}

void TInputOutputPages::OpenAuxInput(int n)
{
    // Numbers outside 1..kAuxInputs leave the page untouched.
    if (n < 1 || n > inputs::kAuxInputs)
        return;
    // The mode list's rule is off while the page is filled.
    m_filling = true;
    // An edit left open for the previous input is dropped before the page switches inputs.
    closeDelayEdit();
    m_input = n;
    m_screen.tabParam->setCurrentWidget(m_aux);
    lblEA->setText(Traduzir(QStringLiteral("Entrada Auxiliar ")) + QString::number(n));

    // The free functions; the stored one is selected and recorded.
    const TAuxInputView view = ::OpenAuxInput(m_controller, n);
    ddEAUx->clear();
    ddEAUx->addItems(view.functions);
    ddEAUx->setCurrentIndex(view.selected);

    fillModes();
    // A stored mode outside the list leaves no mode selected instead of choosing a wrong one.
    DdMA->setCurrentIndex(view.mode >= 0 && view.mode < DdMA->count() ? view.mode : -1);

    // Limits first, so that the value is held against them.
    sldED->setMin(view.delayMin);
    sldED->setMax(view.delayMax);
    txMinDelEA->setText(Clock(view.delayMin));
    txMaxDelEa->setText(Clock(view.delayMax));
    // Signals are blocked so that loading does not run delayMoved. The label is then read back
    // from the slider, so it shows the value the slider kept within its limits.
    sldED->blockSignals(true);
    sldED->setValue(view.delay);
    sldED->blockSignals(false);
    delEA->setText(Clock(int(std::lround(sldED->Value()))));

    // Without edit rights these stay disabled, and a disabled slider also blocks DelayClicked.
    for (QWidget *w : {static_cast<QWidget *>(sldED), static_cast<QWidget *>(ddEAUx),
                       static_cast<QWidget *>(DdMA)})
        w->setEnabled(m_controller.editEnabled);
    m_filling = false;
}

void TInputOutputPages::delayMoved()
{
    // lround rounds halves away from zero, so a slider at 12.5 gives 13 seconds.
    const int value = int(std::lround(sldED->Value()));
    delEA->setText(Clock(value));
    // Moves made while filling only update the label; user moves are also stored.
    if (!m_filling)
        m_controller.SetParametro(m_controller.selecao.parIndex + 2, value);
}

void TInputOutputPages::DelayClicked()
{
    // The delay is edited only where the slider is.
    if (!sldED->isEnabled())
        return;
    // The editor takes the label's geometry, so it sits exactly over it, and starts from "0"
    // rather than the current delay.
    edDelEA->setGeometry(delEA->geometry());
    edDelEA->open(QStringLiteral("0"), TDisplayKind::Seconds);
    delEA->hide();
    edDelEA->show();
    edDelEA->raise();
    // Focus is needed so that leaving the field reaches focusOutEvent and closes it.
    edDelEA->setFocus(Qt::OtherFocusReason);
}

void TInputOutputPages::delayTyped()
{
    // Ignored once the editor is closed, for example when focus left before the commit arrived.
    if (edDelEA->isHidden())
        return;
    // hh:mm:ss at fixed places; the slider holds it to its limits and stores it.
    const qint64 seconds = ParseDisplayText(edDelEA->text(), TDisplayKind::Seconds);
    // setValue emits OnChange, and with m_filling false delayMoved updates the label and stores
    // the value.
    closeDelayEdit();
    sldED->setValue(double(seconds));
}

void TInputOutputPages::closeDelayEdit()
{
    // Safe to call repeatedly; only the first call after opening swaps the editor back to the
    // label.
    if (edDelEA->isHidden())
        return;
    edDelEA->hide();
    delEA->show();
}

// ---- analog input 4 ---------------------------------------------------------

void TInputOutputPages::buildInput4Page()
{
    TTextRegistry &texts = m_screen.texts();
    // The page's own heading names the input.
    if (QLabel *heading = Heading(m_ean4))
        heading->hide();
    auto *content = new QWidget(m_ean4);
    content->setObjectName(QStringLiteral("input4"));
    content->setMinimumWidth(360);
    content->setMaximumWidth(480);
    auto *col = new QVBoxLayout(content);
    col->setSpacing(6);
    Edit4 = new QLabel(content);
    Edit4->setObjectName(QStringLiteral("pageTitle"));
    Edit4->setAlignment(Qt::AlignCenter);
    // The number is added after the translated text, giving "Entrada Analógica 4".
    texts.text(Edit4, TextoFixo("Entrada Analógica "), QStringLiteral("4"));
    col->addWidget(Edit4);

    Layout81 = new QWidget(content);
    Layout81->setObjectName(QStringLiteral("Layout81"));
    auto *panel = new QVBoxLayout(Layout81);
    panel->setContentsMargins(0, 0, 0, 0);
    panel->setSpacing(4);
    auto *uses = new QButtonGroup(this);
    for (int use = 0; use < 4; ++use) {
        QRadioButton *rb = Option(Layout81, QStringLiteral("Ean4%1").arg(use));
        texts.text(rb, kUses[use]);
        uses->addButton(rb, use);
        panel->addWidget(rb);
        // toggled fires on both check and uncheck. Only the newly checked button acts, and never
        // while the page is filled.
        connect(rb, &QRadioButton::toggled, this, [this, use](bool on) {
            if (on && !m_filling)
                UseTicked(use);
        });
        Ean4[size_t(use)] = rb;
    }
    Edit2 = Caption(Layout81, "Edit2");
    texts.text(Edit2, TextoFixo("Sinal"));
    panel->addSpacing(6);
    panel->addWidget(Edit2);
    auto *signalGroup = new QButtonGroup(this);
    for (int signal = 0; signal < 3; ++signal) {
        QRadioButton *rb = Option(Layout81, QStringLiteral("EAn4B%1").arg(signal));
        rb->setText(QLatin1String(kSignals[signal]));
        signalGroup->addButton(rb, signal);
        panel->addWidget(rb);
        connect(rb, &QRadioButton::toggled, this, [this, signal](bool on) {
            if (on && !m_filling)
                m_controller.SetParametro(inputs::kInput4Signal, signal);
        });
        EAn4B[size_t(signal)] = rb;
    }
    rectEan4 = new QFrame(Layout81);
    rectEan4->setObjectName(QStringLiteral("rectEan4"));
    // High enough for exactly one slider and its margin.
    rectEan4->setFixedHeight(TSlider::kHeight + 8);
    auto *rectColumn = new QVBoxLayout(rectEan4);
    rectColumn->setContentsMargins(0, 0, 0, 0);
    panel->addWidget(rectEan4);
    panel->addStretch(1);
    col->addWidget(Layout81);
    PutUnderHeading(m_ean4, content);

    // Inputs 1..3 take a quantity away from input 4 when they measure it;
    // the buttons keep that until the analog-input page is applied again.
    if (QWidget *analog = m_screen.staticPages.value(QStringLiteral("TabAnalog"))) {
        if (auto *curvePages = analog->findChild<TCurvePages *>()) {
            connect(&curvePages->editor(), &TCurveEditor::choiceChanged, this, [this, curvePages] {
                const auto &enabled = curvePages->editor().choice.input4Enabled;
                // Flag f enables use f + 1. Use 0, the off choice, is never disabled.
                for (int f = 0; f < 3; ++f)
                    Ean4[size_t(f + 1)]->setEnabled(enabled[size_t(f)]);
            });
        }
    }
}

void TInputOutputPages::OpenInput4()
{
    m_screen.tabParam->setCurrentWidget(m_ean4);
    Layout81->setEnabled(m_controller.editEnabled);

    // A fresh scroll box in the page's frame holds the full-scale slider.
    m_screen.ClearDynamicPage();
    delete m_ean4Scroll.data();
    m_ean4Scroll = new QScrollArea(rectEan4);
    m_ean4Scroll->setFrameShape(QFrame::NoFrame);
    m_ean4Scroll->setWidgetResizable(true);
    m_ean4Scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_ean4Scroll->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    auto *holder = new QWidget;
    auto *column = new QVBoxLayout(holder);
    column->setContentsMargins(0, 0, 0, 0);
    m_fullScale = new TSlider(holder);
    m_fullScale->setObjectName(QString());
    m_fullScale->setParameter(inputs::kInput4FullScale);
    m_fullScale->setTitle(Traduzir(QStringLiteral("Fundo de Escala")));
    m_fullScale->setMinValue(inputs::kFullScaleMin);
    m_fullScale->setMaxValue(inputs::kFullScaleMax);
    m_fullScale->setSliderValue(m_controller.Parametro[size_t(inputs::kInput4FullScale)]);
    connect(m_fullScale, &TSlider::OnChange, this,
            [this](TSlider *w) { m_controller.SetParametro(w->Parameter(), w->SliderValue()); });
    column->addWidget(m_fullScale);
    m_ean4Scroll->setWidget(holder);
    rectEan4->layout()->addWidget(m_ean4Scroll);

    // Tick the stored use and signal; values outside the tables tick nothing.
    const int use = m_controller.Parametro[size_t(inputs::kInput4Use)];
    const int signal = m_controller.Parametro[size_t(inputs::kInput4Signal)];
    // Set while ticking so the toggled handlers do not write the stored values back.
    m_filling = true;
    // Exclusivity is turned off so every button can be unchecked. For example, a stored use of 7
    // ends with no button ticked, which an exclusive group would not allow.
    const auto tick = [](auto &buttons, int index) {
        QButtonGroup *group = buttons[0]->group();
        group->setExclusive(false);
        for (size_t i = 0; i < buttons.size(); ++i)
            buttons[i]->setChecked(int(i) == index);
        group->setExclusive(true);
    };
    tick(Ean4, use);
    tick(EAn4B, signal);
    m_filling = false;
    // A valid use goes through UseTicked to set the slider's unit; it also writes the same value
    // back to the store.
    if (use >= 0 && use < int(Ean4.size()))
        UseTicked(use);
    else
        applyInput4Choice();
}

void TInputOutputPages::UseTicked(int use)
{
    // Out-of-range uses are ignored, as they have no unit entry.
    if (use < 0 || use > 3)
        return;
    m_controller.SetParametro(inputs::kInput4Use, use);
    // m_fullScale exists only after the first OpenInput4, and use 0 needs no unit because the
    // slider is hidden.
    if (use != 0 && m_fullScale) {
        struct Unit {
            const char *text;
            int tag;
        };
        // Indexed by use. Only the oil-pressure use has tag 1. The limits are set again and the
        // value reloaded from the store for the new unit.
        const Unit units[4] = {{"", 0}, {"°C", 0}, {" bar", 1}, {"%", 0}};
        m_fullScale->setUnitText(QString::fromUtf8(units[use].text));
        m_fullScale->setTag(units[use].tag);
        m_fullScale->setMinValue(inputs::kFullScaleMin);
        m_fullScale->setMaxValue(inputs::kFullScaleMax);
        m_fullScale->setSliderValue(m_controller.Parametro[size_t(inputs::kInput4FullScale)]);
    }
    applyInput4Choice();
}

void TInputOutputPages::applyInput4Choice()
{
    // Without a use the full scale stays out of sight.
    const bool shown = m_controller.Parametro[size_t(inputs::kInput4Use)] != 0 &&
                       m_controller.Parametro[size_t(inputs::kInput4Use)] <= 3;
    Layout81->setMinimumHeight(shown ? kInput4Shown : kInput4Hidden);
    rectEan4->setVisible(shown);
}

// ---- registration ------------------------------------------------------------

void RegisterInputOutputPages(TParameterScreen &screen, TController &controller)
{
    // The object lives as long as the TabEaux page, and every builder captures this single
    // instance.
    auto *pages = new TInputOutputPages(screen, controller);
    for (int n = 1; n <= inputs::kAuxInputs; ++n)
        screen.setBuilder(QStringLiteral("TreeEa%1").arg(n), [pages, n] { pages->OpenAuxInput(n); });
    for (int n = 1; n <= inputs::kAuxOutputs; ++n)
        screen.setBuilder(QStringLiteral("TreeSa%1").arg(n),
                          [&screen, &controller, n] { BuildAuxOutput(screen, controller, n); });
    screen.setBuilder(QStringLiteral("EntrAn4"), [pages] { pages->OpenInput4(); });
    screen.setBuilder(QStringLiteral("treeAts"), [&screen, &controller] { BuildRemoteCommand(screen, controller); });
}
