/*
 * Builds the display customization page and the manufacturer service page, and binds the tree
 * entries that open them. FixedPage reuses a static page already registered on the screen or
 * creates and registers a plain one with a heading and a closing stretch, and Content inserts a
 * styled widget under that heading. TDisplayTextPage mirrors two line edits onto a simulated
 * display with a clock refreshed every second; TManufacturerPage reads the running time when
 * opened and writes a code, the start counter and the hours. RegisterDisplayPages creates the
 * single TDisplayTexts both pages use, gives the text page to TLogoPage and binds the clock sync
 * to TreeRel.
 */
#include "DisplayPages.h"
#include "LogoPage.h"

#include "app/TextRegistry.h"
#include "display/DisplayTexts.h"
#include "i18n/Translation.h"
#include "pages/ParameterScreen.h"
#include "registers/Controller.h"
#include "widgets/NeoProgressBar.h"

#include <QDateTime>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QSpinBox>
#include <QStackedWidget>
#include <QVBoxLayout>

namespace {

// Applied to every Content widget; its selectors match the object names sectionTitle,
// displayPanel, displaySim and logoArea, so those names must stay as set below.
const char *const kPageStyle =
    "QLabel { color: #E6E6E6; font-size: 14px; }"
    "QLabel#sectionTitle { color: #00FFFF; font-size: 16px; font-weight: bold; }"
    "QLineEdit, QSpinBox { background: #26272C; color: #FFFFFF; border: 1px solid #3A3B42;"
    " border-radius: 4px; padding: 4px 8px; font-size: 14px; }"
    "QWidget#displayPanel { background: #1C1D21; border-radius: 8px; }"
    "QWidget#displaySim { background: #000000; border: 2px solid #3A3B42; border-radius: 6px; }"
    "QWidget#displaySim QLabel { color: #FFFFFF; font-family: monospace; font-size: 13px; }"
    "QWidget#logoArea { border: 1px dashed #3A3B42; }";

// The page registered by the screen, or one made here when the screen has none.
QWidget *FixedPage(TParameterScreen &screen, const char *name, const char *title)
{
    const QString key = QLatin1String(name);
    if (QWidget *page = screen.staticPages.value(key))
        return page;
    // A new page is added both to tabParam and to staticPages, so a later call with the same name
    // returns it instead of making another.
    auto *page = new QWidget;
    page->setObjectName(key);
    auto *col = new QVBoxLayout(page);
    auto *heading = new QLabel(page);
    heading->setObjectName(QStringLiteral("pageTitle"));
    heading->setAlignment(Qt::AlignCenter);
    screen.texts().text(heading, title);
    col->addWidget(heading);
    col->addStretch(1);
    screen.tabParam->addWidget(page);
    screen.staticPages.insert(key, page);
    return page;
}

// The content under the page's heading, above its closing stretch.
QWidget *Content(QWidget *page, const char *name)
{
    auto *content = new QWidget(page);
    content->setObjectName(QLatin1String(name));
    content->setStyleSheet(QLatin1String(kPageStyle));
    if (auto *column = qobject_cast<QVBoxLayout *>(page->layout()))
        column->insertWidget(1, content, 0, Qt::AlignHCenter);
    return content;
}

QLabel *Caption(TTextRegistry &texts, QWidget *parent, const char *key, const char *name = "")
{
    auto *label = new QLabel(parent);
    // An empty name leaves the label without an object name, so it is not matched by the
    // sectionTitle selector.
    if (*name)
        label->setObjectName(QLatin1String(name));
    texts.text(label, key);
    return label;
}

QSpinBox *Number(QWidget *parent, const char *name, int min, int value)
{
    auto *box = new QSpinBox(parent);
    box->setObjectName(QLatin1String(name));
    // The upper bound is always 65535 and QSpinBox clamps the start value into the range.
    box->setRange(min, 65535);
    box->setValue(value);
    box->setMinimumWidth(120);
    return box;
}

} // namespace

QPushButton *DisplayPageButton(TTextRegistry &texts, QWidget *parent, const char *name, const char *key)
{
    auto *button = new QPushButton(parent);
    button->setObjectName(QLatin1String(name));
    button->setCursor(Qt::PointingHandCursor);
    // The text goes through the registry's handler, so it is set again whenever the registry
    // reapplies texts.
    texts.custom(button, key, [button](const QString &t) { button->setText(t); });
    return button;
}

// ---- display texts -----------------------------------------------------------------

TDisplayTextPage::TDisplayTextPage(TParameterScreen &screen, TController &controller, TDisplayTexts &texts)
    : QObject(&screen), m_screen(screen), m_controller(controller), m_texts(texts)
{
    TTextRegistry &reg = screen.texts();
    tabCustomImage = FixedPage(screen, "tabCustomImage", TextoFixo("Customizar display"));
    QWidget *content = Content(tabCustomImage, "customContent");
    auto *row = new QHBoxLayout(content);
    row->setSpacing(24);

    // The simulated display: logo, two text lines, clock.
    auto *left = new QVBoxLayout;
    // The simulated display is a black panel holding the logo area and three centred labels: top
    // line, bottom line and time.
    displaySim = new QWidget(content);
    displaySim->setObjectName(QStringLiteral("displaySim"));
    displaySim->setAttribute(Qt::WA_StyledBackground);
    auto *sim = new QVBoxLayout(displaySim);
    sim->setContentsMargins(8, 8, 8, 8);
    sim->setSpacing(4);
    logoArea = new QWidget(displaySim);
    logoArea->setObjectName(QStringLiteral("logoArea"));
    logoArea->setAttribute(Qt::WA_StyledBackground);
    logoArea->setFixedSize(342, 134);
    sim->addWidget(logoArea, 0, Qt::AlignHCenter);
    txtLine1 = new QLabel(displaySim);
    txtLine1->setObjectName(QStringLiteral("txtLine1"));
    txtLine2 = new QLabel(displaySim);
    txtLine2->setObjectName(QStringLiteral("txtLine2"));
    lblTimePersonalizar = new QLabel(displaySim);
    lblTimePersonalizar->setObjectName(QStringLiteral("lblTimePersonalizar"));
    for (QLabel *l : {txtLine1, txtLine2, lblTimePersonalizar}) {
        l->setAlignment(Qt::AlignCenter);
        sim->addWidget(l);
    }
    left->addWidget(displaySim);
    // The logo's buttons and progress go here.
    logoControls = new QWidget(content);
    logoControls->setObjectName(QStringLiteral("logoControls"));
    left->addWidget(logoControls);
    left->addStretch(1);
    row->addLayout(left);

    // The text lines.
    auto *panel = new QWidget(content);
    panel->setObjectName(QStringLiteral("displayPanel"));
    panel->setAttribute(Qt::WA_StyledBackground);
    auto *col = new QVBoxLayout(panel);
    col->setContentsMargins(16, 16, 16, 16);
    col->setSpacing(8);
    col->addWidget(Caption(reg, panel, TextoFixo("Mensagens de texto"), "sectionTitle"));
    col->addWidget(Caption(reg, panel, TextoFixo("Linha superior:")));
    Edit32 = new QLineEdit(panel);
    Edit32->setObjectName(QStringLiteral("Edit32"));
    col->addWidget(Edit32);
    col->addWidget(Caption(reg, panel, TextoFixo("Linha inferior:")));
    Edit38 = new QLineEdit(panel);
    Edit38->setObjectName(QStringLiteral("Edit38"));
    col->addWidget(Edit38);
    // No more than the controller keeps: nothing is cut without the user seeing it.
    Edit32->setMaxLength(display::kLineLength);
    Edit38->setMaxLength(display::kLineLength);
    Button17 = DisplayPageButton(reg, panel, "Button17", TextoFixo("Enviar Mensagens"));
    col->addWidget(Button17, 0, Qt::AlignRight);
    col->addStretch(1);
    panel->setMinimumWidth(340);
    row->addWidget(panel, 0, Qt::AlignTop);

    // Every keystroke is copied to the simulated display, so it always shows what the edits hold.
    connect(Edit32, &QLineEdit::textChanged, txtLine1, &QLabel::setText);
    connect(Edit38, &QLineEdit::textChanged, txtLine2, &QLabel::setText);
    connect(Button17, &QPushButton::clicked, this, &TDisplayTextPage::Button17Click);
    // Lines reported by TDisplayTexts land in the edits, and through the connections above also on
    // the simulated display.
    connect(&m_texts, &TDisplayTexts::topLineRead, Edit32, &QLineEdit::setText);
    connect(&m_texts, &TDisplayTexts::bottomLineRead, Edit38, &QLineEdit::setText);
    // Runs after the connections, so the simulated display also starts with the default lines.
    RestoreDefaultLines();

    // The time is shown at once instead of after the first one-second tick.
    RefreshTime();
    m_clock.setInterval(1000);
    connect(&m_clock, &QTimer::timeout, this, &TDisplayTextPage::RefreshTime);
    m_clock.start();
}

void TDisplayTextPage::CustomClick()
{
    // Asks TDisplayTexts for the stored lines; they reach the edits through topLineRead and
    // bottomLineRead.
    m_texts.ReadLines();
    RefreshTime();
    m_screen.tabParam->setCurrentWidget(tabCustomImage);
}

void TDisplayTextPage::Button17Click()
{
    // When SendLines returns false, TrackWrite is called with 0 under the text-messages label.
    if (!m_texts.SendLines(Edit32->text(), Edit38->text()))
        m_controller.TrackWrite(0, QString::fromUtf8(TextoFixo("Mensagens de texto")));
    // Whether or not anything went out, the display shows the fields.
    txtLine1->setText(Edit32->text());
    txtLine2->setText(Edit38->text());
}

void TDisplayTextPage::RestoreDefaultLines()
{
    Edit32->setText(display::DefaultTopLine());
    Edit38->setText(display::DefaultBottomLine());
}

void TDisplayTextPage::RefreshTime()
{
    lblTimePersonalizar->setText(display::DisplayTime(QDateTime::currentDateTime()));
}

// ---- service page ------------------------------------------------------------------

TManufacturerPage::TManufacturerPage(TParameterScreen &screen, TController &controller, TDisplayTexts &texts)
    : QObject(&screen), m_screen(screen), m_controller(controller), m_texts(texts)
{
    TTextRegistry &reg = screen.texts();
    tabFab = FixedPage(screen, "tabFab", TextoFixo("Fabricantes"));
    QWidget *content = Content(tabFab, "fabContent");
    auto *panel = new QWidget(content);
    panel->setObjectName(QStringLiteral("displayPanel"));
    panel->setAttribute(Qt::WA_StyledBackground);
    auto *outer = new QVBoxLayout(content);
    outer->addWidget(panel);
    auto *grid = new QGridLayout(panel);
    grid->setContentsMargins(16, 16, 16, 16);
    grid->setHorizontalSpacing(12);
    grid->setVerticalSpacing(10);

    NumberBox1 = Number(panel, "NumberBox1", display::kCodeMin, display::kCodeDefault);
    NumberBox2 = Number(panel, "NumberBox2", 0, 0);
    numHoras = Number(panel, "numHoras", 0, 0);
    Button16 = DisplayPageButton(reg, panel, "Button16", TextoFixo("Enviar"));
    Button15 = DisplayPageButton(reg, panel, "Button15", TextoFixo("Alterar"));
    Button22 = DisplayPageButton(reg, panel, "Button22", TextoFixo("Alterar"));
    grid->addWidget(Caption(reg, panel, TextoFixo("Enviar código")), 0, 0);
    grid->addWidget(NumberBox1, 0, 1);
    grid->addWidget(Button16, 0, 2);
    grid->addWidget(Caption(reg, panel, TextoFixo("Contador de Partidas:")), 1, 0);
    grid->addWidget(NumberBox2, 1, 1);
    grid->addWidget(Button15, 1, 2);
    grid->addWidget(Caption(reg, panel, TextoFixo("Horas Funcionando:")), 2, 0);
    grid->addWidget(numHoras, 2, 1);
    grid->addWidget(Button22, 2, 2);

    connect(Button16, &QPushButton::clicked, this, &TManufacturerPage::Button16Click);
    connect(Button15, &QPushButton::clicked, this, &TManufacturerPage::Button15Click);
    connect(Button22, &QPushButton::clicked, this, &TManufacturerPage::Button22Click);
}

void TManufacturerPage::FabricantesClick()
{
    // The hours field and its button stay disabled until the running time has been read.
    numHoras->setEnabled(false);
    Button22->setEnabled(false);
    m_screen.tabParam->setCurrentWidget(tabFab);
    // The read's callback checks this pointer, so a page destroyed before the reply is never
    // touched.
    QPointer<TManufacturerPage> self(this);
    m_controller.ReadBlockRaw(display::kRunningTimeStart, 2, [self](bool ok, const TRegisterValues &values) {
        // On a failed read or a reply of fewer than two words the hours controls stay disabled.
        if (!self || !ok || values.size() < 2)
            return;
        std::array<quint16, 251> registro{};
        // The two words go at indices 1 and 2 of a zeroed 251-entry array, the form
        // display::RunningHours takes.
        registro[1] = values[0];
        registro[2] = values[1];
        self->numHoras->setValue(display::RunningHours(registro));
        self->numHoras->setEnabled(true);
        self->Button22->setEnabled(true);
    });
}

void TManufacturerPage::Button16Click()
{
    // When SendCode returns false the box goes back to display::kCodeDefault.
    if (!m_texts.SendCode(NumberBox1->value()))
        NumberBox1->setValue(display::kCodeDefault);
}

void TManufacturerPage::Button15Click()
{
    m_controller.TrackWrite(m_texts.SetStartCounter(NumberBox2->value()),
                            QString::fromUtf8(TextoFixo("Contador de partidas")));
}

void TManufacturerPage::Button22Click()
{
    // A disabled button emits no clicks, so this guard matters for direct calls made before the
    // hours were read.
    if (!Button22->isEnabled())
        return;
    m_controller.TrackWrite(m_texts.SetRunningHours(numHoras->value()),
                            QString::fromUtf8(TextoFixo("Horas de funcionamento")));
}

void RegisterDisplayPages(TParameterScreen &screen, TController &controller)
{
    // One TDisplayTexts, owned by the screen, is shared by the text page, the manufacturer page
    // and the clock sync.
    auto *texts = new TDisplayTexts(controller, &screen);
    auto *custom = new TDisplayTextPage(screen, controller, *texts);
    auto *logoPage = new TLogoPage(screen, controller, *custom);
    screen.setBuilder(QStringLiteral("Custom"), [custom, logoPage] {
        // The logo progress bar is reset to zero each time the customization page is opened.
        logoPage->NeoProgressBar3->setValue(0);
        custom->CustomClick();
    });
    // The clock follows the PC's; the page on screen stays as it is.
    screen.setBuilder(QStringLiteral("TreeRel"), [texts, &controller] {
        // controller is captured by reference, so it must outlive the screen's builders.
        controller.TrackWrite(texts->SyncClock(QDateTime::currentDateTime()),
                              QString::fromUtf8(TextoFixo("Sincronizar relógio com PC")));
    });
    auto *fab = new TManufacturerPage(screen, controller, *texts);
    screen.setBuilder(QStringLiteral("Fabricantes"), [fab] { fab->FabricantesClick(); });
}
