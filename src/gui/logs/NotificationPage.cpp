/*
 * Builds the event selection page. For each of notif::kColumns columns it makes a select-all
 * toggle and button, a column of check boxes, and hidden labels for the mask register and its
 * value. The boxes write straight to the controller's parameter store through SelectEvent, and
 * ShowNotificationMasks reloads them from EventSelected. The page reloads when it opens, and also
 * when parameters are loaded or a parameter file is opened while it is on screen. The object is
 * parented to tabEventos and is deleted with it.
 */
#include "NotificationPage.h"

#include "app/TextRegistry.h"
#include "i18n/Translation.h"
#include "pages/ParameterScreen.h"
#include "registers/Controller.h"
#include "widgets/ElidedCheckBox.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QStackedWidget>
#include <QVBoxLayout>

namespace {

// Set on the whole page. It styles every check box, the buttons carrying the "selectAll" role, and
// the evWarn notice.
const char *const kPageStyle =
    "QCheckBox { color: #E6E8EC; font-size: 12px; spacing: 5px; }"
    "QCheckBox::indicator { width: 15px; height: 15px; border: 1px solid #4A4F5C; border-radius: 3px;"
    " background: #0E0E10; }"
    "QCheckBox::indicator:checked { background: #00FFFF; border-color: #00FFFF; }"
    "QPushButton[role=\"selectAll\"] { padding: 4px 10px; font-size: 12px; }"
    "QLabel#evWarn { color: #FFFF00; font-size: 13px; }";

// Box names of each column: the first box of column A is "eva0", the others
// carry a capital letter.
QString BoxName(int column, int bit)
{
    // Column 0 bit 0 is special-cased. Every other box is "Ev" plus the column letter in lower
    // case plus the bit, so column 0 bit 5 is "Eva5" and column 1 bit 3 is "Evb3".
    if (column == 0 && bit == 0)
        return QStringLiteral("eva0");
    return QStringLiteral("Ev%1%2").arg(QChar(u'a' + column)).arg(bit);
}

// Both tables are indexed by column and must hold notif::kColumns entries, one per column.
const char *const kSelectAllNames[notif::kColumns] = {"NeoCheckBox1", "CheckBox1", "CheckBox3", "CheckBox4"};
const char *const kButtonNames[notif::kColumns] = {"btnEVA", "btnEVB", "btnEVC", "btnEVD"};

} // namespace

// The page is owned by tabEventos, so the builder lambda can keep a raw pointer. Choosing
// treeNotif opens the page and reloads it.
void RegisterNotificationPage(TParameterScreen &screen, TController &controller)
{
    auto *page = new TNotificationPage(screen, controller);
    screen.setBuilder(QStringLiteral("treeNotif"), [page] { page->treeNotifClick(); });
}

// Finds the page object as a direct child of the static page "tabEventos". Returns nullptr when
// RegisterNotificationPage has not run.
TNotificationPage *TNotificationPage::of(const TParameterScreen &screen)
{
    QWidget *tab = screen.staticPages.value(QStringLiteral("tabEventos"));
    return tab ? tab->findChild<TNotificationPage *>(QString(), Qt::FindDirectChildrenOnly) : nullptr;
}

TNotificationPage::TNotificationPage(TParameterScreen &screen, TController &controller)
    : QObject(nullptr), m_screen(screen), m_controller(controller)
{
    TTextRegistry &texts = screen.texts();
    tabEventos = new QWidget;
    tabEventos->setObjectName(QStringLiteral("tabEventos"));
    tabEventos->setStyleSheet(QLatin1String(kPageStyle));
    setParent(tabEventos); // lives and dies with the page

    auto *col = new QVBoxLayout(tabEventos);
    col->setContentsMargins(16, 16, 16, 16);
    col->setSpacing(8);
    auto *heading = new QLabel(tabEventos);
    heading->setObjectName(QStringLiteral("pageTitle"));
    heading->setAlignment(Qt::AlignCenter);
    texts.text(heading, TextoFixo("Lista de Eventos"));
    col->addWidget(heading);
    evWarn = new QLabel(tabEventos);
    evWarn->setObjectName(QStringLiteral("evWarn"));
    evWarn->setAlignment(Qt::AlignCenter);
    evWarn->setWordWrap(true);
    texts.text(evWarn,
               TextoFixo("Somente os itens selecionados serão enviados para o Supervisório, Traps SNMP e Log de eventos."));
    col->addWidget(evWarn);

    auto *grid = new QGridLayout;
    grid->setHorizontalSpacing(10);
    grid->setVerticalSpacing(3);
    for (int c = 0; c < notif::kColumns; ++c) {
        auto *head = new QHBoxLayout;
        QCheckBox *toggle = new QCheckBox(tabEventos);
        toggle->setObjectName(QLatin1String(kSelectAllNames[c]));
        QPushButton *button = new QPushButton(tabEventos);
        button->setObjectName(QLatin1String(kButtonNames[c]));
        button->setProperty("role", QStringLiteral("selectAll"));
        selectAll[size_t(c)] = toggle;
        selectButton[size_t(c)] = button;
        head->addWidget(toggle);
        head->addWidget(button);
        head->addStretch(1);
        grid->addLayout(head, 0, c);
        // The toggle only changes the button's caption. The button is what acts, reading the
        // toggle's state at click time in btnEVClick.
        connect(toggle, &QCheckBox::toggled, this, [this, c](bool on) { onSelectAllChanged(c, on); });
        connect(button, &QPushButton::clicked, this, [this, c] { btnEVClick(c); });
        // The language pass leaves every toggle checked, its button reading
        // "Marcar todos" (first unchecked, then checked, as the window does).
        texts.custom(button, TextoFixo("Marcar todos"), [toggle](const QString &) {
            // Unchecking first guarantees a toggled signal. setChecked(true) on a box that is
            // already checked emits nothing, and then onSelectAllChanged would not re-translate
            // the caption.
            toggle->setChecked(false);
            toggle->setChecked(true);
        });

        // Each box's tag is its bit, and its caption key is event number c·kBits+b. With 16 bits
        // per column, column 2 bit 5 is event 37.
        for (int b = 0; b < notif::kBits; ++b) {
            auto *box = new TElidedCheckBox(tabEventos);
            box->setObjectName(BoxName(c, b));
            box->setProperty("tag", b);
            texts.text(box, EventCaptionKey(c * notif::kBits + b));
            boxes[size_t(c)][size_t(b)] = box;
            grid->addWidget(box, 1 + b, c);
            // This handler also fires when ShowNotificationMasks changes a box programmatically,
            // so every change of state goes to the store.
            connect(box, &QCheckBox::toggled, this, [this, c, b](bool on) { onBoxChanged(c, b, on); });
        }
        auto *foot = new QHBoxLayout;
        registerText[size_t(c)] = new QLabel(tabEventos);
        registerText[size_t(c)]->setProperty("role", QStringLiteral("tag"));
        valueText[size_t(c)] = new QLabel(tabEventos);
        valueText[size_t(c)]->setProperty("role", QStringLiteral("caption"));
        foot->addWidget(registerText[size_t(c)]);
        foot->addWidget(valueText[size_t(c)]);
        foot->addStretch(1);
        grid->addLayout(foot, 1 + notif::kBits, c);
        // The mask register and its value are the page's bookkeeping, not for the technician.
        registerText[size_t(c)]->hide();
        valueText[size_t(c)]->hide();
        // The hidden labels are filled from the store as each column is built, so they are correct
        // before the page first opens.
        showColumnTexts(c);
    }
    col->addLayout(grid);
    col->addStretch(1);
    screen.tabParam->addWidget(tabEventos);
    screen.staticPages.insert(QStringLiteral("tabEventos"), tabEventos);

    // A store replaced while the page is on screen shows at once.
    const auto refresh = [this] {
        if (m_screen.tabParam->currentWidget() == tabEventos)
            ShowNotificationMasks();
    };
    connect(&controller, &TController::parametersLoaded, this, refresh);
    connect(&controller, &TController::parameterFileOpened, this, refresh);
}

// Switches to the page before loading it, so the refresh lambda's current-page check holds from
// then on.
void TNotificationPage::treeNotifClick()
{
    m_screen.tabParam->setCurrentWidget(tabEventos);
    ShowNotificationMasks();
}

// A box whose state does not change emits no toggled signal, so its column labels are not
// refreshed by onBoxChanged. The final loop refreshes all columns anyway.
void TNotificationPage::ShowNotificationMasks()
{
    // Setting a box runs its handler, which writes the same bit back.
    for (int c = 0; c < notif::kColumns; ++c)
        for (int b = 0; b < notif::kBits; ++b)
            boxes[size_t(c)][size_t(b)]->setChecked(EventSelected(m_controller, c * notif::kBits + b));
    for (int c = 0; c < notif::kColumns; ++c)
        showColumnTexts(c);
}

// A checked toggle sets every bit of the column's word and an unchecked one clears it. The boxes
// are then reloaded from the store to match.
void TNotificationPage::btnEVClick(int column)
{
    SelectColumn(m_controller, column, selectAll[size_t(column)]->isChecked());
    ShowNotificationMasks();
}

// Writes one bit into the store at once and updates that column's register and value labels.
void TNotificationPage::onBoxChanged(int column, int bit, bool checked)
{
    SelectEvent(m_controller, column * notif::kBits + bit, checked);
    showColumnTexts(column);
}

void TNotificationPage::onSelectAllChanged(int column, bool checked)
{
    selectButton[size_t(column)]->setText(checked ? Traduzir(QString::fromUtf8(TextoFixo("Marcar todos")))
                                                  : Traduzir(QString::fromUtf8(TextoFixo("Desmarcar todos"))));
}

// Shows the column's register number and the word's current value from the store, both in decimal.
void TNotificationPage::showColumnTexts(int column)
{
    registerText[size_t(column)]->setText(QString::number(NotificationMaskRegister(column)));
    valueText[size_t(column)]->setText(QString::number(NotificationMask(m_controller, column)));
}
