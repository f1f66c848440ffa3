#pragma once

#include <QHash>
#include <QPointer>
#include <QTimer>
#include <QWidget>

#include <functional>

class QLabel;
class QLineEdit;
class QListWidget;
class QListWidgetItem;
class QScrollArea;
class QStackedWidget;
class QTreeWidget;
class QTreeWidgetItem;
class QVBoxLayout;
class TController;
struct TFeatureSet;
class TTextRegistry;

// The parameter screen: the navigation tree on the left, the page area on
// the right. Built pages are made afresh from the store every time their
// entry is opened; static pages are filled by their own Parts.
class TParameterScreen : public QWidget {
    Q_OBJECT
public:
    TParameterScreen(TController &controller, TTextRegistry &texts, QWidget *parent = nullptr);

    QTreeWidget *TreeView1 = nullptr;
    // Above the tree: a part of a setting's title; while it holds text, the
    // settings found take the tree's place.
    QLineEdit *searchField = nullptr;
    QListWidget *searchResults = nullptr;
    QStackedWidget *tabParam = nullptr;
    QWidget *TabPar0 = nullptr;
    QWidget *tabDinamic = nullptr;
    QWidget *LayDinamic = nullptr;
    QWidget *LayParam = nullptr;
    QLineEdit *Titulo = nullptr;
    // The scroll box of the built page on screen; null when there is none.
    QPointer<QScrollArea> scroll;
    // Arrows that scroll the page while pressed: 2 px per 10 ms tick.
    class THeaderButton *skSvgTop = nullptr;
    class THeaderButton *skSvgBottom = nullptr;
    QTimer *TimerScroll = nullptr;
    int keyPressed = 0; // 1 up, otherwise down
    class TPicture *imgLanding = nullptr;
    // Static pages by component name (TabEaux, tabEan4, TabAnalog, ...).
    QHash<QString, QWidget *> staticPages;
    // The bit or option number of the page built last.
    int FBit = 0;
    bool telaSnmp = false;

    // Fixed texts of the static pages follow the language pass too.
    TTextRegistry &texts() const { return m_texts; }

    // Tree entries by component name.
    QTreeWidgetItem *entry(const QString &name) const { return m_items.value(name); }
    QStringList entryNames() const { return m_items.keys(); }

    // The builder of an entry; a page Part registers its own. Entries
    // without one show their title on an empty page.
    using TBuilder = std::function<void()>;
    void setBuilder(const QString &entry, TBuilder builder) { m_builders.insert(entry, std::move(builder)); }

    // Page framework.
    void ClearDynamicPage();
    void SetPageScrollBars(bool show);
    // The left and right margin of the page panel: 180 with scroll bars, 200 without.
    int PanelMargin() const;
    // Steps 1 to 6 of every built page; returns the column to put widgets in.
    QVBoxLayout *BeginPage(int panelHeight, const QString &title, bool scrollBars);
    // Grows the built page's panel to its widgets, up to the room below the
    // title; what still does not fit scrolls. Run after every builder.
    void FitPanelToContent();
    // Opens the entry as a click would.
    void OpenEntry(const QString &name);
    void ShowLandingPage();
    // After a language change: the built page on screen shows the new language.
    void Retranslate();

    // Lists the settings of the open store whose title (in the language in
    // use) holds the text, each with its page; an empty text shows the tree.
    void Search(const QString &typed);
    // Opens the setting's page and marks its widget; the tree comes back.
    void OpenFound(const QListWidgetItem *item);
    // The widget a search led to, on the page on screen; null when none.
    QWidget *highlighted() const { return m_highlighted; }

    // The tree follows the identification and the store's owner.
    void ApplyFeatures(const TFeatureSet &features);
    void SetModuloText(const QString &text);
    void SetLandingPicture(const QString &path);
    // The page's mouse wheel: 20 px per notch, upward for a positive delta.
    static int WheelStep(int delta);

signals:
    void entryOpened(const QString &name);
    // Ctrl, Alt and Shift held on "Controlador".
    void manufacturersRevealed();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void buildTree();
    QTreeWidgetItem *add(QTreeWidgetItem *parent, const QString &name, const char *key,
                         const QString &suffix = {});
    void onItemClicked(QTreeWidgetItem *item);
    void TimerScrollTimer();
    void layoutPanel();
    void startScroll(int direction);
    void stopScroll();
    QWidget *staticPage(const QString &name, const char *title);

    TController &m_controller;
    TTextRegistry &m_texts;
    QHash<QString, QTreeWidgetItem *> m_items;
    QHash<QString, TBuilder> m_builders;
    bool m_scrollBars = false;
    int m_pageHeight = 0;
    QString m_openEntry;
    QPointer<QWidget> m_highlighted;
    // Whether the tree offers the entry now (shown, enabled, groups open to it).
    bool EntryOffered(const QString &name) const;
};
