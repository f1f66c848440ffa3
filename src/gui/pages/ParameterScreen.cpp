/*
 * Builds the parameter screen. A fixed-width left column holds a search field, the navigation tree
 * and a hidden result list; a stacked area on the right holds the landing page, the dynamic page
 * and the static pages. Opening a tree entry runs the builder registered for its name in
 * m_builders. That builder calls BeginPage to clear and recreate a scroll box inside LayParam, and
 * FitPanelToContent then sizes the panel to its widgets. Searching swaps the tree for catalogue
 * rows; opening a result opens its entry and highlights the matching TParamFrame. The event filter
 * routes resize, show, layout and wheel events and the search keys back into layout, fitting and
 * scrolling.
 */
#include "ParameterScreen.h"

#include "catalogue/Catalogue.h"
#include "catalogue/Search.h"

#include "app/ShellWidgets.h"
#include "app/TextRegistry.h"
#include "i18n/Translation.h"
#include "registers/Controller.h"
#include "widgets/ParamFrame.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QScrollArea>
#include <QScrollBar>
#include <QStackedWidget>
#include <QTreeWidget>
#include <QWheelEvent>

namespace {
// Pixel width of the left column holding the search field, tree and results.
constexpr int kTreeWidth = 290;
// Top of the panel inside LayDinamic, which is also the top of the upper scroll arrow.
constexpr int kPanelTop = 56;
// Room kept under the panel, clear of the lower scroll arrow's row.
constexpr int kPanelBottom = 16;
// The title's row above the scroll box.
constexpr int kTitleRow = 40;

// The tree, moved through with the keyboard as well as the mouse: the arrows
// move the mark, Enter or Space acts as a click on the marked entry.
class TNavTree : public QTreeWidget {
public:
    explicit TNavTree(QWidget *parent) : QTreeWidget(parent) {}
    std::function<void(QTreeWidgetItem *)> onKeyMoved;
    std::function<void(QTreeWidgetItem *)> onKeyActivated;

protected:
    void keyPressEvent(QKeyEvent *e) override
    {
        switch (e->key()) {
        case Qt::Key_Return:
        case Qt::Key_Enter:
        case Qt::Key_Space:
            // Enter and Space are consumed even with no current item or no handler, so the base
            // tree never acts on them.
            if (currentItem() && onKeyActivated)
                onKeyActivated(currentItem());
            e->accept();
            return;
        default:
            break;
        }
        // The current item is compared after the base handling, so onKeyMoved fires only when the
        // key really moved the mark.
        QTreeWidgetItem *before = currentItem();
        QTreeWidget::keyPressEvent(e);
        if (currentItem() && currentItem() != before && onKeyMoved)
            onKeyMoved(currentItem());
    }
};
} // namespace

TParameterScreen::TParameterScreen(TController &controller, TTextRegistry &texts, QWidget *parent)
    : QWidget(parent), m_controller(controller), m_texts(texts)
{
    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(0);

    auto *left = new QWidget(this);
    left->setObjectName(QStringLiteral("treeColumn"));
    left->setFixedWidth(kTreeWidth);
    auto *leftColumn = new QVBoxLayout(left);
    leftColumn->setContentsMargins(0, 0, 0, 0);
    leftColumn->setSpacing(0);
    searchField = new QLineEdit(left);
    searchField->setObjectName(QStringLiteral("searchField"));
    searchField->setClearButtonEnabled(true);
    // The placeholder is not a widget text, so the registry is given a setter to call with each
    // translation.
    m_texts.custom(searchField, TextoFixo("Buscar parâmetro..."),
                   [this](const QString &t) { searchField->setPlaceholderText(t); });
    leftColumn->addWidget(searchField);

    auto *tree = new TNavTree(left);
    TreeView1 = tree;
    TreeView1->setObjectName(QStringLiteral("TreeView1"));
    TreeView1->setHeaderHidden(true);
    TreeView1->setIndentation(16);
    TreeView1->setFocusPolicy(Qt::StrongFocus);
    leftColumn->addWidget(TreeView1, 1);

    searchResults = new QListWidget(left);
    searchResults->setObjectName(QStringLiteral("searchResults"));
    searchResults->setWordWrap(true);
    searchResults->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // Search swaps this list and the tree; only one of them shows at a time.
    searchResults->hide();
    leftColumn->addWidget(searchResults, 1);
    row->addWidget(left);

    connect(searchField, &QLineEdit::textChanged, this, &TParameterScreen::Search);
    // Enter takes the first setting found; the arrow down walks the list.
    connect(searchField, &QLineEdit::returnPressed, this, [this] {
        if (searchResults->isVisible() && searchResults->count() > 0)
            OpenFound(searchResults->item(0));
    });
    // The filter takes Down and Escape in the search field before the line edit handles them.
    searchField->installEventFilter(this);
    connect(searchResults, &QListWidget::itemClicked, this, [this](QListWidgetItem *item) { OpenFound(item); });
    // Both signals are connected, so a mouse click and the keyboard's activation both open a
    // result.
    connect(searchResults, &QListWidget::itemActivated, this, [this](QListWidgetItem *item) { OpenFound(item); });

    tabParam = new QStackedWidget(this);
    tabParam->setObjectName(QStringLiteral("tabParam"));
    row->addWidget(tabParam, 1);

    // The landing page is added first, as the default page of the stack.
    TabPar0 = new QWidget;
    auto *landing = new QVBoxLayout(TabPar0);
    imgLanding = new TPicture(QString(), TabPar0);
    landing->addWidget(imgLanding);
    tabParam->addWidget(TabPar0);

    tabDinamic = new QWidget;
    // LayDinamic has no layout; LayParam, the title and the arrows are placed by hand in
    // layoutPanel.
    LayDinamic = new QWidget(tabDinamic);
    LayDinamic->setObjectName(QStringLiteral("LayDinamic"));
    LayParam = new QWidget(LayDinamic);
    LayParam->setObjectName(QStringLiteral("LayParam"));
    Titulo = new QLineEdit(LayParam);
    Titulo->setObjectName(QStringLiteral("Titulo"));
    Titulo->setReadOnly(true);
    Titulo->setFrame(false);
    Titulo->setAlignment(Qt::AlignCenter);
    Titulo->setFocusPolicy(Qt::NoFocus);
    auto *dyn = new QVBoxLayout(tabDinamic);
    dyn->setContentsMargins(0, 0, 0, 0);
    dyn->addWidget(LayDinamic);
    tabParam->addWidget(tabDinamic);

    // Each name becomes a page with a translated heading and a stretch. Other page classes fetch
    // their page from staticPages by that name, as the maintenance page does with TabManutOK.
    for (const auto &[name, title] : std::initializer_list<std::pair<const char *, const char *>>{
             {"TabEaux", TextoFixo("Entradas Auxiliares")},
             {"tabEan4", TextoFixo("Entrada Analógica ")},
             {"TabAnalog", TextoFixo("Entradas Analógicas")},
             {"TabAnalogMap", TextoFixo("Editar Curva")},
             {"TabFer", TextoFixo("Feriados")},
             {"TabManutOK", TextoFixo("Manutenção Periódica")},
             {"tabWifi", TextoFixo("Configurar Wi-Fi")},
             {"TabSNMP", TextoFixo("Configurações SNMP")},
             {"tabCustomImage", TextoFixo("Customizar display")},
             {"tabFab", TextoFixo("Fabricantes")}})
        staticPages.insert(QLatin1String(name), staticPage(QLatin1String(name), title));
    // telaSnmp is true only while TabSNMP is the current page.
    connect(tabParam, &QStackedWidget::currentChanged, this,
            [this] { telaSnmp = tabParam->currentWidget() == staticPages.value(QStringLiteral("TabSNMP")); });

    // Scroll arrows at the right edge of the page area.
    skSvgTop = new THeaderButton(QStringLiteral(":/assets/arrow-up.svg"), tabDinamic);
    skSvgBottom = new THeaderButton(QStringLiteral(":/assets/arrow-down.svg"), tabDinamic);
    // Each 10 ms tick moves the bar by 2, so a held arrow scrolls about 200 pixels per second.
    TimerScroll = new QTimer(this);
    TimerScroll->setInterval(10);
    connect(TimerScroll, &QTimer::timeout, this, &TParameterScreen::TimerScrollTimer);
    // Direction 1 scrolls up and 0 scrolls down.
    connect(skSvgTop, &QAbstractButton::pressed, this, [this] { startScroll(1); });
    connect(skSvgBottom, &QAbstractButton::pressed, this, [this] { startScroll(0); });
    connect(skSvgTop, &QAbstractButton::released, this, &TParameterScreen::stopScroll);
    connect(skSvgBottom, &QAbstractButton::released, this, &TParameterScreen::stopScroll);

    buildTree();
    connect(TreeView1, &QTreeWidget::itemClicked, this,
            [this](QTreeWidgetItem *item) { onItemClicked(item); });
    // A leaf reached with the arrows opens at once; a group waits for Enter or the arrow to the right.
    tree->onKeyMoved = [this](QTreeWidgetItem *item) {
        // Groups, disabled entries and the controller's own entry are skipped, since opening them
        // would toggle or reveal rather than show a page.
        if (!item->isDisabled() && item->childCount() == 0 && item != m_items.value(QStringLiteral("modulo")))
            OpenEntry(item->data(0, Qt::UserRole).toString());
    };
    tree->onKeyActivated = [this](QTreeWidgetItem *item) {
        const bool group = item->childCount() > 0;
        // onItemClicked toggles a group and clears the selection, so the mark is put back
        // afterwards.
        onItemClicked(item);
        // The keyboard keeps its place on a group it opened or closed.
        if (group)
            TreeView1->setCurrentItem(item);
    };
    // LayDinamic's resize and show events drive layoutPanel and FitPanelToContent.
    LayDinamic->installEventFilter(this);
}

QWidget *TParameterScreen::staticPage(const QString &name, const char *title)
{
    // The page is created without a parent; addWidget makes tabParam its parent.
    auto *page = new QWidget;
    page->setObjectName(name);
    auto *col = new QVBoxLayout(page);
    auto *heading = new QLabel(page);
    heading->setObjectName(QStringLiteral("pageTitle"));
    heading->setAlignment(Qt::AlignCenter);
    m_texts.text(heading, title);
    col->addWidget(heading);
    col->addStretch(1);
    tabParam->addWidget(page);
    return page;
}

QTreeWidgetItem *TParameterScreen::add(QTreeWidgetItem *parent, const QString &name, const char *key,
                                       const QString &suffix)
{
    // A null parent makes a top-level item of the tree.
    auto *item = parent ? new QTreeWidgetItem(parent) : new QTreeWidgetItem(TreeView1);
    item->setData(0, Qt::UserRole, name);
    // Without a key, the item shows its raw name untranslated.
    if (key)
        m_texts.treeItem(item, key, suffix);
    else
        item->setText(0, name);
    // A repeated name replaces the map entry, and the earlier item stays in the tree unreachable
    // by name.
    m_items.insert(name, item);
    return item;
}

void TParameterScreen::buildTree()
{
    // A parent must come before its children in Tree(): an unknown parent name gives null, which
    // adds the child at the top level.
    for (const catalogue::TTreeEntry &e : catalogue::Tree())
        add(e.parent.isEmpty() ? nullptr : m_items.value(e.parent), e.name, e.title, e.suffix);
    // The manufacturers' entry waits for its key combination; analog outputs are not offered.
    m_items.value(QStringLiteral("Fabricantes"))->setHidden(true);
    m_items.value(QStringLiteral("analogOut"))->setHidden(true);

    // All groups collapsed except the controller's.
    TreeView1->collapseAll();
    m_items.value(QStringLiteral("modulo"))->setExpanded(true);
}

void TParameterScreen::SetModuloText(const QString &text)
{
    m_items.value(QStringLiteral("modulo"))->setText(0, text);
}

void TParameterScreen::SetLandingPicture(const QString &path)
{
    imgLanding->setPath(path);
}

void TParameterScreen::ApplyFeatures(const TFeatureSet &features)
{
    // Only names present in the feature maps change; tree names absent from them keep their state,
    // and unknown names are ignored.
    for (auto it = features.visible.cbegin(); it != features.visible.cend(); ++it) {
        if (QTreeWidgetItem *item = m_items.value(it.key()))
            item->setHidden(!it.value());
    }
    for (auto it = features.enabled.cbegin(); it != features.enabled.cend(); ++it) {
        if (QTreeWidgetItem *item = m_items.value(it.key()))
            item->setDisabled(!it.value());
    }
}

void TParameterScreen::onItemClicked(QTreeWidgetItem *item)
{
    if (!item || item->isDisabled())
        return;
    const QString name = item->data(0, Qt::UserRole).toString();
    if (name == QLatin1String("modulo")) {
        const Qt::KeyboardModifiers all = Qt::ControlModifier | Qt::AltModifier | Qt::ShiftModifier;
        // All three of Ctrl, Alt and Shift must be held; extra modifiers such as Meta do not stop
        // the reveal.
        if ((QApplication::keyboardModifiers() & all) == all) {
            m_controller.RevealManufacturers();
            m_items.value(QStringLiteral("Fabricantes"))->setHidden(false);
            emit manufacturersRevealed();
        }
        ShowLandingPage();
        item->setExpanded(!item->isExpanded());
        TreeView1->clearSelection();
        return;
    }
    if (item->childCount() > 0) {
        // A group only opens or closes; clearing the selection lets it be clicked again.
        item->setExpanded(!item->isExpanded());
        TreeView1->clearSelection();
        return;
    }
    // Only enabled leaves other than the controller's entry reach here.
    OpenEntry(name);
}

void TParameterScreen::OpenEntry(const QString &name)
{
    // The entry on screen stays marked, whether clicked or opened by the window.
    if (QTreeWidgetItem *item = m_items.value(name); item && TreeView1->currentItem() != item)
        TreeView1->setCurrentItem(item);
    m_openEntry = name;
    // A registered builder rebuilds the page, which is then fitted. Otherwise BeginPage clears the
    // old page and shows a 112-pixel placeholder with the item's title.
    if (const auto it = m_builders.constFind(name); it != m_builders.cend()) {
        it.value()();
        FitPanelToContent();
    } else if (QTreeWidgetItem *item = m_items.value(name)) {
        // A page not built yet shows its title on an empty page.
        BeginPage(112, item->text(0), false);
    }
    // The signal fires in every case, including for a name with neither a builder nor a tree item.
    emit entryOpened(name);
}

void TParameterScreen::Retranslate()
{
    // The search is run again so the results show their texts in the new language.
    if (!searchField->text().trimmed().isEmpty())
        Search(searchField->text());
    // Built pages take their texts when built: the page on screen is built
    // again, where it was scrolled to. Static pages follow the language pass.
    if (tabParam->currentWidget() != tabDinamic || m_openEntry.isEmpty())
        return;
    // The position is restored after rebuilding; QScrollBar clamps it if the new page is shorter.
    const int at = scroll ? scroll->verticalScrollBar()->value() : 0;
    OpenEntry(m_openEntry);
    if (scroll)
        scroll->verticalScrollBar()->setValue(at);
}

bool TParameterScreen::EntryOffered(const QString &name) const
{
    // Walks from the entry up to the root, so a hidden or disabled group hides all entries under
    // it. An unknown name skips the loop and fails on contains.
    for (const QTreeWidgetItem *item = m_items.value(name); item; item = item->parent())
        if (item->isHidden() || item->isDisabled())
            return false;
    return m_items.contains(name);
}

void TParameterScreen::Search(const QString &typed)
{
    searchResults->clear();
    const bool searching = !typed.trimmed().isEmpty();
    searchResults->setVisible(searching);
    TreeView1->setVisible(!searching);
    if (!searching)
        return;
    // Rows whose entry is hidden or disabled are dropped, so a search never leads to a page the
    // tree does not offer.
    for (const catalogue::TFound &f : catalogue::FindRows(typed, catalogue::SetOf(m_controller))) {
        if (!EntryOffered(f.row->entry))
            continue;
        // Entry, word index and title are kept in the item for OpenFound, which cannot read them
        // from the two-line text.
        auto *item = new QListWidgetItem(f.title + QStringLiteral("\n") + f.page, searchResults);
        item->setData(Qt::UserRole, f.row->entry);
        item->setData(Qt::UserRole + 1, f.row->index);
        item->setData(Qt::UserRole + 2, f.title);
        item->setToolTip(f.page + QStringLiteral(" › ") + f.title);
    }
    if (searchResults->count() == 0) {
        auto *none = new QListWidgetItem(Traduzir(QStringLiteral("Nenhum parâmetro encontrado")), searchResults);
        // With no flags set, OpenFound rejects this placeholder, including when Enter picks item
        // 0.
        none->setFlags(Qt::NoItemFlags);
    }
}

void TParameterScreen::OpenFound(const QListWidgetItem *item)
{
    if (!item || !(item->flags() & Qt::ItemIsEnabled))
        return;
    // The data is copied out first: clearing the field runs Search, which clears the list and
    // deletes this item.
    const QString entry = item->data(Qt::UserRole).toString();
    const int index = item->data(Qt::UserRole + 1).toInt();
    const QString title = item->data(Qt::UserRole + 2).toString();
    searchField->clear();
    OpenEntry(entry);
    // The widget of the row: its word, and its title where a word has several.
    TParamFrame *found = nullptr;
    if (QWidget *content = scroll ? scroll->widget() : nullptr) {
        // The first frame with the word is kept until one whose title matches is found. For
        // example, word 40 shown twice as A and B with title B: A is taken, then B replaces it and
        // ends the loop.
        for (TParamFrame *frame : content->findChildren<TParamFrame *>()) {
            if (frame->Parameter() != index)
                continue;
            if (!found || frame->Title().simplified() == title)
                found = frame;
            if (frame->Title().simplified() == title)
                break;
        }
    }
    m_highlighted = found;
    if (!found)
        return;
    found->setHighlighted(true);
    found->setFocus(Qt::OtherFocusReason);
    // Once the page is fitted, the widget is scrolled into view.
    QTimer::singleShot(0, this, [this] {
        if (scroll && m_highlighted)
            scroll->ensureWidgetVisible(m_highlighted, 0, 40);
    });
    if (scroll)
        scroll->ensureWidgetVisible(found, 0, 40);
}

void TParameterScreen::ShowLandingPage()
{
    tabParam->setCurrentWidget(TabPar0);
}

void TParameterScreen::ClearDynamicPage()
{
    // Deleting the scroll box deletes the page content and its widgets, which also ends the
    // builder's connections made with that content as context.
    delete scroll.data();
    scroll = nullptr;
    // Anything else a builder left behind, last child first.
    const QObjectList children = LayDinamic->children();
    // Only scroll areas and frames are removed, so LayParam, a plain widget, survives with the
    // title.
    for (auto it = children.crbegin(); it != children.crend(); ++it) {
        if (qobject_cast<QScrollArea *>(*it) || qobject_cast<QFrame *>(*it))
            delete *it;
    }
}

void TParameterScreen::SetPageScrollBars(bool show)
{
    // The choice is kept for PanelMargin and for FitPanelToContent's check.
    m_scrollBars = show;
    if (scroll)
        scroll->setVerticalScrollBarPolicy(show ? Qt::ScrollBarAsNeeded : Qt::ScrollBarAlwaysOff);
    layoutPanel();
}

int TParameterScreen::PanelMargin() const
{
    // With scroll bars the panel is 40 pixels wider, 20 on each side.
    return m_scrollBars ? 180 : 200;
}

void TParameterScreen::layoutPanel()
{
    const int margin = PanelMargin();
    // For example, LayDinamic 1000 wide with margin 200 gives LayParam at x 200 and 600 wide;
    // margin 180 gives 640.
    LayParam->setGeometry(margin, kPanelTop, std::max(0, LayDinamic->width() - 2 * margin), LayParam->height());
    Titulo->setGeometry(0, 0, LayParam->width(), 36);
    if (scroll)
        scroll->setGeometry(0, 40, LayParam->width(), std::max(0, LayParam->height() - 40));
    skSvgTop->setGeometry(tabDinamic->width() - 48, kPanelTop, 40, 34);
    // The arrows are pinned 48 pixels from the right edge, the lower one 44 pixels above the
    // bottom.
    skSvgBottom->setGeometry(tabDinamic->width() - 48, std::max(0, tabDinamic->height() - 44), 40, 34);
}

void TParameterScreen::FitPanelToContent()
{
    // Only a laid-out page has sizes to fit; a hidden one is fitted when shown.
    if (!scroll || !scroll->widget() || tabParam->currentWidget() != tabDinamic || !LayDinamic->isVisible())
        return;
    QWidget *content = scroll->widget();
    QLayout *layout = content->layout();
    const int width = std::max(1, scroll->viewport()->width());
    // A height-for-width layout is measured at the viewport's width, so word-wrapped texts count
    // at their real line count.
    const int contentHeight = layout && layout->hasHeightForWidth() ? layout->totalHeightForWidth(width)
                                                                     : content->sizeHint().height();
    const int needed = kTitleRow + contentHeight;
    const int room = std::max(kTitleRow, LayDinamic->height() - kPanelTop - kPanelBottom);
    // The page's own height unless its widgets need more; beyond the room left, it scrolls.
    LayParam->resize(LayParam->width(), std::min(std::max(m_pageHeight, needed), room));
    if (needed > LayParam->height() && !m_scrollBars)
        SetPageScrollBars(true);
    else
        layoutPanel();
}

QVBoxLayout *TParameterScreen::BeginPage(int panelHeight, const QString &title, bool scrollBars)
{
    // The old page goes first; the height given is kept in m_pageHeight as the floor used by
    // FitPanelToContent.
    ClearDynamicPage();
    m_pageHeight = panelHeight;
    LayParam->resize(LayParam->width(), panelHeight);
    tabParam->setCurrentWidget(tabDinamic);
    Titulo->setText(title);

    // The scroll box lives in LayParam, so layoutPanel places it under the title.
    scroll = new QScrollArea(LayParam);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setWidgetResizable(true);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // Wheel turns on the viewport are taken by the event filter and stepped by WheelStep.
    scroll->viewport()->installEventFilter(this);
    auto *content = new QWidget;
    // A page whose widgets change size later (a language, a choice that shows more) is fitted again.
    content->installEventFilter(this);
    content->setObjectName(QStringLiteral("pageContent"));
    auto *column = new QVBoxLayout(content);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    column->setAlignment(Qt::AlignTop);
    scroll->setWidget(content);
    SetPageScrollBars(scrollBars);
    // A widget added to an already visible parent stays hidden until shown.
    scroll->show();
    return column;
}

int TParameterScreen::WheelStep(int delta)
{
    // Whole notches only; a smaller turn does not move the view.
    return -(delta / 120) * 20;
}

bool TParameterScreen::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == searchField && event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent *>(event)->key();
        // Down moves focus into the result list and marks its first row, so the arrows then walk
        // the list.
        if (key == Qt::Key_Down && searchResults->isVisible() && searchResults->count() > 0) {
            searchResults->setFocus(Qt::TabFocusReason);
            searchResults->setCurrentRow(0);
            return true;
        }
        // Clearing the field runs Search with empty text, which hides the results and shows the
        // tree.
        if (key == Qt::Key_Escape) {
            searchField->clear();
            return true;
        }
    }
    if (event->type() == QEvent::Resize && watched == LayDinamic) {
        layoutPanel();
        FitPanelToContent();
    }
    // Show and layout requests are handled on the next event-loop turn, once sizes have settled; a
    // resize is handled at once.
    if (event->type() == QEvent::Show && watched == LayDinamic)
        QTimer::singleShot(0, this, &TParameterScreen::FitPanelToContent);
    if (event->type() == QEvent::LayoutRequest && scroll && watched == scroll->widget())
        QTimer::singleShot(0, this, &TParameterScreen::FitPanelToContent);
    if (event->type() == QEvent::Wheel && scroll && watched == scroll->viewport()) {
        auto *wheel = static_cast<QWheelEvent *>(event);
        QScrollBar *bar = scroll->verticalScrollBar();
        bar->setValue(bar->value() + WheelStep(wheel->angleDelta().y()));
        return true; // handled: the page never passes the turn on
    }
    return QWidget::eventFilter(watched, event);
}

void TParameterScreen::startScroll(int direction)
{
    // keyPressed keeps the direction for TimerScrollTimer while the arrow is held.
    keyPressed = direction;
    TimerScroll->start();
}

void TParameterScreen::stopScroll()
{
    TimerScroll->stop();
}

void TParameterScreen::TimerScrollTimer()
{
    if (!scroll)
        return;
    QScrollBar *bar = scroll->verticalScrollBar();
    // Direction 1 moves the bar 2 up per tick, any other value 2 down; QScrollBar clamps at either
    // end.
    bar->setValue(bar->value() + (keyPressed == 1 ? -2 : 2));
}
