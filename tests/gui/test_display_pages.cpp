// The display customization page, the clock sync and the hidden service
// page: on a fake link request by request, and end to end against a
// simulated controller.
#include "PageTestSupport.h"

#include "ControllerFixture.h"

#include "app/MainWindow.h"
#include "app/TextRegistry.h"
#include "display/DisplayPages.h"
#include "display/DisplayTexts.h"
#include "link/ControllerConnection.h"
#include "pages/Pages.h"
#include "pages/ParameterScreen.h"
#include "registers/Controller.h"
#include "registers/RegisterText.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QStackedWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QTreeWidget>

#include <gtest/gtest.h>

#include <memory>

namespace {

// Screen fixture that holds only the display pages. SetUp finds the customization page and the
// service page by type, so every test fails at once if either is not built.
class DisplayPages : public PageScreenFixture {
protected:
    // Hook of the base fixture; here the screen is given the display pages and nothing else.
    void registerPages(TParameterScreen &s, TController &c) override { RegisterDisplayPages(s, c); }
    void SetUp() override
    {
        PageScreenFixture::SetUp();
        // The window is sized, shown and exposed before any test runs, because clickEntry aims at
        // the on-screen rectangle of a tree item.
        screen->resize(1200, 800);
        custom = screen->findChild<TDisplayTextPage *>();
        fab = screen->findChild<TManufacturerPage *>();
        ASSERT_NE(custom, nullptr);
        ASSERT_NE(fab, nullptr);
        screen->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(screen.get()));
    }
    // Clicks the centre of the named tree entry inside the viewport, the way a user opens a page.
    // The modifiers let a test hold Ctrl, Alt and Shift for the hidden entry.
    void clickEntry(const QString &name, Qt::KeyboardModifiers mods = Qt::NoModifier)
    {
        QTreeWidget *tree = screen->TreeView1;
        const QRect r = tree->visualItemRect(screen->entry(name));
        QTest::mouseClick(tree->viewport(), Qt::LeftButton, mods, r.center());
    }

    TDisplayTextPage *custom = nullptr;
    TManufacturerPage *fab = nullptr;
};

TEST_F(DisplayPages, OpeningReadsBothLinesIntoFieldsAndDisplay)
{
    // Before any read the fields hold the factory lines, as much of them as
    // the controller keeps (the top one is a character longer).
    EXPECT_EQ(custom->Edit32->text(), display::DefaultTopLine().left(display::kLineLength));
    EXPECT_EQ(custom->txtLine2->text(), display::DefaultBottomLine());

    // The link is identified, then the log is cleared, so the log holds only the requests that
    // opening the page causes.
    identify();
    fake->clearLog();
    // Registers 3400..3415 hold the top line and 3416..3431 the bottom one. at() requires PackLine
    // to give at least 16 words, while value() fills any missing bottom word with 0.
    const TRegisterValues top = display::PackLine(QStringLiteral("Gerador Norte"));
    const TRegisterValues bottom = EncodeTextToRegisters(QStringLiteral("Plantao 24h"));
    for (int i = 0; i < 16; ++i) {
        regs[3400 + i] = top.at(i);
        regs[3416 + i] = bottom.value(i);
    }
    clickEntry(QStringLiteral("Custom"));
    EXPECT_EQ(screen->tabParam->currentWidget(), screen->staticPages.value(QStringLiteral("tabCustomImage")));
    // Until something is answered, only the first block read (function 3, 16 registers at 3400)
    // has gone out. The read of the bottom line follows once the first read is answered.
    EXPECT_EQ(log(), QStringList{QStringLiteral("3:3400:16")});
    answerAll();
    EXPECT_EQ(log(), (QStringList{QStringLiteral("3:3400:16"), QStringLiteral("3:3416:16")}));
    // The top field comes back padded to 32 characters, the 16 registers it was read from. The
    // bottom field keeps just the encoded text.
    EXPECT_EQ(custom->Edit32->text(), QStringLiteral("Gerador Norte").leftJustified(32));
    EXPECT_EQ(custom->Edit38->text(), QStringLiteral("Plantao 24h"));
    EXPECT_EQ(custom->txtLine1->text(), custom->Edit32->text());
    EXPECT_EQ(custom->txtLine2->text(), QStringLiteral("Plantao 24h"));
    // The clock line has the display's form.
    EXPECT_TRUE(QDateTime::fromString(custom->lblTimePersonalizar->text(), QStringLiteral("dd/MM/yy hh:mm:ss")).isValid())
        << custom->lblTimePersonalizar->text().toStdString();

    // Typing moves the simulated display at once.
    custom->Edit38->setFocus();
    // The whole text is selected first, so the typed keys replace it rather than being added to
    // it.
    custom->Edit38->selectAll();
    QTest::keyClicks(custom->Edit38, QStringLiteral("xyz"));
    EXPECT_EQ(custom->txtLine2->text(), QStringLiteral("xyz"));
}

TEST_F(DisplayPages, SendMessagesUnlocksThenWritesTheFieldsWithOrWithoutALink)
{
    // Each case gives the link state and the requests that one click on the send button must
    // produce. "6:12901:1=112" is a single-register write of 112, and "16:16000:32" is a
    // 32-register block write.
    struct Case {
        bool linked;
        QStringList requests;
    };
    // The unlinked case must come first, since identify in the linked case leaves the link up for
    // the rest of the test.
    const Case cases[] = {
        {false, {}},
        {true, {QStringLiteral("6:12901:1=112"), QStringLiteral("16:16000:32")}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.linked);
        if (c.linked)
            identify();
        fake->clearLog();
        custom->Edit32->setText(QStringLiteral("ABC"));
        custom->Edit38->setText(QStringLiteral("Linha 2"));
        QTest::mouseClick(custom->Button17, Qt::LeftButton);
        // The simulated display lines follow the fields whether or not a link exists.
        EXPECT_EQ(custom->txtLine1->text(), QStringLiteral("ABC"));
        EXPECT_EQ(custom->txtLine2->text(), QStringLiteral("Linha 2"));
        if (c.linked)
            ASSERT_TRUE(WaitUntil([&] { return fake->requests.size() == 2; }, 30000));
        else
            Pump(100);
        EXPECT_EQ(log(), c.requests);
        if (c.linked) {
            // The 32 block values are both lines packed together by PackLines.
            EXPECT_EQ(fake->requests.last().values,
                      display::PackLines(QStringLiteral("ABC"), QStringLiteral("Linha 2")));
        }
    }
}

TEST_F(DisplayPages, TreeRelWritesThePcClockAndLeavesThePage)
{
    identify();
    fake->clearLog();
    QWidget *before = screen->tabParam->currentWidget();
    // The clock is sampled before and after the click. The words sent must equal one of the two
    // samples, because the seconds may roll over while the click runs.
    const TRegisterValues early = display::ClockWords(QDateTime::currentDateTime());
    clickEntry(QStringLiteral("TreeRel"));
    const TRegisterValues late = display::ClockWords(QDateTime::currentDateTime());
    // Clicking this entry writes three clock words with function 16 at 12039 and sends nothing
    // else.
    ASSERT_EQ(log(), QStringList{QStringLiteral("16:12039:3")});
    const TRegisterValues sent = fake->requests.first().values;
    EXPECT_TRUE(sent == early || sent == late);
    // The click only writes the clock; the page on screen stays the one that was shown before.
    EXPECT_EQ(screen->tabParam->currentWidget(), before);
}

TEST_F(DisplayPages, ServicePageIsHiddenUntilAllThreeKeysAndWritesItsValues)
{
    identify();
    QTreeWidgetItem *entry = screen->entry(QStringLiteral("Fabricantes"));
    // Ctrl and Alt alone must not reveal the service entry; the third key, Shift, does.
    clickEntry(QStringLiteral("modulo"), Qt::ControlModifier | Qt::AltModifier);
    EXPECT_TRUE(entry->isHidden());
    // The parent entry is kept expanded around the three-key click, so the revealed child has a
    // visible row for clickEntry to hit.
    if (!screen->entry(QStringLiteral("modulo"))->isExpanded())
        screen->entry(QStringLiteral("modulo"))->setExpanded(true);
    clickEntry(QStringLiteral("modulo"), Qt::ControlModifier | Qt::AltModifier | Qt::ShiftModifier);
    EXPECT_FALSE(entry->isHidden());
    screen->entry(QStringLiteral("modulo"))->setExpanded(true);

    // 3600000 s of running time: 1000 hours, read from the controller when
    // the page opens; "Alterar" waits for them (a stale live copy says 0).
    regs[14001] = 0x0036;
    regs[14002] = 0xEE80;
    clickEntry(QStringLiteral("Fabricantes"));
    EXPECT_EQ(screen->tabParam->currentWidget(), screen->staticPages.value(QStringLiteral("tabFab")));
    // The hours button stays disabled until the read is answered, so it cannot write a count it
    // has not yet read.
    EXPECT_FALSE(fab->Button22->isEnabled());
    answerAll();
    EXPECT_TRUE(fab->Button22->isEnabled());
    EXPECT_EQ(fab->numHoras->value(), 1000);
    EXPECT_EQ(fab->NumberBox1->value(), 65535);

    fake->clearLog();
    fab->NumberBox1->setValue(4321);
    QTest::mouseClick(fab->Button16, Qt::LeftButton);
    fab->NumberBox2->setValue(77);
    QTest::mouseClick(fab->Button15, Qt::LeftButton);
    fab->numHoras->setValue(1200);
    QTest::mouseClick(fab->Button22, Qt::LeftButton);
    // Each button writes one register with function 6. The hours go out as 1200, the value of the
    // spin box, to one register, not as the two-word seconds count they were read from.
    EXPECT_EQ(log(), (QStringList{QStringLiteral("6:20000:1=4321"), QStringLiteral("6:37542:1=77"),
                                  QStringLiteral("6:37541:1=1200")}));

    // Without a link the buttons send nothing and nothing breaks.
    link->ModbusClient1()->close();
    fake->clearLog();
    for (QPushButton *b : {fab->Button16, fab->Button15, fab->Button22})
        QTest::mouseClick(b, Qt::LeftButton);
    EXPECT_TRUE(fake->requests.isEmpty());
}

// ---- end to end ---------------------------------------------------------------------

class DisplayWindow : public ::testing::Test {
protected:
    // The simulator runs as a separate process with recording on. The configuration folder and the
    // serial port are set in the environment before the main window is built.
    void SetUp() override
    {
        EnsureGuiApp();
        ASSERT_TRUE(sim.start(sim.recordOption())) << sim.error().toStdString();
        qputenv("XDG_CONFIG_HOME", config.path().toLocal8Bit());
        qputenv("TESSEL_SERIAL_PORTS", sim.port().toLocal8Bit());
        window = std::make_unique<TTesselSuite>();
        window->show();
        // The window must find the controller, and the simulator must have recorded a request that
        // starts at 5080, before the page is fetched. A further 50 ms lets pending events settle.
        ASSERT_TRUE(WaitUntil([&] { return window->link().orvaneFound; }, 30000));
        ASSERT_TRUE(WaitUntil([&] { return recordedText().contains(QStringLiteral("\"start\":5080")); }, 30000));
        Pump(50);
        custom = window->parameters->findChild<TDisplayTextPage *>();
        ASSERT_NE(custom, nullptr);
    }
    void TearDown() override
    {
        // The window is destroyed first, then deferred deletions are flushed, so objects released
        // with deleteLater are gone before the next test.
        window.reset();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        qunsetenv("TESSEL_SERIAL_PORTS");
    }
    QString recordedText() const { return sim.recorded().join(u'\n'); }
    // Writes to the display registers, as "f:start=v,v,...".
    QStringList writes() const
    {
        QStringList out;
        for (const QString &line : sim.recorded()) {
            const QJsonObject o = QJsonDocument::fromJson(line.toUtf8()).object();
            const int f = o.value(QStringLiteral("f")).toInt();
            const int start = o.value(QStringLiteral("start")).toInt();
            if ((f != 6 && f != 16) || (start != 12901 && start != 16000))
                continue;
            QStringList values;
            for (const QJsonValue v : o.value(QStringLiteral("values")).toArray())
                values << QString::number(v.toInt());
            out << QStringLiteral("%1:%2=%3").arg(f).arg(start).arg(values.join(u','));
        }
        return out;
    }

    SimProcess sim;
    QTemporaryDir config;
    std::unique_ptr<TTesselSuite> window;
    TDisplayTextPage *custom = nullptr;
};

TEST_F(DisplayWindow, ReadsTheFactoryLinesAndSendsNewOnes)
{
    // Both fields are cleared first, so the wait below cannot pass on text left from an earlier
    // read.
    custom->Edit32->clear();
    custom->Edit38->clear();
    window->parameters->OpenEntry(QStringLiteral("Custom"));
    // The simulator's factory lines, as 32 characters each.
    const QString top = display::DefaultTopLine().left(32);
    // The factory top line is cut to 32 characters and the bottom one is padded to 32.
    const QString bottom = display::DefaultBottomLine().leftJustified(32);
    // The wait is on the bottom field, which the second read fills, so the top field is already in
    // by then.
    ASSERT_TRUE(WaitUntil([&] { return custom->Edit38->text() == bottom; }, 30000))
        << custom->Edit38->text().toStdString();
    EXPECT_EQ(custom->Edit32->text(), top);
    EXPECT_EQ(custom->txtLine1->text(), top);

    custom->Edit32->setText(QStringLiteral("ABC"));
    custom->Edit38->setText(QStringLiteral("Linha 2"));
    QTest::mouseClick(custom->Button17, Qt::LeftButton);
    // writes() parses the whole recording on each poll, and only the two display writes may
    // appear.
    ASSERT_TRUE(WaitUntil([&] { return writes().size() == 2; }, 30000));
    QStringList packed;
    for (quint16 v : display::PackLines(QStringLiteral("ABC"), QStringLiteral("Linha 2")))
        packed << QString::number(v);
    EXPECT_EQ(writes(), (QStringList{QStringLiteral("6:12901=112"), QStringLiteral("16:16000=") + packed.join(u',')}));

    // Read back, the controller now has the new lines.
    custom->Edit32->clear();
    window->parameters->OpenEntry(QStringLiteral("Custom"));
    ASSERT_TRUE(WaitUntil([&] { return custom->Edit32->text() == QStringLiteral("ABC").leftJustified(32); }, 30000))
        << custom->Edit32->text().toStdString();
}

} // namespace
