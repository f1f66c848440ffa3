// The log pages: the lists fed by the core's passes (colours, tags, export
// buttons), the fault snapshot panel by model, and the whole path against the
// simulated controller.
#include "GuiTestSupport.h"

#include "ControllerFixture.h"

#include "app/MainWindow.h"
#include "app/ShellWidgets.h"
#include "app/TextRegistry.h"
#include "i18n/Translation.h"
#include "link/ControllerConnection.h"
#include "logs/LogPage.h"
#include "logs/Logs.h"
#include "pages/Pages.h"
#include "pages/ParameterScreen.h"
#include "registers/Identification.h"
#include "widgets/NeoProgressBar.h"

#include <QDateTime>
#include <QFrame>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QStackedWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QTimeZone>
#include <QTreeWidgetItem>

#include <map>
#include <memory>

namespace {

// A March 2024 moment in UTC as the 32-bit seconds count of a record; the lines show it to the
// minute.
quint32 Clock(int d, int h, int mi, int s)
{
    return quint32(QDateTime(QDate(2024, 3, d), QTime(h, mi, s), QTimeZone::utc()).toSecsSinceEpoch());
}

// A parameter screen with the log pages over the fake controller, identified and in Portuguese,
// with four records that answerLog hands out by index.
class LogPages : public ControllerFixture {
protected:
    void SetUp() override
    {
        EnsureGuiApp();
        ControllerFixture::SetUp();
        SetCurrentLanguage(lgPortuguese);
        identify();
        screen = std::make_unique<TParameterScreen>(*controller, texts);
        screen->resize(1000, 700);
        RegisterLogPages(*screen, *controller);
        page = TLogPage::of(*screen);
        ASSERT_NE(page, nullptr);
        // Newest first: fault, warning, fault, warning.
        records = {{3, Clock(5, 14, 27, 17)}, {2, Clock(5, 10, 0, 33)}, {1, Clock(4, 9, 5, 1)}, {0, Clock(4, 8, 0, 36)}};
    }
    void TearDown() override
    {
        screen.reset();
        ControllerFixture::TearDown();
    }

    // Answers the pending log requests from `records` (header: pointer 4,
    // count 4), rejecting the record read at `rejectStart`.
    void answerLog(int rejectStart = -1, const TRegisterValues &snapshot = TRegisterValues(20, 0))
    {
        // Requests are answered in the order they were queued. The rejection is tested first, so
        // any start can be refused, a header included.
        for (int guard = 0; guard < 100 && !fake->pending().isEmpty(); ++guard) {
            const auto r = *fake->pending().first();
            if (r.start == rejectStart)
                fake->completeNext(srExceptionReply);
            else if (r.start == logs::kFaultHeader || r.start == logs::kEventHeader)
                fake->completeNext(srNormalReply, {0x0404, 100});
            else if (r.start >= logs::kSnapshots)
                fake->completeNext(srNormalReply, snapshot);
            else {
                const quint32 v = records.at(r.start % 1000);
                fake->completeNext(srNormalReply, {quint16(v >> 16), quint16(v)});
            }
        }
    }
    // The texts of a list's items, top to bottom.
    QStringList lines(QListWidget *list) const
    {
        QStringList out;
        for (int i = 0; i < list->count(); ++i)
            out << list->item(i)->text();
        return out;
    }
    // The item's text colour as an RGBA value, to compare with the page's colour constants.
    QRgb colour(QListWidget *list, int row) const { return list->item(row)->foreground().color().rgba(); }
    void useModel(quint16 code, bool dark = false)
    {
        // Writes the model and the dark-display bit (bit 3 of kCaps3) into the holding copy,
        // re-identifies and answers what that asks. The log is cleared so that later checks see
        // only the test's own requests.
        controller->Hold[hold::kModel] = code;
        controller->Hold[hold::kCaps3] = dark ? 1 << 3 : 0;
        controller->IdentifyModel();
        answerAll();
        fake->clearLog();
    }

    TTextRegistry texts;
    std::unique_ptr<TParameterScreen> screen;
    TLogPage *page = nullptr;
    std::map<int, quint32> records;
};

} // namespace

TEST_F(LogPages, TheFaultListShowsColouredLinesAndEnablesExportWhenComplete)
{
    screen->OpenEntry(QStringLiteral("wf"));
    EXPECT_EQ(screen->tabParam->currentWidget(), page->TabLogWF);
    // Opening sends one read of two words, the header; the records are asked only after it is
    // answered.
    EXPECT_EQ(log(), QStringList{"3:7102:2"});
    EXPECT_FALSE(page->btnExportExcel->isEnabled());
    // The hint stays hidden on a model without the dark display.
    EXPECT_FALSE(page->txtFailClick->isVisibleTo(page->TabLogWF));
    answerLog();
    // Each line is the three-digit position, the date to the minute and the message, with the
    // newest record, records[3], first.
    EXPECT_EQ(lines(page->ListBoxWF),
              (QStringList{QStringLiteral("001  05/03/2024 14:27      Alta Temperatura"),
                           QStringLiteral("002  05/03/2024 10:00      Manutenção Periódica Vencida"),
                           QStringLiteral("003  04/03/2024 09:05      Parada de Emergência"),
                           QStringLiteral("004  04/03/2024 08:00      Bateria Descarregada")}));
    // Faults and warnings alternate, following records.
    const QRgb expected[] = {TLogPage::kFaultColor, TLogPage::kWarnColor, TLogPage::kFaultColor, TLogPage::kWarnColor};
    for (int row = 0; row < 4; ++row) {
        EXPECT_EQ(colour(page->ListBoxWF, row), expected[row]) << row;
        // The tag role holds the line's position in the list.
        EXPECT_EQ(page->ListBoxWF->item(row)->data(TLogPage::kTagRole).toInt(), row);
    }
    for (QPushButton *b : {page->btnExportExcel, page->btnExportPDF})
        EXPECT_TRUE(b->isEnabled());
    // The event page's button stays off; only the fault pass completed.
    EXPECT_FALSE(page->btnEvExcel->isEnabled());

    // A second opening starts again from the header with an empty list.
    fake->clearLog();
    screen->OpenEntry(QStringLiteral("wf"));
    // Reopening empties the list and turns the export off before any answer arrives.
    EXPECT_EQ(page->ListBoxWF->count(), 0);
    EXPECT_FALSE(page->btnExportPDF->isEnabled());
    EXPECT_EQ(log(), QStringList{"3:7102:2"});
}

TEST_F(LogPages, AnInterruptedPassKeepsItsLinesAndTheButtonsOff)
{
    screen->OpenEntry(QStringLiteral("eventos"));
    EXPECT_EQ(screen->tabParam->currentWidget(), page->tabLogEvent);
    // Reading newest first, records[3] and records[2] are answered; the read at 8001 (records[1])
    // is then refused, which ends the pass with two lines.
    answerLog(8001);
    EXPECT_EQ(lines(page->ListBoxEvent),
              (QStringList{QStringLiteral("001  05/03/2024 14:27      Hora / data alterado(Remoto)"),
                           QStringLiteral("002  05/03/2024 10:00      Reservado")}));
    // Event lines have their own colour, not the fault or warning one.
    EXPECT_EQ(colour(page->ListBoxEvent, 0), TLogPage::kEventColor);
    EXPECT_FALSE(page->btnEvExcel->isEnabled());
    EXPECT_FALSE(page->btnEvPdf->isEnabled());
    // Events have no snapshot.
    fake->clearLog();
    page->LogItemClick(page->ListBoxEvent->item(0));
    EXPECT_TRUE(log().isEmpty());
}

TEST_F(LogPages, TheHintShowsOnTheDarkDisplayOnly)
{
    useModel(mcTesselA, true);
    // The hint depends on blackModel(), so the model must report the dark display.
    ASSERT_TRUE(controller->blackModel());
    screen->OpenEntry(QStringLiteral("wf"));
    EXPECT_TRUE(page->txtFailClick->isVisibleTo(page->TabLogWF));
    EXPECT_EQ(page->txtFailClick->text(), QStringLiteral("Clique na falha para obter mais detalhes"));
}

TEST_F(LogPages, OnlyAFaultLineOpensItsSnapshot)
{
    // isVisible checks on the panel need the screen shown.
    screen->show();
    screen->OpenEntry(QStringLiteral("wf"));
    answerLog();
    fake->clearLog();
    // Yellow lines do nothing.
    page->LogItemClick(page->ListBoxWF->item(1));
    EXPECT_TRUE(log().isEmpty());
    EXPECT_FALSE(page->recDetail->isVisible());

    // The third line (a fault) by a real click.
    TRegisterValues words(20, 0);
    // The words the fake returns for the snapshot read. words[1] = 125 shows as *** with a full
    // bar. engineText[2] shows words[3], and engineText[3] shows words[2] in hundredths (1205 as
    // 12,05). electricalText[i] shows words[i + 4] in tenths (3806 as 380,6), with a decimal
    // comma.
    words[0] = 1796;
    words[1] = 125;
    words[2] = 1205;
    words[3] = 64;
    words[4] = 3806;
    words[7] = 2198;
    words[10] = 1496;
    words[13] = 600;
    QListWidget *list = page->ListBoxWF;
    // A real mouse click at the third line's centre, not a direct call.
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualItemRect(list->item(2)).center());
    EXPECT_EQ(log(), QStringList{"3:18002:20"});
    // The panel's caption copies the line before the snapshot arrives.
    EXPECT_EQ(page->lblFailMessage->text(), list->item(2)->text());
    answerLog(-1, words);
    ASSERT_TRUE(page->recDetail->isVisible());
    EXPECT_EQ(page->engineText[0]->text(), QStringLiteral("1796"));
    EXPECT_EQ(page->engineText[1]->text(), QStringLiteral("***"));
    EXPECT_EQ(page->engineBar[1]->Value(), page->engineBar[1]->Max()); // a full bar
    EXPECT_EQ(page->engineText[2]->text(), QStringLiteral("64"));
    EXPECT_EQ(page->engineText[3]->text(), QStringLiteral("12,05"));
    EXPECT_EQ(page->electricalText[0]->text(), QStringLiteral("380,6"));
    EXPECT_EQ(page->electricalText[3]->text(), QStringLiteral("219,8"));
    EXPECT_EQ(page->electricalText[6]->text(), QStringLiteral("149,6"));
    EXPECT_EQ(page->electricalText[9]->text(), QStringLiteral("60,0"));
    EXPECT_EQ(page->electricalHeading->text(), QStringLiteral("Gerador"));
    EXPECT_EQ(page->engineHeading->text(), QStringLiteral("Motor"));
    // xlRect, the compact panel, stays hidden for this model.
    EXPECT_FALSE(page->xlRect->isVisible());

    // Button13 closes the panel.
    QTest::mouseClick(page->Button13, Qt::LeftButton);
    EXPECT_FALSE(page->recDetail->isVisible());

    // The return to the disconnected state closes it too.
    page->LogItemClick(list->item(0));
    answerLog(-1, words);
    ASSERT_TRUE(page->recDetail->isVisible());
    // Dropping back to the disconnected state hides an open panel.
    link->ResetToDisconnected();
    EXPECT_FALSE(page->recDetail->isVisible());
}

TEST_F(LogPages, TheSnapshotPanelFollowsTheModel)
{
    screen->show();
    screen->OpenEntry(QStringLiteral("wf"));
    answerLog();
    TRegisterValues words(20, 0);
    words[4] = 2205;
    words[10] = 52;
    words[13] = 599;
    // Per model: whether the compact panel shows, and whether the electrical and engine panels
    // show; a hidden panel also leaves its heading empty.
    const struct {
        quint16 model;
        bool compact, electrical, engine;
    } cases[] = {
        {mcTesselD, true, true, true},
        {mcCorvelF, false, false, true},
        {mcTesselC, false, true, false},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.model);
        useModel(c.model);
        // Marks the electrical labels, so a model that fills only the compact panel leaves "-" in
        // them.
        for (QLabel *l : page->electricalText)
            l->setText(QStringLiteral("-"));
        page->LogItemClick(page->ListBoxWF->item(0));
        answerLog(-1, words);
        ASSERT_TRUE(page->recDetail->isVisible());
        EXPECT_EQ(page->xlRect->isVisible(), c.compact);
        EXPECT_EQ(page->Rectangle40->isVisible(), c.electrical);
        EXPECT_EQ(page->Rectangle41->isVisible(), c.engine);
        EXPECT_EQ(page->electricalHeading->text().isEmpty(), !c.electrical);
        EXPECT_EQ(page->engineHeading->text().isEmpty(), !c.engine);
        if (c.compact) {
            // The compact labels take words[4], words[13] and words[10]: 2205 as 220,5, 599 as
            // 59,9 and 52 as 5,2.
            EXPECT_EQ(page->compactText[0]->text(), QStringLiteral("220,5"));
            EXPECT_EQ(page->compactText[1]->text(), QStringLiteral("59,9"));
            EXPECT_EQ(page->compactText[2]->text(), QStringLiteral("5,2"));
            EXPECT_EQ(page->electricalText[0]->text(), QStringLiteral("-")); // left as it was
        } else {
            EXPECT_EQ(page->electricalText[0]->text(), QStringLiteral("220,5"));
        }
        // Closes the panel before the next model opens it again.
        page->Button13Click();
    }
}

// ---- end to end against the simulated controller ----------------------------

namespace {

// Runs the whole main window against a simulator process that records every request it receives.
// Settings go to a temporary directory, and the port list holds only the simulator's port.
class LogsWithController : public ::testing::Test {
protected:
    void SetUp() override
    {
        EnsureGuiApp();
        ASSERT_TRUE(sim.start(sim.recordOption()));
        qputenv("XDG_CONFIG_HOME", config.path().toLocal8Bit());
        qputenv("TESSEL_SERIAL_PORTS", sim.port().toLocal8Bit());
    }
    void TearDown() override
    {
        window.reset();
        qunsetenv("TESSEL_SERIAL_PORTS");
    }
    // Opens the main window and waits until the controller is found and the simulator has logged a
    // request at 5080. It then goes to the parameter tab and waits until the fault entry is
    // enabled, allowing 30 seconds for each wait.
    TTesselSuite &openAndRead()
    {
        window = std::make_unique<TTesselSuite>();
        window->show();
        TTesselSuite &w = *window;
        EXPECT_TRUE(WaitUntil([&] { return w.link().orvaneFound; }, 30000));
        EXPECT_TRUE(WaitUntil([&] { return sim.recorded().join(u'\n').contains(QStringLiteral("\"start\":5080")); }, 30000));
        Pump(50);
        QTest::mouseClick(w.LayDown, Qt::LeftButton);
        EXPECT_TRUE(WaitUntil([&] { return w.tabMain->currentWidget() == w.TabPar; }, 30000));
        // The log entries belong to the controller whose parameters are on screen.
        EXPECT_TRUE(WaitUntil([&] { return !w.parameters->entry(QStringLiteral("wf"))->isDisabled(); }, 30000));
        return w;
    }

    QTemporaryDir config;
    SimProcess sim;
    std::unique_ptr<TTesselSuite> window;
};

} // namespace

TEST_F(LogsWithController, ReadsBothLogsAndAFaultSnapshot)
{
    TTesselSuite &w = openAndRead();
    TLogPage *page = TLogPage::of(*w.parameters);
    ASSERT_NE(page, nullptr);

    w.parameters->OpenEntry(QStringLiteral("wf"));
    QListWidget *faults = page->ListBoxWF;
    // The export button turns on only when the pass has completed; on failure the message shows
    // how many lines arrived.
    ASSERT_TRUE(WaitUntil([&] { return page->btnExportExcel->isEnabled(); }, 30000)) << faults->count();
    ASSERT_EQ(faults->count(), 6);
    // Expected messages go through Traduzir, so the checks hold in whatever language is current.
    const auto T = [](const char *pt) { return Traduzir(QString::fromUtf8(pt)); };
    EXPECT_EQ(faults->item(0)->text(), QStringLiteral("001  14/01/2024 22:10      ") + T("Manutenção Periódica Vencida"));
    EXPECT_EQ(faults->item(5)->text(), QStringLiteral("006  03/11/2023 14:02      ") + T("Falha na Partida"));
    EXPECT_EQ(faults->item(0)->foreground().color().rgba(), TLogPage::kWarnColor);
    EXPECT_EQ(faults->item(1)->foreground().color().rgba(), TLogPage::kFaultColor);
    // The controller's own log holds the same six entries as the list.
    EXPECT_EQ(w.controller().logs->LogEntries.Count(), 6);

    // The emergency stop (second line) at that instant.
    page->LogItemClick(faults->item(1));
    ASSERT_TRUE(WaitUntil([&] { return page->recDetail->isVisible(); }, 30000));
    EXPECT_EQ(page->engineText[0]->text(), QStringLiteral("1796"));
    EXPECT_EQ(page->engineText[3]->text(), QStringLiteral("4,25"));
    EXPECT_EQ(page->electricalText[0]->text(), QStringLiteral("380,6"));
    EXPECT_TRUE(sim.recorded().join(u'\n').contains(QStringLiteral("\"start\":18001")));
    page->Button13Click();

    w.parameters->OpenEntry(QStringLiteral("eventos"));
    EXPECT_FALSE(w.controller().logs->warnFails);
    // Ten events; the enabled report button marks the pass as complete.
    ASSERT_TRUE(WaitUntil([&] { return page->btnEvPdf->isEnabled(); }, 30000)) << page->ListBoxEvent->count();
    ASSERT_EQ(page->ListBoxEvent->count(), 10);
    EXPECT_EQ(page->ListBoxEvent->item(0)->text(), QStringLiteral("001  13/01/2024 11:40      ") + T("Retorno da Rede"));
    EXPECT_EQ(page->ListBoxEvent->item(9)->text(), QStringLiteral("010  08/01/2024 10:15      ") + T("Controlador Parametrizado"));
    EXPECT_EQ(w.controller().logs->LogEntries.Count(), 10);
}
