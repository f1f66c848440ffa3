// The window on a 1366 x 768 screen (a common field laptop): every scale
// keeps the window, its top bar and its header on the screen, and no page
// of any model shows a widget cut by its panel.
#include "WindowTestSupport.h"

#include "app/MainWindow.h"
#include "link/ControllerConnection.h"
#include "pages/ParameterScreen.h"
#include "registers/Controller.h"
#include "settings/ConfigFile.h"

#include "app/ShellWidgets.h"

#include <QFile>
#include <QGraphicsView>
#include <QLabel>
#include <QRadioButton>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QStackedWidget>
#include <QTemporaryDir>
#include <QTreeWidget>
#include <QTreeWidgetItemIterator>

#include <gtest/gtest.h>

namespace {

constexpr QSize kLaptop(1366, 768);

class WindowGeometryTest : public SuiteWindowFixture {
protected:
    QSize screenSize() const override { return kLaptop; }
    static QRect available() { return QGuiApplication::primaryScreen()->availableGeometry(); }
    // A widget's rectangle on the screen, through the scene that scales the content.
    static QRect onScreen(TTesselSuite &w, QWidget *inside)
    {
        auto *view = w.findChild<QGraphicsView *>();
        const QRect inSurface(inside->mapTo(w.surface(), QPoint(0, 0)), inside->size());
        const QPolygon inView = view->mapFromScene(QRectF(inSurface));
        // The polygon's corners are pixel edges: the last row and column belong to the next widget.
        return QRect(view->mapToGlobal(inView.boundingRect().topLeft()), inView.boundingRect().size() - QSize(1, 1));
    }

};

TEST_F(WindowGeometryTest, EveryScaleKeepsTheWindowAndItsHeaderOnTheScreen)
{
    ASSERT_EQ(available().size(), kLaptop);
    struct Case {
        QByteArray layout;
        QSize size; // the largest that fits for the two larger scales
    };
    const Case cases[] = {{"0", {1094, 720}}, {"1", {1166, 768}}, {"2", {1166, 768}}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.layout.toStdString());
        writeConfig("[Settings]\r\nLanguage=english\r\nLayout=" + c.layout + "\r\n");
        TTesselSuite &w = open();
        EXPECT_EQ(w.size(), c.size);
        EXPECT_TRUE(available().contains(w.frameGeometry())) << w.frameGeometry().y();
        EXPECT_TRUE(available().contains(onScreen(w, w.LayHeader)));
        EXPECT_TRUE(available().contains(onScreen(w, w.LayPrefs)));
        // The choice itself is kept: a larger screen shows the scale in full.
        EXPECT_EQ(config::ReadSetting(QStringLiteral("Layout"), QString()), QString::fromLatin1(c.layout));
        window.reset();
    }
}

TEST_F(WindowGeometryTest, ChoosingALargerScaleOnTheSpotStaysOnTheScreen)
{
    TTesselSuite &w = open();
    // Dragged to the bottom right corner first.
    w.move(available().right() - w.width() + 1, available().bottom() - w.height() + 1);
    w.LayPrefsClick();
    for (QRadioButton *rb : {w.rbUIBig, w.rbUIConfortable, w.rbUINormal}) {
        SCOPED_TRACE(rb->text().toStdString());
        rb->setChecked(true);
        auto *view = w.findChild<QGraphicsView *>();
        ASSERT_TRUE(WaitUntil([&] { return view->size() == w.size(); }, 10000));
        EXPECT_TRUE(available().contains(w.geometry()));
        const QRect header = onScreen(w, w.LayHeader);
        EXPECT_TRUE(available().contains(header)) << header.x() << "," << header.y() << " " << header.width() << "x"
                                                  << header.height() << " window " << w.geometry().x() << ","
                                                  << w.geometry().y() << " " << w.width() << "x" << w.height();
    }
    EXPECT_EQ(w.size(), QSize(1094, 720));
}

TEST(WindowPlacement, FitOnScreenShrinksAndMovesOnlyWhatItMust)
{
    const QRect screen(0, 0, 1366, 768);
    struct Case {
        QRect wanted, placed;
    };
    const Case cases[] = {
        {{136, 24, 1094, 720}, {136, 24, 1094, 720}},   // fits where it is
        {{-30, -40, 1094, 720}, {0, 0, 1094, 720}},     // pushed back inside
        {{1000, 500, 1094, 720}, {272, 48, 1094, 720}}, // from the far corner
        {{0, -66, 1367, 900}, {100, 0, 1166, 768}},     // too large: largest that fits, centre kept across
        {{-82, -119, 1531, 1007}, {100, 0, 1166, 768}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(testing::Message() << c.wanted.x() << "," << c.wanted.y() << " " << c.wanted.width());
        const QRect r = TTesselSuite::FitOnScreen(c.wanted, screen);
        EXPECT_EQ(r, c.placed) << r.x() << "," << r.y() << " " << r.width() << "x" << r.height();
        EXPECT_TRUE(screen.contains(r));
    }
    // A screen with its task bar on top.
    const QRect withBar(0, 30, 1366, 738);
    EXPECT_TRUE(withBar.contains(TTesselSuite::FitOnScreen({0, 0, 1531, 1007}, withBar)));
    EXPECT_EQ(TTesselSuite::FitOnScreen({0, 0, 1531, 1007}, withBar).height(), 738);
}

// Every page of every simulated model, opened as a technician would: no widget
// of the page lies outside the part of its panel that can be seen, unless the
// panel scrolls to it.
class PagesOfEveryModel : public WindowGeometryTest, public ::testing::WithParamInterface<const char *> {};

QString Describe(QWidget *w)
{
    QString name = w->objectName().isEmpty() ? QString::fromLatin1(w->metaObject()->className()) : w->objectName();
    if (auto *l = qobject_cast<QLabel *>(w))
        name += QStringLiteral(" \"") + l->text().left(40) + u'"';
    return name;
}

// Visible descendants of `content` that stick out of `area` (in content's coordinates).
QStringList Outside(QWidget *content, const QRect &area)
{
    QStringList out;
    for (QWidget *child : content->findChildren<QWidget *>()) {
        if (!child->isVisibleTo(content) || child->isWindow() || child->size().isEmpty())
            continue;
        // Widgets of a scroll box inside the page are checked against that box.
        bool inInnerScroll = false;
        for (QWidget *up = child->parentWidget(); up && up != content; up = up->parentWidget())
            inInnerScroll = inInnerScroll || (qobject_cast<QAbstractScrollArea *>(up) != nullptr);
        if (inInnerScroll)
            continue;
        const QRect r(child->mapTo(content, QPoint(0, 0)), child->size());
        if (!area.contains(r))
            out << QStringLiteral("%1 at %2,%3 %4x%5").arg(Describe(child)).arg(r.x()).arg(r.y()).arg(r.width()).arg(r.height());
    }
    return out;
}

TEST_P(PagesOfEveryModel, NoWidgetIsCutByItsPanel)
{
    SimProcess sim;
    ASSERT_TRUE(sim.start({QStringLiteral("--model"), QString::fromLatin1(GetParam())})) << sim.error().toStdString();
    ports = sim.port();
    TTesselSuite &w = open();
    ASSERT_TRUE(WaitUntil([&] { return w.link().orvaneFound; }, 20000));
    w.LayDownClick();
    ASSERT_TRUE(WaitUntil([&] { return w.controller().loaded && w.tabMain->currentWidget() == w.TabPar; }, 30000));

    TParameterScreen &screen = *w.parameters;
    screen.TreeView1->expandAll();
    int pages = 0;
    for (QTreeWidgetItemIterator it(screen.TreeView1); *it; ++it) {
        QTreeWidgetItem *item = *it;
        bool hidden = false;
        for (QTreeWidgetItem *up = item; up; up = up->parent())
            hidden = hidden || up->isHidden();
        const QString name = item->data(0, Qt::UserRole).toString();
        if (hidden || item->isDisabled() || item->childCount() > 0 || name == QLatin1String("modulo"))
            continue;
        SCOPED_TRACE(name.toStdString());
        screen.OpenEntry(name);
        ++pages;
        // What a page sticks out of its panel, once the page has been laid out.
        const auto cutWidgets = [&] {
            QWidget *page = screen.tabParam->currentWidget();
            if (page != screen.tabDinamic)
                return Outside(page, page->rect());
            if (!screen.scroll)
                return QStringList{QStringLiteral("no scroll box")};
            QStringList cut;
            // The panel lies inside the page area.
            if (!screen.LayDinamic->rect().contains(screen.LayParam->geometry()))
                cut << QStringLiteral("panel outside the page area");
            QWidget *content = screen.scroll->widget();
            const QRect visible(QPoint(0, screen.scroll->verticalScrollBar()->value()), screen.scroll->viewport()->size());
            const bool scrolls = screen.scroll->verticalScrollBarPolicy() != Qt::ScrollBarAlwaysOff &&
                                 screen.scroll->verticalScrollBar()->maximum() > 0;
            // What scrolls must still be reachable, and never wider than the panel.
            const QRect area = scrolls ? QRect(0, 0, visible.width(), content->height()) : visible;
            return cut + Outside(content, area);
        };
        WaitUntil([&] { return cutWidgets().isEmpty(); }, 3000);
        const QStringList cut = cutWidgets();
        EXPECT_TRUE(cut.isEmpty()) << cut.join(u'\n').toStdString();
    }
    EXPECT_GT(pages, 10);

    // The monitoring views the model has.
    w.LayMonClick();
    for (const QChar v : QString::number(w.telas)) {
        SCOPED_TRACE(QStringLiteral("monitoring view %1").arg(v).toStdString());
        w.EnterView(v.digitValue());
        WaitUntil([&] { return Outside(w.TabMon, w.TabMon->rect()).isEmpty(); }, 3000);
        const QStringList cut = Outside(w.TabMon, w.TabMon->rect());
        EXPECT_TRUE(cut.isEmpty()) << cut.join(u'\n').toStdString();
    }
}

INSTANTIATE_TEST_SUITE_P(Models, PagesOfEveryModel,
                         ::testing::Values("TesselA", "TesselB", "TesselC", "TesselD", "TesselE", "CorvelF"));

} // namespace
