// What a technician meets on the window's screens: the firmware messages
// readable on the dark page, the tree walked with the keyboard, a language
// change reaching the page on screen, the consumption switch clicked through
// the scaled scene, and the single-phase controller's monitoring and snapshot.
#include "WindowTestSupport.h"

#include "app/MainWindow.h"
#include "app/NoControllerPanel.h"
#include "app/ShellWidgets.h"
#include "firmware/FirmwarePage.h"
#include "i18n/Translation.h"
#include "link/ControllerConnection.h"
#include "logs/LogPage.h"
#include "logs/Logs.h"
#include "monitor/MonitorScreens.h"
#include "pages/ParameterScreen.h"
#include "registers/Controller.h"
#include "registers/Identification.h"

#include <QGraphicsView>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QStackedWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QTreeWidget>

#include <gtest/gtest.h>

#include <cmath>

namespace {

// Relative luminance of an RGB colour. Each channel is scaled to 0..1 and linearised: a straight
// division below 0.03928, the 2.4 power curve above. The channels are weighted 0.2126, 0.7152 and
// 0.0722. White gives 1.0 and black gives 0.
double Luminance(const QColor &c)
{
    const auto channel = [](double v) {
        v /= 255.0;
        return v <= 0.03928 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4);
    };
    return 0.2126 * channel(c.red()) + 0.7152 * channel(c.green()) + 0.0722 * channel(c.blue());
}

// Contrast ratio: the lighter luminance plus 0.05 over the darker plus 0.05. Black on white gives
// 1.05 / 0.05 = 21; equal colours give 1.
double Contrast(const QColor &a, const QColor &b)
{
    const double la = Luminance(a), lb = Luminance(b);
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

// Opens the window in SetUp; after the base teardown, English is restored.
class WindowFinish : public SuiteWindowFixture {
protected:
    void SetUp() override
    {
        SuiteWindowFixture::SetUp();
        open();
    }
    void TearDown() override
    {
        SuiteWindowFixture::TearDown();
        SetCurrentLanguage(lgEnglish);
    }
    // Writes the model code into Hold[0] and re-runs IdentifyModel, so the pages switch model in
    // place.
    void identifyAs(quint16 model)
    {
        window->controller().Hold[0] = model;
        window->controller().IdentifyModel();
    }
    // A click as the mouse gives it: through the view that scales the content.
    void clickThroughView(QWidget *target)
    {
        // The target's centre in surface coordinates, which are the scene coordinates of the
        // scaling view, is mapped into the view and clicked on its viewport, as a real mouse click
        // would arrive.
        auto *view = window->findChild<QGraphicsView *>();
        const QPoint inSurface = target->mapTo(window->surface(), target->rect().center());
        const QPoint at = view->mapFromScene(QPointF(inSurface));
        QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, at);
    }

};

TEST_F(WindowFinish, FirmwareMessagesAreReadableOnTheirBackground)
{
    TTesselSuite &w = *window;
    // The firmware page is brought on screen through tabUpdate and the TabLogo page.
    w.tabImage->setCurrentWidget(w.tabUpdate);
    w.ShowPage(w.TabLogo);
    TFirmwarePage &page = *w.firmwarePage;
    page.ListBoxLog->clear();
    // Note and log lines with both flag values, so every row style is measured.
    page.AddUpdateNoteLine(QStringLiteral("Opções de atualização"), true);
    page.AddUpdateNoteLine(QStringLiteral("Arquivo localizado em seu computador."), false);
    page.AddUpdateNoteLine(QStringLiteral("Assinatura: 0x0000ABCD"), false);
    page.AddUpdateLogLine(QStringLiteral("Erro ao selecionar arquivo: "), true);
    page.AddUpdateLogLine(QStringLiteral("Enviando bloco 1"), false);
    Pump(20);
    // The viewport is grabbed after Pump, so what is measured is the painted background.
    const QImage shot = page.ListBoxLog->viewport()->grab().toImage();
    for (int i = 0; i < page.ListBoxLog->count(); ++i) {
        QListWidgetItem *item = page.ListBoxLog->item(i);
        SCOPED_TRACE(item->text().toStdString());
        const QRect row = page.ListBoxLog->visualItemRect(item);
        // The background beside the text, at the row's far end.
        const QColor background = shot.pixelColor(row.right() - 3, row.center().y());
        // Each row must reach 4.5:1; a failure prints both colours.
        EXPECT_GE(Contrast(item->foreground().color(), background), 4.5)
            << background.name().toStdString() << " behind " << item->foreground().color().name().toStdString();
    }
}

// Until the page writes a line of its own, a language change rewrites its opening lines; after
// that, the lines stay as they are.
TEST_F(WindowFinish, TheFirmwarePagesOpeningLinesFollowTheLanguageUntilATransferWrites)
{
    TTesselSuite &w = *window;
    w.SelectPortuguese();
    TFirmwarePage &page = *w.firmwarePage;
    // Open() fills the list with its opening lines, in Portuguese here.
    page.Open();
    ASSERT_EQ(page.ListBoxLog->item(0)->text(), QStringLiteral("Opções de atualização"));
    w.SelectEnglish();
    // The four opening lines are replaced in place, the first with its translation.
    EXPECT_EQ(page.ListBoxLog->count(), 4);
    EXPECT_EQ(page.ListBoxLog->item(0)->text(), Traduzir(QStringLiteral("Opções de atualização")));
    EXPECT_NE(page.ListBoxLog->item(0)->text(), QStringLiteral("Opções de atualização"));
    // Once the page has said something of its own, its lines stay as written.
    page.AddUpdateLogLine(QStringLiteral("Erro ao selecionar arquivo: x"), true);
    w.SelectSpanish();
    // After a log line, Spanish changes nothing: still five lines, with the first in English.
    EXPECT_EQ(page.ListBoxLog->count(), 5);
    EXPECT_EQ(page.ListBoxLog->item(0)->text(), QStringLiteral("Update options"));
}

TEST_F(WindowFinish, ArrowKeysWalkTheTreeAndOpenThePages)
{
    TTesselSuite &w = *window;
    w.ShowPage(w.TabPar);
    TParameterScreen &screen = *w.parameters;
    QStringList opened;
    QObject::connect(&screen, &TParameterScreen::entryOpened, [&](const QString &name) { opened << name; });
    QTreeWidget *tree = screen.TreeView1;
    // The tree accepts Tab focus, so it can be reached from the keyboard.
    EXPECT_NE(tree->focusPolicy() & Qt::TabFocus, 0);
    tree->setFocus();
    tree->setCurrentItem(screen.entry(QStringLiteral("Custom")));
    // Cleared so only the key presses below count.
    opened.clear();
    QTest::keyClick(tree, Qt::Key_Down);
    EXPECT_EQ(tree->currentItem(), screen.entry(QStringLiteral("TreeRel")));
    // Each arrow step both moves the current item and opens its page, one entryOpened per step.
    EXPECT_EQ(opened, QStringList{QStringLiteral("TreeRel")});
    QTest::keyClick(tree, Qt::Key_Up);
    EXPECT_EQ(opened.last(), QStringLiteral("Custom"));

    // A group opens with Enter and the walk goes into it.
    QTreeWidgetItem *log = screen.entry(QStringLiteral("Logwf"));
    // Collapsed first, so Enter has something to expand.
    log->setExpanded(false);
    tree->setCurrentItem(log);
    opened.clear();
    QTest::keyClick(tree, Qt::Key_Return);
    EXPECT_TRUE(log->isExpanded());
    EXPECT_TRUE(opened.isEmpty()); // a group is no page
    QTest::keyClick(tree, Qt::Key_Down);
    // Down after expanding enters the group at its first child, wf.
    EXPECT_EQ(tree->currentItem(), screen.entry(QStringLiteral("wf")));
    EXPECT_EQ(opened, QStringList{QStringLiteral("wf")});
}

TEST_F(WindowFinish, ALanguageChangeReachesThePageOnScreenAndTheMonitoringTitle)
{
    TTesselSuite &w = *window;
    w.SelectPortuguese();
    // The parameter page and monitoring view 2 both show the "Gerador" title, then the language is
    // changed from Preferences.
    w.ShowPage(w.TabPar);
    w.parameters->OpenEntry(QStringLiteral("gerador"));
    ASSERT_EQ(w.parameters->Titulo->text(), QStringLiteral("Gerador"));
    w.EnterView(2);
    // Changed from Preferences, as a user does: neither page is on screen then.
    w.LayPrefsClick();
    // Layout20Click gives English on both titles. Layout23Click gives another language, checked
    // through Traduzir.
    w.Layout20Click();
    EXPECT_EQ(w.parameters->Titulo->text(), QStringLiteral("Generator"));
    EXPECT_EQ(w.lblCenter->text(), QStringLiteral("Generator"));
    w.Layout23Click();
    EXPECT_EQ(w.parameters->Titulo->text(), Traduzir(QStringLiteral("Gerador")));
    EXPECT_EQ(w.lblCenter->text(), Traduzir(QStringLiteral("Gerador")));

    // The search's line on the home page too.
    emit w.link().searching();
    w.LayPrefsClick();
    w.Layout20Click();
    EXPECT_EQ(w.lblStatus->text(), QStringLiteral("Searching for controller..."));
}

// The click goes through the view's scaling, and the switch ignores it while dimmed.
TEST_F(WindowFinish, TheConsumptionSwitchAnswersAClickThroughTheScaledScene)
{
    TTesselSuite &w = *window;
    w.ShowPage(w.TabMon);
    w.EnterView(3);
    Pump(20);
    TMonitorScreens &m = *w.monitor;
    // An electronic engine gives the consumption; a conventional one dims it.
    m.ShowEngineType(1);
    EXPECT_TRUE(m.layEletronico->isEnabled());
    const int before = w.controller().selCons;
    // Each click while enabled flips selCons, so two clicks bring it back.
    clickThroughView(m.Layout94);
    EXPECT_NE(w.controller().selCons, before);
    clickThroughView(m.Layout94);
    EXPECT_EQ(w.controller().selCons, before);
    m.ShowEngineType(0);
    EXPECT_FALSE(m.layEletronico->isEnabled());
    clickThroughView(m.Layout94);
    // Dimmed, the click leaves selCons as it was.
    EXPECT_EQ(w.controller().selCons, before);
    EXPECT_EQ(m.gTemp->caption->text(), Traduzir(QStringLiteral("Temperatura da Água")));
}

// For mcTesselD and mcTesselA, the phase rows and the fault snapshot are checked from the same
// register words.
TEST_F(WindowFinish, TheSinglePhaseControllerShowsOneValuePerRowAndOneSnapshotBlock)
{
    TTesselSuite &w = *window;
    TMonitorScreens &m = *w.monitor;
    for (quint16 model : {mcTesselD, mcTesselA}) {
        SCOPED_TRACE(model);
        identifyAs(model);
        // mcTesselD takes the compact layout; mcTesselA shows all three phases.
        const bool compact = model == mcTesselD;
        TController &c = w.controller();
        c.Registro.fill(0);
        c.Registro[7] = 1u << 4;
        // With these words the compact model shows 3800 as "380,0" and 1500 as "150,0": tenths
        // with a comma. The other model shows "0,0" in the third cell.
        c.Registro[11] = 3800;
        c.Registro[15] = 3810;
        c.Registro[19] = 1500;
        c.DecodeLive();
        // Emitted by hand, so the screens refresh from the decoded words without a poll.
        emit c.liveDataRead();
        for (TMonitorScreens::TSideWidgets *side : {&m.rede, &m.gmg}) {
            for (int i = 0; i < 2; ++i) {
                // The first two cells of each row are hidden only for the compact model; the third
                // always shows.
                EXPECT_EQ(side->phasePhase[size_t(i)]->isHidden(), compact);
                EXPECT_EQ(side->current[size_t(i)]->isHidden(), compact);
            }
            EXPECT_FALSE(side->phasePhase[2]->isHidden());
        }
        EXPECT_EQ(m.rede.phasePhase[2]->text(), compact ? QStringLiteral("380,0") : QStringLiteral("0,0"));
        EXPECT_EQ(m.gmg.current[2]->text(), compact ? QStringLiteral("150,0") : QStringLiteral("0,0"));
        // The third tag reads U-V for the compact model and W-U for the other.
        EXPECT_EQ(m.gmg.phaseTags[2]->text(), compact ? QStringLiteral("U-V") : QStringLiteral("W-U"));

        // The fault snapshot shows one electrical block, never a block of dashes beside it.
        TLogPage *log = TLogPage::of(*w.parameters);
        ASSERT_NE(log, nullptr);
        w.ShowPage(w.TabPar);
        w.parameters->OpenEntry(QStringLiteral("wf"));
        // Twenty zeroed words with word 4 set to 3805, decoded for the current model.
        std::array<quint16, 20> words{};
        words[4] = 3805;
        c.logs->snapshot = DecodeFaultSnapshot(words, c.identity.contrModel);
        log->ShowFaultSnapshot();
        // Compact: xlRect shows and the electrical labels are hidden; for the full model, the
        // other way round.
        EXPECT_EQ(log->xlRect->isVisibleTo(log->recDetail), compact);
        for (QLabel *value : log->electricalText)
            EXPECT_EQ(value->isVisibleTo(log->recDetail), !compact);
        // Clicked at the end of each pass, before the next model is identified.
        log->Button13Click();
    }
}


// No controller: after a while the home page lists the ports probed with the
// reason each failed, gives the usual causes, and lets the user try one port.
class NoControllerScreen : public SuiteWindowFixture {};

// With no controller found, the panel lists each probed port with its reason and lets one chosen
// port be tried alone.
TEST_F(NoControllerScreen, ListsThePortsWithTheirReasonsAndTriesTheOneChosen)
{
    SimProcess silent;
    // "--silent-after 0" gives a simulator that opens as a port but never answers.
    ASSERT_TRUE(silent.start({QStringLiteral("--silent-after"), QStringLiteral("0")})) << silent.error().toStdString();
    const QString missing = config.filePath(QStringLiteral("ttyGONE"));
    // Colon-separated: a path that does not exist in the config dir, then the silent simulator.
    ports = missing + u':' + silent.port();
    TTesselSuite &w = open();
    EXPECT_FALSE(w.LayDown->isEnabled());
    // Not at once: the search gets its time first.
    Pump(500);
    EXPECT_NE(w.tabImage->currentWidget(), w.tabNoController);
    ASSERT_TRUE(WaitUntil([&] { return w.tabImage->currentWidget() == w.tabNoController; }, 30000));
    // Both ports are listed, in the order given.
    ASSERT_TRUE(WaitUntil([&] { return w.noController->ports->count() == 2; }, 10000));
    TNoControllerPanel &panel = *w.noController;
    const QString gone = panel.ports->item(0)->text();
    const QString quiet = panel.ports->item(1)->text();
    EXPECT_TRUE(gone.startsWith(missing)) << gone.toStdString();
    // Each row starts with its port and ends with the ReasonText of its outcome: Missing for the
    // absent path, NoAnswer for the silent one.
    EXPECT_TRUE(gone.endsWith(TNoControllerPanel::ReasonText({missing, PortProbeOutcome::Missing, {}})))
        << gone.toStdString();
    EXPECT_TRUE(quiet.endsWith(TNoControllerPanel::ReasonText({silent.port(), PortProbeOutcome::NoAnswer, {}})))
        << quiet.toStdString();
    EXPECT_TRUE(panel.hint->text().contains(QStringLiteral("USB")));
    EXPECT_FALSE(w.LayDown->isEnabled());

    // Nothing chosen, nothing to try; a port chosen is tried alone.
    EXPECT_FALSE(panel.btnTryPort->isEnabled());
    QString tried;
    QObject::connect(&panel, &TNoControllerPanel::portChosen, [&](const QString &port) { tried = port; });
    panel.ports->setCurrentRow(1);
    ASSERT_TRUE(panel.btnTryPort->isEnabled());
    panel.btnTryPort->click();
    // Try emits portChosen with the row's port, returns to tabGuardian and names that port in the
    // status line.
    EXPECT_EQ(tried, silent.port());
    EXPECT_EQ(w.tabImage->currentWidget(), w.tabGuardian);
    EXPECT_TRUE(w.lblStatus->text().contains(silent.port()));
}

TEST(NoControllerHint, NamesTheDialoutGroupOnlyWhenAPortRefusedForPermission)
{
    EnsureGuiApp();
    const QList<PortProbe> refused{{QStringLiteral("/dev/ttyUSB0"), PortProbeOutcome::NoPermission, {}}};
    const QList<PortProbe> quiet{{QStringLiteral("/dev/ttyUSB0"), PortProbeOutcome::NoAnswer, {}}};
#ifdef Q_OS_LINUX
    // The dialout hint is checked only on Linux.
    EXPECT_TRUE(TNoControllerPanel::HintText(refused).contains(QStringLiteral("dialout")));
#endif
    EXPECT_FALSE(TNoControllerPanel::HintText(quiet).contains(QStringLiteral("dialout")));
    // No port at all is said in so many words.
    EXPECT_NE(TNoControllerPanel::HintText({}), TNoControllerPanel::HintText(quiet));
    // Every outcome has a non-empty reason text.
    for (PortProbeOutcome o : {PortProbeOutcome::NoAnswer, PortProbeOutcome::Busy, PortProbeOutcome::NoPermission,
                               PortProbeOutcome::Missing, PortProbeOutcome::Error})
        EXPECT_FALSE(TNoControllerPanel::ReasonText({QStringLiteral("p"), o, {}}).isEmpty());
}

} // namespace
