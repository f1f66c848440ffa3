// The event list page: captions from the event texts, the boxes following
// the four mask words of the parameter store bit for bit, the select-all
// toggles and buttons, the language pass, and the chosen events reaching the
// simulated controller with the ordinary parameter sending.
#include "GuiTestSupport.h"

#include "ControllerFixture.h"

#include "app/MainWindow.h"
#include "app/ShellWidgets.h"
#include "app/TextRegistry.h"
#include "i18n/Translation.h"
#include "link/ControllerConnection.h"
#include "logs/NotificationPage.h"
#include "pages/ParameterScreen.h"
#include "widgets/ElidedCheckBox.h"

#include <QCheckBox>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLabel>
#include <QPushButton>
#include <QRegularExpression>
#include <QStackedWidget>
#include <QTemporaryDir>
#include <QTest>

#include <cstdio>
#include <memory>

namespace {

// Fixture: each test gets a parameter screen with the event list page registered on it, after the
// fixture's identify() call, with Portuguese as the current language. The tests seed the
// controller's store through mask() and then read the boxes back, or click the boxes and read the
// store.
class NotificationPage : public ControllerFixture {
protected:
    void SetUp() override
    {
        EnsureGuiApp();
        ControllerFixture::SetUp();
        // Captions are compared with Portuguese texts, so the language is set before the screen
        // and its captions are built.
        SetCurrentLanguage(lgPortuguese);
        identify();
        screen = std::make_unique<TParameterScreen>(*controller, texts);
        RegisterNotificationPage(*screen, *controller);
        page = TNotificationPage::of(*screen);
        ASSERT_NE(page, nullptr);
    }
    void TearDown() override
    {
        // The screen goes first, while the controller it was built from still exists; the language
        // is then reset so the next test starts in Portuguese.
        screen.reset();
        SetCurrentLanguage(lgPortuguese);
        ControllerFixture::TearDown();
    }
    QCheckBox *box(const char *name) const
    {
        // Looks the box up by object name inside the page's tab; a missing name gives null, which
        // the tests assert against before use.
        return page->tabEventos->findChild<QCheckBox *>(QLatin1String(name));
    }
    // The checked boxes of a column as a bit mask.
    quint16 shown(int column) const
    {
        // Row b of the column becomes bit b of the mask. For example, only rows 0 and 15 checked
        // gives 0x0001 | 0x8000 = 0x8001.
        quint16 m = 0;
        for (int b = 0; b < 16; ++b)
            if (page->boxes[size_t(column)][size_t(b)]->isChecked())
                m |= quint16(1u << b);
        return m;
    }
    // Column 0..3 maps to store index 130..133. It returns a reference, so tests both seed and
    // read the mask word through it.
    quint16 &mask(int column) { return controller->Parametro[size_t(130 + column)]; }

    TTextRegistry texts;
    std::unique_ptr<TParameterScreen> screen;
    TNotificationPage *page = nullptr;
};

} // namespace

TEST_F(NotificationPage, BoxesAreNamedAndCaptionedByEventCode)
{
    // The event code of a box is column * 16 + bit. For example, Evc1 is 2 * 16 + 1 = 33, and
    // Evd15 is the last of the 64 codes, 63.
    const struct {
        const char *name;
        int column, bit;
        const char *caption;
    } cases[] = {
        {"eva0", 0, 0, "Erro no registro"},
        {"Eva14", 0, 14, "Modo alterado para AUTO"},
        {"Eva15", 0, 15, "Reservado"},
        {"Evb0", 1, 0, "CGR desligada(Remoto)"},
        {"Evc1", 2, 1, "Reservado"}, // code 33
        {"Evd2", 3, 2, "IP Alterado"},
        {"Evd3", 3, 3, "Reservado"}, // the unknown-event text
        {"Evd15", 3, 15, "Reservado"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        QCheckBox *b = box(c.name);
        ASSERT_NE(b, nullptr);
        // The box found by name must be the very pointer held in boxes[column][bit], so name
        // lookup and the array agree.
        EXPECT_EQ(b, page->boxes[size_t(c.column)][size_t(c.bit)]);
        // The "tag" property holds only the bit within the column, 0..15, not the whole event
        // code.
        EXPECT_EQ(b->property("tag").toInt(), c.bit);
        EXPECT_EQ(b->text(), QString::fromUtf8(c.caption));
    }
    // Counts the boxes captioned "Reservado" across all 64, so any other caption falling back to
    // the reserved text changes the total.
    int reserved = 0;
    for (const auto &column : page->boxes)
        for (QCheckBox *b : column)
            reserved += b->text() == QStringLiteral("Reservado");
    EXPECT_EQ(reserved, 2 + 13);

    // The language pass renews them.
    SetCurrentLanguage(lgEnglish);
    // applyAll re-runs the registered captions in the current language; both the unknown-event
    // text and the known events follow.
    texts.applyAll();
    EXPECT_EQ(box("Evd3")->text(), QStringLiteral("Reserved"));
    EXPECT_EQ(box("Evd2")->text(), Traduzir(QStringLiteral("IP Alterado")));
    // Comparing with Traduzir and also ruling out the Portuguese text shows that a translation
    // exists and was applied.
    EXPECT_NE(box("Evd2")->text(), QStringLiteral("IP Alterado"));
}

TEST_F(NotificationPage, OpeningShowsTheStoreWithoutChangingIt)
{
    // The seeds cover all clear, both end bits, an alternating pattern and all set, so every bit
    // position is seen both checked and clear.
    mask(0) = 0x0000;
    mask(1) = 0x8001;
    mask(2) = 0x5A5A;
    mask(3) = 0xFFFF;
    // Opening the entry switches tabParam to the event tab and loads every box from the four mask
    // words.
    screen->OpenEntry(QStringLiteral("treeNotif"));
    EXPECT_EQ(screen->tabParam->currentWidget(), page->tabEventos);
    EXPECT_TRUE(box("Evb0")->isChecked());
    EXPECT_TRUE(box("Evb15")->isChecked());
    const quint16 expected[] = {0x0000, 0x8001, 0x5A5A, 0xFFFF};
    for (int c = 0; c < 4; ++c) {
        EXPECT_EQ(shown(c), expected[c]) << c;
        // The store is unchanged after opening, so loading the boxes writes nothing back.
        EXPECT_EQ(mask(c), expected[c]) << c;
        // The register label is 5000 plus the store index, e.g. 5130 for column 0 at index 130.
        EXPECT_EQ(page->registerText[size_t(c)]->text(), QString::number(5130 + c));
        // The value is shown in decimal, so 0x8001 appears as 32769 and 0x5A5A as 23130.
        EXPECT_EQ(page->valueText[size_t(c)]->text(), QString::number(expected[c]));
    }
    EXPECT_EQ(page->valueText[1]->text(), QStringLiteral("32769"));
}

TEST_F(NotificationPage, NothingReadShowsEveryBoxUnchecked)
{
    // No values are seeded, so every mask word is zero: all boxes clear and every value text "0".
    screen->OpenEntry(QStringLiteral("treeNotif"));
    for (int c = 0; c < 4; ++c) {
        EXPECT_EQ(shown(c), 0) << c;
        EXPECT_EQ(page->valueText[size_t(c)]->text(), QStringLiteral("0"));
    }
}

TEST_F(NotificationPage, ABoxChangesExactlyItsOwnBit)
{
    // Each case seeds its column with `before`, clicks one box, and expects `after`. For example,
    // clicking Evb15 on 0xC001 clears bit 15 and leaves 0x4001.
    const struct {
        const char *name;
        int column;
        quint16 before, after;
    } cases[] = {
        {"Evb15", 1, 0xC001, 0x4001}, // bit 14 stays
        {"Evc15", 2, 0xC000, 0x4000},
        {"Evd15", 3, 0xFFFF, 0x7FFF},
        {"eva0", 0, 0x0001, 0x0000},
        {"Evd3", 3, 0x0000, 0x0008}, // checking sets it
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        for (int k = 0; k < 4; ++k)
            mask(k) = k == c.column ? c.before : 0x1234;
        // Re-opening reloads the boxes from the freshly seeded store, so one case's click does not
        // carry into the next.
        screen->OpenEntry(QStringLiteral("treeNotif"));
        box(c.name)->click();
        for (int k = 0; k < 4; ++k)
            EXPECT_EQ(mask(k), k == c.column ? c.after : 0x1234) << k;
        EXPECT_EQ(page->valueText[size_t(c.column)]->text(), QString::number(c.after));
    }
}

TEST_F(NotificationPage, TheSelectAllButtonFollowsItsToggle)
{
    screen->OpenEntry(QStringLiteral("treeNotif"));
    // Every toggle starts checked, its button offering to select all.
    for (int c = 0; c < 4; ++c) {
        EXPECT_TRUE(page->selectAll[size_t(c)]->isChecked());
        EXPECT_EQ(page->selectButton[size_t(c)]->text(), Traduzir(QStringLiteral("Marcar todos")));
    }
    EXPECT_EQ(page->selectButton[2]->objectName(), QStringLiteral("btnEVC"));
    // The toggle's name counts from 1, one higher than its column index of 2.
    EXPECT_EQ(page->selectAll[2]->objectName(), QStringLiteral("CheckBox3"));

    // Set after the page was opened, so column 1 only shows 0x0102 if the button's action redraws
    // every column from the store.
    mask(1) = 0x0102;
    // With its toggle checked, the button sets all 16 bits of its own column only.
    QTest::mouseClick(page->selectButton[2], Qt::LeftButton);
    EXPECT_EQ(mask(2), 65535);
    EXPECT_EQ(shown(2), 0xFFFF);
    EXPECT_EQ(page->valueText[2]->text(), QStringLiteral("65535"));
    EXPECT_EQ(shown(1), 0x0102); // the refresh shows the other columns as stored
    EXPECT_EQ(mask(1), 0x0102);

    page->selectAll[2]->setChecked(false);
    EXPECT_EQ(page->selectButton[2]->text(), Traduzir(QStringLiteral("Desmarcar todos")));
    QTest::mouseClick(page->selectButton[2], Qt::LeftButton);
    EXPECT_EQ(mask(2), 0);
    EXPECT_EQ(shown(2), 0);
    EXPECT_EQ(mask(1), 0x0102);

    // The language pass leaves every toggle checked again, in the new language.
    SetCurrentLanguage(lgEnglish);
    // The language pass re-checks every toggle, so both column 2, which was unchecked, and column
    // 0 read "Select All".
    texts.applyAll();
    EXPECT_TRUE(page->selectAll[2]->isChecked());
    EXPECT_EQ(page->selectButton[2]->text(), QStringLiteral("Select All"));
    EXPECT_EQ(page->selectButton[0]->text(), QStringLiteral("Select All"));
}

TEST_F(NotificationPage, TheTitleAndNoteAreTranslated)
{
    SetCurrentLanguage(lgEnglish);
    texts.applyAll();
    // Both the note and the page title are registered texts, so applyAll renews them along with
    // the captions.
    EXPECT_EQ(page->evWarn->text(),
              QStringLiteral("Only the selected items will be sent to the Supervisory System, SNMP Traps and Event Log."));
    EXPECT_EQ(page->tabEventos->findChild<QLabel *>(QStringLiteral("pageTitle"))->text(), QStringLiteral("Event List"));
}

// ---- end to end against the simulated controller ----------------------------

namespace {

// The values of the last write of `count` registers at `start` the
// controller received; empty when there was none.
QList<int> LastWrite(const SimProcess &sim, int start)
{
    // Each recorded line is parsed as JSON. Only function 16 writes at `start` are kept, and a
    // later match replaces an earlier one. A line that fails to parse gives an empty object whose
    // "f" reads 0, so it is skipped.
    QList<int> values;
    for (const QString &line : sim.recorded()) {
        const QJsonObject o = QJsonDocument::fromJson(line.toUtf8()).object();
        if (o.value(QStringLiteral("f")).toInt() != 16 || o.value(QStringLiteral("start")).toInt() != start)
            continue;
        values.clear();
        for (const QJsonValue &v : o.value(QStringLiteral("values")).toArray())
            values << v.toInt();
    }
    return values;
}

// Fixture: starts the simulated controller with recording on, sends configuration to a temporary
// directory, and points the serial port list at the simulator.
class NotificationsWithController : public ::testing::Test {
protected:
    void SetUp() override
    {
        EnsureGuiApp();
        ASSERT_TRUE(sim.start(sim.recordOption()));
        // XDG_CONFIG_HOME makes configuration read or written by the window land in the temporary
        // directory, which is removed with the fixture.
        qputenv("XDG_CONFIG_HOME", config.path().toLocal8Bit());
        qputenv("TESSEL_SERIAL_PORTS", sim.port().toLocal8Bit());
    }
    void TearDown() override
    {
        // The window goes before the port variable is removed, so it never runs without it.
        window.reset();
        qunsetenv("TESSEL_SERIAL_PORTS");
    }

    QTemporaryDir config;
    SimProcess sim;
    std::unique_ptr<TTesselSuite> window;
};

} // namespace

TEST_F(NotificationsWithController, TheChosenEventsAreSentWithTheParameters)
{
    window = std::make_unique<TTesselSuite>();
    window->show();
    TTesselSuite &w = *window;
    // Waits up to 30 s for the link to report its flag; the next wait needs a recorded request
    // with start 5080 before the test goes on.
    ASSERT_TRUE(WaitUntil([&] { return w.link().orvaneFound; }, 30000));
    ASSERT_TRUE(WaitUntil([&] { return sim.recorded().join(u'\n').contains(QStringLiteral("\"start\":5080")); }, 30000));
    // Lets events still queued after that request settle before the tab is changed.
    Pump(50);
    // Clicking LayDown must bring the parameter tab to the front before the page can be reached.
    QTest::mouseClick(w.LayDown, Qt::LeftButton);
    ASSERT_TRUE(WaitUntil([&] { return w.tabMain->currentWidget() == w.TabPar; }, 30000));

    TNotificationPage *page = TNotificationPage::of(*w.parameters);
    ASSERT_NE(page, nullptr);
    w.parameters->OpenEntry(QStringLiteral("treeNotif"));
    ASSERT_EQ(w.parameters->tabParam->currentWidget(), page->tabEventos);
    // The simulated controller reports all but the reserved codes.
    const auto box = [&](int c, int b) { return page->boxes[size_t(c)][size_t(b)]; };
    EXPECT_FALSE(box(0, 15)->isChecked());
    EXPECT_TRUE(box(0, 14)->isChecked());
    EXPECT_FALSE(box(2, 1)->isChecked());
    EXPECT_TRUE(box(3, 2)->isChecked());
    EXPECT_FALSE(box(3, 3)->isChecked());
    // Column D reads 7, i.e. bits 0..2 set, which agrees with box (3, 3) being clear.
    EXPECT_EQ(page->valueText[3]->text(), QStringLiteral("7"));
    // Nothing has been edited yet, so sending is disabled.
    EXPECT_FALSE(w.laySend->isEnabled());

    // Deselect event 0, then the whole of column D.
    box(0, 0)->click();
    page->selectAll[3]->setChecked(false);
    QTest::mouseClick(page->selectButton[3], Qt::LeftButton);
    ASSERT_TRUE(WaitUntil([&] { return w.laySend->isEnabled(); }, 30000));
    QTest::mouseClick(w.laySend, Qt::LeftButton);
    // Sending asks for confirmation on the window's surface, and the write happens only once it is
    // given.
    ASSERT_TRUE(ConfirmChanges(w.surface()));
    // A write of 35 registers at 5105 covers store indices 105..139, so the mask words at 130..133
    // sit at offsets 25..28.
    ASSERT_TRUE(WaitUntil([&] { return LastWrite(sim, 5105).size() == 35; }, 30000));
    const QList<int> block = LastWrite(sim, 5105);
    // The expected words are: A 0x7FFE; B all set; C 0xFFFD, with bit 1 clear as read; D cleared
    // to 0.
    EXPECT_EQ(block.mid(130 - 105, 4), (QList<int>{0x7FFE, 0xFFFF, 0xFFFD, 0x0000}));
    // After the write completes, sending is disabled again.
    ASSERT_TRUE(WaitUntil([&] { return !w.laySend->isEnabled(); }, 30000));
}

// The page as it sits in the window (the parameter area at its design size):
// in each language every caption is shown whole or shortened with the whole
// text as its tooltip, never cut; no register number is on screen.
TEST_F(NotificationPage, CaptionsFitInEveryLanguageAndNoRegisterNumbersShow)
{
    // The parameter area at its design size, so elision and placement are measured as in the
    // window.
    screen->resize(1101, 631);
    screen->show();
    screen->OpenEntry(QStringLiteral("treeNotif"));
    for (int language : {lgPortuguese, lgEnglish, lgSpanish}) {
        SCOPED_TRACE(language);
        SetCurrentLanguage(language);
        texts.applyAll();
        QCoreApplication::processEvents();
        int shortened = 0;
        for (int c = 0; c < 4; ++c) {
            for (int b = 0; b < 16; ++b) {
                // The static_cast relies on every event box being a TElidedCheckBox.
                auto *box = static_cast<TElidedCheckBox *>(page->boxes[size_t(c)][size_t(b)]);
                const QString shownText = box->shownText();
                // The box's rectangle, mapped into the tab, must lie wholly inside it.
                EXPECT_TRUE(page->tabEventos->rect().contains(QRect(box->mapTo(page->tabEventos, QPoint()), box->size())))
                    << box->objectName().toStdString();
                if (shownText == box->text())
                    continue;
                ++shortened;
                // A shortened caption ends with the ellipsis character U+2026 rather than being
                // clipped.
                EXPECT_TRUE(shownText.endsWith(QChar(0x2026))) << shownText.toStdString();
                // The repaint is synchronous, so the paint has run before the tooltip is read.
                box->repaint(); // the tooltip follows the caption in use
                EXPECT_EQ(box->toolTip(), box->text());
            }
        }
        std::printf("language %d: %d of 64 captions shortened\n", language, shortened);
        // Any visible label whose whole text is digits fails, which would catch a register number
        // such as 5130.
        for (QLabel *l : page->tabEventos->findChildren<QLabel *>()) {
            if (l->isVisibleTo(page->tabEventos))
                EXPECT_FALSE(QRegularExpression(QStringLiteral("^\\d+$")).match(l->text()).hasMatch())
                    << l->text().toStdString();
        }
    }
}
