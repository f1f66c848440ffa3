// The parameter widgets the pages stack: value texts by display kind, the
// typed entry that replaces a clicked value text, and the guards against
// accidental changes. Input goes through QTest as a user's would.
#include "GuiTestSupport.h"

#include "widgets/CheckBoxFrame.h"
#include "widgets/DropBox.h"
#include "widgets/NeoSlider.h"
#include "widgets/NeoSliderRange.h"
#include "widgets/RadioBtn.h"
#include "widgets/Slider.h"
#include "widgets/SliderExt.h"
#include "widgets/SliderRange.h"
#include "widgets/Spacer.h"
#include "widgets/ValueEdit.h"
#include "widgets/WeekDays.h"

#include <QAbstractItemView>
#include <QCheckBox>
#include <QLineEdit>
#include <QLocale>
#include <QRadioButton>
#include <QTest>
#include <QVBoxLayout>
#include <QWheelEvent>

#include <gtest/gtest.h>

#include <memory>

namespace {

// A page stand-in: the widgets stacked in a shown window, as the pages do,
// under a known locale (decimal comma unless a test picks another).
class ParamWidgetTest : public ::testing::Test {
protected:
    // Runs before each test: the default locale is saved before it is replaced so TearDown can
    // restore it, because QLocale::setDefault changes every QLocale built afterwards in the
    // process, including the ones the widgets and dec() create.
    void SetUp() override
    {
        EnsureGuiApp();
        savedLocale = QLocale();
        // Brazilian Portuguese writes decimals with a comma, so under this default dec("12.5 A")
        // yields "12,5 A"; TypedDecimalTest overrides it per parameter.
        QLocale::setDefault(QLocale(QLocale::Portuguese, QLocale::Brazil));
        page = std::make_unique<QWidget>();
        page->resize(420, 600);
        column = new QVBoxLayout(page.get());
        // The line edit exists only to take focus away from an open value field; it sits first in
        // the column, and the stretch added next stays last.
        other = new QLineEdit(page.get());
        column->addWidget(other);
        column->addStretch(1);
    }

    // Widgets built by add() are children of the page, so resetting the pointer deletes every one
    // still alive. Tests that delete a widget themselves are fine because Qt removes a deleted
    // child from its parent's list.
    void TearDown() override
    {
        page.reset();
        QLocale::setDefault(savedLocale);
    }

    // Builds W with the page as parent and inserts it at count() - 1, just before the trailing
    // stretch, so widgets stack in the order they were added. With only the line edit and the
    // stretch, count() is 2 and the first widget lands at index 1.
    template <class W>
    W *add()
    {
        auto *w = new W(page.get());
        column->insertWidget(column->count() - 1, w);
        return w;
    }

    // Shows the page, or lays out again what was added to a page on screen.
    void showPage()
    {
        // Children created after a parent is shown stay hidden until shown themselves. Only direct
        // children are shown, so the inner parts each widget keeps hidden, such as its value
        // field, stay hidden.
        for (QWidget *w : page->findChildren<QWidget *>(Qt::FindDirectChildrenOnly))
            w->show();
        page->show();
        // Mouse clicks and focus need a mapped window, so the helper waits until the page is
        // exposed.
        ASSERT_TRUE(QTest::qWaitForWindowExposed(page.get()));
        // The layout is activated and pending events are handled so added widgets have their real
        // geometry before a click aims at rect().center().
        column->activate();
        QCoreApplication::processEvents();
    }

    // "12.5" with the decimal separator of the locale in use.
    static QString dec(const char *text)
    {
        // Every '.' is replaced, so "12.5 A" becomes "12,5 A" under a comma locale and stays as it
        // is under English. Clock texts such as "01:02:05" contain no dot and pass through
        // unchanged.
        return QString::fromUtf8(text).replace(QLatin1Char('.'), QLocale().decimalPoint());
    }

    static void click(QWidget *w, QPoint pos = QPoint(-1, -1))
    {
        // The point (-1, -1) means "no position given" and clicks the widget's centre. Check boxes
        // and radio buttons are clicked at x = 6 instead, which lands on the indicator at their
        // left edge.
        QTest::mouseClick(w, Qt::LeftButton, Qt::NoModifier, pos == QPoint(-1, -1) ? w->rect().center() : pos);
    }

    // Clicks the value text and checks that the field took its place.
    static TValueEdit *openField(TSliderFrame *frame, QLabel *valueText)
    {
        // The frame owns a single edit field that editField() returns whether or not it is open. A
        // click on the value text must show that field and hide the text it covers.
        click(valueText);
        TValueEdit *field = frame->editField();
        EXPECT_TRUE(frame->isEditing());
        EXPECT_TRUE(field->isVisible());
        EXPECT_FALSE(valueText->isVisible());
        return field;
    }

    static void typeAndEnter(TValueEdit *field, const QString &keys)
    {
        // keyClicks sends one key press per character, so a field that reformats on every key sees
        // each step before Return commits.
        QTest::keyClicks(field, keys);
        QTest::keyClick(field, Qt::Key_Return);
    }

    // Holds the locale in force before SetUp, restored in TearDown.
    QLocale savedLocale;
    // The page owns the widgets; column and other are non-owning pointers into it.
    std::unique_ptr<QWidget> page;
    QVBoxLayout *column = nullptr;
    QLineEdit *other = nullptr;
};

// ------------------------------------------------------------ value texts

TEST_F(ParamWidgetTest, SliderTextFollowsTagMuxAndUnit)
{
    // tag picks the display kind, mux multiplies the stored value for display, and shown is the
    // expected text before dec() swaps the separator.
    struct Case {
        int tag, mux, value;
        const char *unit, *shown;
    };
    // Worked examples: tag 1 shows tenths (125 → 12.5) and tag 2 shows hundredths (3725 → 37.25).
    // Tag 3 shows seconds as a clock (3725 = 1 h 2 min 5 s → 01:02:05), with hours allowed past 99
    // (360000 → 100:00:00). The mux multiplies first (20 × 5 = 100; tag 3, 62 × 60 = 3720 s →
    // 01:02:00), and a mux of 0 or -4 behaves as 1.
    const Case cases[] = {
        {0, 1, 3725, " A", "3725 A"},  {1, 1, 125, " A", "12.5 A"},    {1, 1, 5, "%", "0.5%"},
        {2, 1, 3725, " bar", "37.25 bar"}, {2, 1, 5, "", "0.05"},      {3, 1, 3725, " s", "01:02:05"},
        {3, 1, 360000, "", "100:00:00"}, {4, 1, 3725, "°C", "372.5°C"}, {5, 1, 3725, "/5A", "372.5/5A"},
        {6, 1, 3725, " Rpm", "3725 Rpm"}, {7, 1, 90, " h", "90 h"},    {12, 1, 90, " h", "90 h"},
        {0, 5, 20, " A", "100 A"},     {1, 2, 125, " A", "25.0 A"},    {3, 60, 62, "", "01:02:00"},
        {0, 0, 20, " A", "20 A"},      {0, -4, 20, " A", "20 A"},
    };
    for (const Case &c : cases) {
        // The slider has no parent and is never shown; formatting the value text does not need a
        // window.
        TSlider s;
        // The default maximum is 10000 (see DefaultsAtCreation), so the limit is raised to keep
        // every case's value, up to 360000, within range.
        s.setMaxValue(400000);
        s.setSliderValue(c.value);
        s.setUnitText(QString::fromUtf8(c.unit));
        s.setMux(c.mux);
        s.setTag(c.tag); // pages set the tag last; the text follows it
        EXPECT_EQ(s.valueText(), dec(c.shown)) << "tag " << c.tag << " mux " << c.mux << " value " << c.value;
        // The mux and tag change only the text; the stored value stays the raw number that was
        // set.
        EXPECT_EQ(s.SliderValue(), c.value);
        EXPECT_DOUBLE_EQ(s.slider()->Value(), c.value); // the thumb went with it
        // Even after setMux(0) or setMux(-4), the read-back mux is at least 1.
        EXPECT_GE(s.Mux(), 1);
    }
}

TEST_F(ParamWidgetTest, RangeTextFollowsItsOwnTagTable)
{
    // The range has minutes on 6 and whole numbers on 4, unlike the one-value slider.
    struct Case {
        int tag;
        const char *low, *min, *max;
    };
    // With limits 0..1440 and a low value of 90, the range reads tag 3 as seconds (90 → 00:01:30)
    // and tag 6 as minutes (90 → 01:30 h, 1440 → 24:00 h). Tag 4 gives whole numbers here, where
    // the slider gave tenths. The unit "h" has no leading space, yet number texts get one ("90
    // h"), and the tag 3 clock shows no unit.
    const Case cases[] = {
        {0, "90 h", "0 h", "1440 h"},          {1, "9.0 h", "0.0 h", "144.0 h"},
        {2, "0.90 h", "0.00 h", "14.40 h"},    {3, "00:01:30", "00:00:00", "00:24:00"},
        {4, "90 h", "0 h", "1440 h"},          {5, "9.0 h", "0.0 h", "144.0 h"},
        {6, "01:30 h", "00:00 h", "24:00 h"},  {7, "90 h", "0 h", "1440 h"},
    };
    for (const Case &c : cases) {
        TSliderRange r;
        r.setMaxValue(1440);
        r.setSliderMinValue(90);
        r.setSliderMaxValue(600);
        r.setUnitText(QStringLiteral("h"));
        r.setTag(c.tag);
        EXPECT_EQ(r.lowText(), dec(c.low)) << "tag " << c.tag;
        EXPECT_EQ(r.minText(), dec(c.min)) << "tag " << c.tag;
        EXPECT_EQ(r.maxText(), dec(c.max)) << "tag " << c.tag;
    }
    // Hours run past two digits.
    TSliderRange r;
    // 6000 minutes is 100 hours, so the high text shows "100:00"; this range has no unit set, so
    // none is appended.
    r.setTag(6);
    r.setMaxValue(10000);
    r.setSliderMaxValue(6000);
    EXPECT_EQ(r.highText(), QStringLiteral("100:00"));
}

// setMux re-forms the limit texts multiplied and with the unit. A later setMaxValue re-forms them
// multiplied but without the unit, while the value text keeps the unit.
TEST_F(ParamWidgetTest, MuxPutsTheUnitOnTheLimitsUntilTheLimitsAreSetAgain)
{
    TSlider *s = add<TSlider>();
    s->setUnitText(QStringLiteral(" A"));
    s->setMinValue(10);
    s->setMaxValue(200);
    s->setSliderValue(20);
    EXPECT_EQ(s->minText(), QStringLiteral("10"));
    EXPECT_EQ(s->maxText(), QStringLiteral("200"));

    s->setMux(5);
    // 20 × 5 = 100; the limits become 10 × 5 = 50 and 200 × 5 = 1000.
    EXPECT_EQ(s->valueText(), QStringLiteral("100 A"));
    EXPECT_EQ(s->minText(), QStringLiteral("50 A"));
    EXPECT_EQ(s->maxText(), QStringLiteral("1000 A"));

    s->setMaxValue(300);
    // After setMaxValue(300), the limits read 10 × 5 = 50 and 300 × 5 = 1500, now without " A".
    EXPECT_EQ(s->minText(), QStringLiteral("50"));
    EXPECT_EQ(s->maxText(), QStringLiteral("1500"));
    EXPECT_EQ(s->valueText(), QStringLiteral("100 A"));

    // Clock times never carry the unit.
    s->setTag(3);
    // With tag 3 and a mux of 60, the maximum of 300 reads 300 × 60 = 18000 s = 05:00:00, and the
    // value of 20 reads 1200 s = 00:20:00.
    s->setMux(60);
    EXPECT_EQ(s->maxText(), QStringLiteral("05:00:00"));
    EXPECT_EQ(s->valueText(), QStringLiteral("00:20:00"));
}

// ------------------------------------------------------------ typed entry

// The decimal kinds under locales with either separator.
class TypedDecimalTest : public ParamWidgetTest, public ::testing::WithParamInterface<QLocale::Language> {
protected:
    // The base SetUp installs Brazilian Portuguese; this replaces it with the parameter's
    // language. English uses a dot, while Portuguese and German use a comma, so dec() covers both
    // separators.
    void SetUp() override
    {
        ParamWidgetTest::SetUp();
        QLocale::setDefault(QLocale(GetParam()));
    }
};

// Tag 1 fields hold tenths, and each digit enters at the right, shifting the rest left.
TEST_P(TypedDecimalTest, TenthsDigitsEnterFromTheRight)
{
    TSlider *s = add<TSlider>();
    s->setTag(1);
    s->setUnitText(QStringLiteral(" A"));
    s->setMaxValue(1000);
    s->setSliderValue(125);
    int changes = 0;
    QObject::connect(s, &TSlider::OnChange, [&](TSlider *sender) {
        EXPECT_EQ(sender, s);
        ++changes;
    });
    showPage();
    EXPECT_EQ(s->valueText(), dec("12.5 A"));

    TValueEdit *field = openField(s, s->valueLabel());
    EXPECT_EQ(field->text(), dec("12.5")); // no unit in the field
    // The field opens with its text selected, so the first key replaces "12.5" and yields "0.1",
    // then "1.3", then "13.0", which stores 130.
    const char *const steps[] = {"0.1", "1.3", "13.0"};
    const char keys[] = "130";
    for (int i = 0; i < 3; ++i) {
        QTest::keyClick(field, keys[i]);
        EXPECT_EQ(field->text(), dec(steps[i])) << "after " << keys[i];
    }
    // Typing alone never reports; only the commit on Return sends OnChange, exactly once.
    EXPECT_EQ(changes, 0);
    QTest::keyClick(field, Qt::Key_Return);
    EXPECT_EQ(s->SliderValue(), 130);
    EXPECT_EQ(s->valueText(), dec("13.0 A"));
    EXPECT_EQ(changes, 1);
    EXPECT_FALSE(s->isEditing());
    EXPECT_FALSE(field->isVisible());
    EXPECT_TRUE(s->valueLabel()->isVisible());
    EXPECT_DOUBLE_EQ(s->slider()->Value(), 130);
}

// Typed '.', ',' and ':' are dropped, and the tag alone places the decimal point over the digits
// that remain. For example, "1,3" keeps the digits 13 and shows 1.3; "00125" shows 12.5; tag 2
// "1,2,3,4" keeps 1234 and shows 12.34; tag 4 "2:5" keeps 25 and shows 2.5.
TEST_P(TypedDecimalTest, SeparatorsTypedAreDroppedAndTheKindLaysOutTheDigits)
{
    struct Case {
        int tag;
        const char *keys, *field;
        int stored;
    };
    const Case cases[] = {
        {1, "13", "1.3", 13},        {1, "1,3", "1.3", 13},   {1, "1.3", "1.3", 13},   {1, "00125", "12.5", 125},
        {2, "1,2,3,4", "12.34", 1234}, {2, "7", "0.07", 7},   {4, "2:5", "2.5", 25},
    };
    for (const Case &c : cases) {
        TSlider *s = add<TSlider>();
        s->setTag(c.tag);
        // Starting from 999 shows that the stored result comes from the typed digits and not from
        // the old value.
        s->setSliderValue(999);
        showPage();
        TValueEdit *field = openField(s, s->valueLabel());
        QTest::keyClicks(field, QString::fromLatin1(c.keys));
        EXPECT_EQ(field->text(), dec(c.field)) << c.keys;
        // The keypad Enter key commits the same way Return does.
        QTest::keyClick(field, Qt::Key_Enter);
        EXPECT_EQ(s->SliderValue(), c.stored) << c.keys;
        // Deleting the slider takes it out of the page and the layout, so each case starts with a
        // single fresh slider above the stretch.
        delete s;
    }
}

// The suite names each instance after the language, such as "English", through
// QLocale::languageToString.
INSTANTIATE_TEST_SUITE_P(ParamWidget, TypedDecimalTest,
                         ::testing::Values(QLocale::Portuguese, QLocale::English, QLocale::German),
                         [](const auto &info) { return QLocale::languageToString(info.param).toStdString(); });

// With a mux of 5, the typed number is in shown units. It is divided by 5 and truncated (103 / 5 →
// 20), then limited to the widget's limits: 1001 and the long number both end at 200, "4" gives 0,
// and with a minimum of 10 it gives 10, shown as 50 A.
TEST_F(ParamWidgetTest, TypedValueIsDividedByMuxAndLimited)
{
    struct Case {
        int min;
        const char *keys;
        int stored;
        const char *shown;
    };
    const Case cases[] = {
        {0, "103", 20, "100 A"},   // 103 / 5, truncated
        {0, "1001", 200, "1000 A"}, // above MaxValue x 5
        {0, "99999999999999", 200, "1000 A"},
        {0, "4", 0, "0 A"},
        {10, "4", 10, "50 A"},
        {0, "", 0, "0 A"},          // nothing typed reads as 0
        {10, ",:.", 10, "50 A"},    // not a number reads as 0, then limited
        {0, "1a-0 b3", 20, "100 A"}, // only digits and separators get in: "103"
    };
    for (const Case &c : cases) {
        TSlider *s = add<TSlider>();
        s->setUnitText(QStringLiteral(" A"));
        s->setMinValue(c.min);
        s->setMaxValue(200);
        s->setMux(5);
        s->setSliderValue(20);
        showPage();
        ASSERT_EQ(s->valueText(), QStringLiteral("100 A"));
        int changes = 0;
        // The lambda captures a local counter; deleting the slider at the end of the case also
        // removes this connection before the counter goes out of scope.
        QObject::connect(s, &TSlider::OnChange, [&] { ++changes; });
        TValueEdit *field = openField(s, s->valueLabel());
        EXPECT_EQ(field->text(), QStringLiteral("100"));
        // The field opens with "100" selected, so Backspace empties it and the keys that follow
        // start from nothing.
        QTest::keyClick(field, Qt::Key_Backspace); // clears the selected text
        typeAndEnter(field, QString::fromLatin1(c.keys));
        EXPECT_EQ(s->SliderValue(), c.stored) << '"' << c.keys << '"';
        EXPECT_EQ(s->valueText(), QString::fromLatin1(c.shown)) << '"' << c.keys << '"';
        // Every commit reports exactly once, even when the result equals the old value (20) or
        // comes from an empty or non-numeric entry.
        EXPECT_EQ(changes, 1) << '"' << c.keys << '"';
        delete s;
    }
}

// A tag 3 field shows seconds as hh:mm:ss, filled from the right like the tenths field.
TEST_F(ParamWidgetTest, TypedSecondsShowAsAClockAndStoreSeconds)
{
    TSlider *s = add<TSlider>();
    s->setTag(3);
    s->setUnitText(QStringLiteral(" s"));
    s->setMaxValue(86400);
    s->setSliderValue(3725);
    showPage();
    EXPECT_EQ(s->valueText(), QStringLiteral("01:02:05"));

    TValueEdit *field = openField(s, s->valueLabel());
    EXPECT_EQ(field->text(), QStringLiteral("01:02:05"));
    // Keys 1, 3, 0, 0, 0, 0 shift in one at a time; the last step, 13:00:00, stores 13 × 3600 =
    // 46800 seconds.
    const char *const steps[] = {"00:00:01", "00:00:13", "00:01:30", "00:13:00", "01:30:00", "13:00:00"};
    const char keys[] = "130000";
    for (int i = 0; i < 6; ++i) {
        QTest::keyClick(field, keys[i]);
        EXPECT_EQ(field->text(), QString::fromLatin1(steps[i])) << "key " << i;
    }
    QTest::keyClick(field, Qt::Key_Return);
    EXPECT_EQ(s->SliderValue(), 46800);
    EXPECT_EQ(s->valueText(), QStringLiteral("13:00:00"));

    // A seventh digit pushes the oldest out; a cleared field reads 00:00:00.
    field = openField(s, s->valueLabel());
    // Only the last six digits are kept: "1300005" leaves 300005, shown as 30:00:05.
    QTest::keyClicks(field, QStringLiteral("1300005"));
    EXPECT_EQ(field->text(), QStringLiteral("30:00:05"));
    // Ctrl+A selects the whole text and Delete clears it; the empty field shows 00:00:00 and
    // commits 0.
    QTest::keyClick(field, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClick(field, Qt::Key_Delete);
    EXPECT_EQ(field->text(), QStringLiteral("00:00:00"));
    QTest::keyClick(field, Qt::Key_Return);
    EXPECT_EQ(s->SliderValue(), 0);
}

// A tag 6 range edits minutes as hh:mm, and the clicked text picks which side gets the typed
// value.
TEST_F(ParamWidgetTest, RangeTypedMinutesOnTheClickedSide)
{
    TSliderRange *r = add<TSliderRange>();
    r->setTag(6);
    r->setUnitText(QStringLiteral("h"));
    r->setMaxValue(1440);
    r->setSliderMaxValue(600);
    r->setSliderMinValue(90);
    int lowChanges = 0, highChanges = 0;
    QObject::connect(r, &TSliderRange::OnMinChange, [&](TSliderRange *sender) {
        EXPECT_EQ(sender, r);
        ++lowChanges;
    });
    QObject::connect(r, &TSliderRange::OnMaxChange, [&] { ++highChanges; });
    showPage();
    EXPECT_EQ(r->lowText(), QStringLiteral("01:30 h"));

    TValueEdit *field = openField(r, r->lowLabel());
    EXPECT_EQ(r->editSide(), TSliderRange::LowSide);
    EXPECT_EQ(field->text(), QStringLiteral("01:30"));
    // The colon typed with "02:15" is dropped like any separator; the digits 0215 read as 2 h 15
    // min = 135 minutes. Only the low side changes and only OnMinChange reports.
    QTest::keyClicks(field, QStringLiteral("02:15"));
    EXPECT_EQ(field->text(), QStringLiteral("02:15"));
    QTest::keyClick(field, Qt::Key_Return);
    EXPECT_EQ(r->SliderMinValue(), 135);
    EXPECT_EQ(r->SliderMaxValue(), 600);
    EXPECT_EQ(r->lowText(), QStringLiteral("02:15 h"));
    EXPECT_EQ(lowChanges, 1);
    EXPECT_EQ(highChanges, 0);
    EXPECT_TRUE(r->lowLabel()->isVisible());

    field = openField(r, r->highLabel());
    EXPECT_EQ(r->editSide(), TSliderRange::HighSide);
    // Backspace removes the selected "10:00", and the empty field reads "00:00". The digits 1230
    // then read as 12 h 30 min = 750 minutes.
    QTest::keyClick(field, Qt::Key_Backspace);
    EXPECT_EQ(field->text(), QStringLiteral("00:00")); // empty field
    typeAndEnter(field, QStringLiteral("1230"));
    EXPECT_EQ(r->SliderMaxValue(), 750);
    EXPECT_EQ(r->highText(), QStringLiteral("12:30 h"));
    EXPECT_EQ(highChanges, 1);
    EXPECT_EQ(lowChanges, 1);
}

// A typed value is limited both by the widget's limits (50..1000) and by the other side's value,
// so the low value never rises above the high one.
TEST_F(ParamWidgetTest, RangeTypedValueCannotCrossTheOtherSide)
{
    struct Case {
        int side;
        const char *keys;
        int low, high;
    };
    // Traces: high 100 is below the low value 300, so high becomes 300; high 5000 becomes the
    // maximum 1000; low 900 is above the high value 700, so low becomes 700; low 10 becomes the
    // minimum 50.
    const Case cases[] = {
        {TSliderRange::HighSide, "100", 300, 300}, // below the low value: the low value
        {TSliderRange::HighSide, "5000", 300, 1000},
        {TSliderRange::LowSide, "900", 700, 700},  // above the high value: the high value
        {TSliderRange::LowSide, "10", 50, 700},    // below MinValue
    };
    for (const Case &c : cases) {
        TSliderRange *r = add<TSliderRange>();
        r->setMinValue(50);
        r->setMaxValue(1000);
        r->setSliderMinValue(300);
        r->setSliderMaxValue(700);
        showPage();
        int changes = 0;
        QObject::connect(r, &TSliderRange::OnMinChange, [&] { ++changes; });
        QObject::connect(r, &TSliderRange::OnMaxChange, [&] { ++changes; });
        TValueEdit *field = openField(r, c.side == TSliderRange::HighSide ? r->highLabel() : r->lowLabel());
        typeAndEnter(field, QString::fromLatin1(c.keys));
        EXPECT_EQ(r->SliderMinValue(), c.low) << c.side << ' ' << c.keys;
        EXPECT_EQ(r->SliderMaxValue(), c.high) << c.side << ' ' << c.keys;
        // Each commit reports once, through the signal of the edited side, and the bar's two
        // thumbs take the limited values.
        EXPECT_EQ(changes, 1);
        EXPECT_EQ(r->slider()->ValueMin(), c.low);
        EXPECT_EQ(r->slider()->ValueMax(), c.high);
        delete r;
    }
}

// Escape closes the field without reading it. Focus changes are reliable only in an active window,
// so the test waits for activation before moving the focus away.
TEST_F(ParamWidgetTest, EscapeLeavesValueAndTextAndStaysCancelled)
{
    TSlider *s = add<TSlider>();
    s->setTag(1);
    s->setUnitText(QStringLiteral(" A"));
    s->setSliderValue(125);
    TSliderRange *r = add<TSliderRange>();
    r->setSliderMinValue(10);
    r->setSliderMaxValue(20);
    int changes = 0;
    QObject::connect(s, &TSlider::OnChange, [&] { ++changes; });
    QObject::connect(r, &TSliderRange::OnMinChange, [&] { ++changes; });
    QObject::connect(r, &TSliderRange::OnMaxChange, [&] { ++changes; });
    showPage();
    page->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(page.get()));

    TValueEdit *field = openField(s, s->valueLabel());
    QTest::keyClicks(field, QStringLiteral("999"));
    QTest::keyClick(field, Qt::Key_Escape);
    EXPECT_FALSE(s->isEditing());
    EXPECT_FALSE(field->isVisible());
    EXPECT_TRUE(s->valueLabel()->isVisible());
    EXPECT_EQ(s->valueText(), dec("12.5 A"));
    // The focus leaving afterwards does not bring the typed text back.
    other->setFocus();
    QCoreApplication::processEvents();
    EXPECT_EQ(s->SliderValue(), 125);

    field = openField(r, r->highLabel());
    QTest::keyClicks(field, QStringLiteral("15"));
    QTest::keyClick(field, Qt::Key_Escape);
    other->setFocus();
    QCoreApplication::processEvents();
    EXPECT_EQ(r->SliderMaxValue(), 20);
    // This range has tag 0 and no unit, so its high text is the bare number.
    EXPECT_EQ(r->highText(), QStringLiteral("20"));
    EXPECT_TRUE(r->highLabel()->isVisible());
    EXPECT_EQ(changes, 0);
}

// Unlike Escape, taking the focus away with a field open commits what was typed, closes the field
// and shows the value text again.
TEST_F(ParamWidgetTest, LeavingTheFieldCommits)
{
    TSlider *s = add<TSlider>();
    s->setSliderValue(5);
    TSliderRange *r = add<TSliderRange>();
    r->setSliderMinValue(10);
    r->setSliderMaxValue(20);
    showPage();
    page->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(page.get()));

    TValueEdit *field = openField(s, s->valueLabel());
    ASSERT_TRUE(field->hasFocus());
    QTest::keyClicks(field, QStringLiteral("77"));
    other->setFocus();
    QCoreApplication::processEvents();
    EXPECT_EQ(s->SliderValue(), 77);
    EXPECT_FALSE(s->isEditing());
    EXPECT_TRUE(s->valueLabel()->isVisible());

    field = openField(r, r->lowLabel());
    ASSERT_TRUE(field->hasFocus());
    QTest::keyClicks(field, QStringLiteral("15"));
    other->setFocus();
    QCoreApplication::processEvents();
    EXPECT_EQ(r->SliderMinValue(), 15);
    EXPECT_FALSE(r->isEditing());
    EXPECT_TRUE(r->lowLabel()->isVisible());
    EXPECT_FALSE(r->editField()->isVisible());
}

// Clicking the high text while the low field is open drops the typed "15" unread. The field then
// reopens with the high value, and only that side changes on commit.
TEST_F(ParamWidgetTest, OpeningTheOtherSideDropsTheFirstField)
{
    TSliderRange *r = add<TSliderRange>();
    r->setSliderMinValue(10);
    r->setSliderMaxValue(20);
    showPage();
    TValueEdit *field = openField(r, r->lowLabel());
    QTest::keyClicks(field, QStringLiteral("15"));
    field = openField(r, r->highLabel());
    EXPECT_EQ(r->editSide(), TSliderRange::HighSide);
    EXPECT_TRUE(r->lowLabel()->isVisible());
    EXPECT_EQ(field->text(), QStringLiteral("20"));
    EXPECT_EQ(r->SliderMinValue(), 10);
    typeAndEnter(field, QStringLiteral("30"));
    EXPECT_EQ(r->SliderMinValue(), 10);
    EXPECT_EQ(r->SliderMaxValue(), 30);
}

// A click on a disabled slider's value text opens nothing.
TEST_F(ParamWidgetTest, DisabledSliderOpensNoField)
{
    TSlider *s = add<TSlider>();
    s->setSliderValue(5);
    showPage();
    s->setEnabled(false);
    click(s->valueLabel());
    EXPECT_FALSE(s->isEditing());
    EXPECT_FALSE(s->editField()->isVisible());
    EXPECT_TRUE(s->valueLabel()->isVisible());

    // Leaving edit mode while a field is open drops the field unread.
    s->setEnabled(true);
    TValueEdit *field = openField(s, s->valueLabel());
    QTest::keyClicks(field, QStringLiteral("9"));
    // Disabling the slider while its field is open closes the field without reading the typed "9",
    // so the value stays 5.
    s->setEnabled(false);
    EXPECT_FALSE(s->isEditing());
    EXPECT_EQ(s->SliderValue(), 5);
}

// ------------------------------------------------------------ dragging

TEST_F(ParamWidgetTest, DraggedValueIsRoundedHalfToEvenAndReported)
{
    // With tag 1 and a maximum of 10, the drag test below can check the text "1.0" for the stored
    // value 10.
    TSlider *s = add<TSlider>();
    s->setTag(1);
    s->setMaxValue(10);
    showPage();
    std::vector<int> reported;
    QObject::connect(s, &TSlider::OnChange, [&](TSlider *sender) { reported.push_back(sender->SliderValue()); });

    // The bar reports real values; the widget keeps whole stored units.
    for (double v : {2.5, 3.5, 6.49, 0.5})
        s->slider()->setValue(v);
    // Real values from the bar are rounded half to even into whole stored units: 2.5 → 2, 3.5 → 4,
    // 6.49 → 6, 0.5 → 0. Each one is reported with the already-rounded value.
    EXPECT_EQ(reported, (std::vector<int>{2, 4, 6, 0}));

    // A drag to the right end of the bar, with the pointer.
    TNeoSlider *bar = s->slider();
    // The press starts at the bar's middle, and the move and release go 30 pixels past its right
    // edge. The value stops at the maximum of 10, which tag 1 shows as 1.0.
    const int y = bar->height() / 2;
    QTest::mousePress(bar, Qt::LeftButton, Qt::NoModifier, QPoint(bar->width() / 2, y));
    QTest::mouseMove(bar, QPoint(bar->width() + 30, y));
    QTest::mouseRelease(bar, Qt::LeftButton, Qt::NoModifier, QPoint(bar->width() + 30, y));
    EXPECT_EQ(s->SliderValue(), 10);
    EXPECT_EQ(s->valueText(), dec("1.0"));
    EXPECT_EQ(reported.back(), 10);
}

// Moving a limit past a value drags that value along without any change signal: 20 → 30 when the
// minimum becomes 30, and 80 → 70 when the maximum becomes 70.
TEST_F(ParamWidgetTest, RangeLimitsDragTheValuesAlong)
{
    TSliderRange *r = add<TSliderRange>();
    r->setMaxValue(100);
    r->setSliderMinValue(20);
    r->setSliderMaxValue(80);
    int changes = 0;
    QObject::connect(r, &TSliderRange::OnMinChange, [&] { ++changes; });
    QObject::connect(r, &TSliderRange::OnMaxChange, [&] { ++changes; });

    r->setMinValue(30);
    EXPECT_EQ(r->SliderMinValue(), 30);
    EXPECT_EQ(r->lowText(), QStringLiteral("30"));
    r->setMaxValue(70);
    EXPECT_EQ(r->SliderMaxValue(), 70);
    EXPECT_EQ(r->highText(), QStringLiteral("70"));
    // A maximum of 25, below the low value of 30, puts both values on 25, so the low value is
    // still at most the high value.
    r->setMaxValue(25); // below the low value: both end on it
    EXPECT_EQ(r->SliderMinValue(), 25);
    EXPECT_EQ(r->SliderMaxValue(), 25);
    EXPECT_LE(r->SliderMinValue(), r->SliderMaxValue());
    EXPECT_EQ(changes, 0);

    // The two given values crossed: the low value wins.
    TSliderRange *q = add<TSliderRange>();
    // The low value of 500 is set while the high value is still the default 10000. A high value of
    // 200 then lands below it and is raised to 500.
    q->setSliderMinValue(500);
    q->setSliderMaxValue(200);
    EXPECT_EQ(q->SliderMinValue(), 500);
    EXPECT_EQ(q->SliderMaxValue(), 500);
}

// ------------------------------------------------------------ check box of TSliderExt

TEST_F(ParamWidgetTest, SliderExtCheckBoxSetsExtCheckedAndReports)
{
    // ParBool and BitNumber are only stored and read back; the check box signal carries the sender
    // so a handler can read them together with ExtChecked.
    TSliderExt *s = add<TSliderExt>();
    s->setParBool(42);
    s->setBitNumber(3);
    s->setCheckText(QStringLiteral("Habilitado"));
    showPage();
    std::vector<bool> reported;
    QObject::connect(s, &TSliderExt::OnCBChange, [&](TSliderExt *sender) {
        EXPECT_EQ(sender->ParBool(), 42);
        EXPECT_EQ(sender->BitNumber(), 3);
        reported.push_back(sender->ExtChecked());
    });
    int valueChanges = 0;
    // TSliderExt is connected through the base TSlider signal; toggling the check box must not
    // report a value change.
    QObject::connect(s, &TSlider::OnChange, [&] { ++valueChanges; });

    QCheckBox *box = s->checkBox();
    // The indicator sits at the box's left edge, so the click goes to x = 6 at mid height.
    const QPoint indicator(6, box->height() / 2);
    click(box, indicator);
    EXPECT_TRUE(s->ExtChecked());
    EXPECT_TRUE(box->isChecked());
    click(box, indicator);
    EXPECT_FALSE(s->ExtChecked());
    EXPECT_EQ(reported, (std::vector<bool>{true, false}));
    EXPECT_EQ(valueChanges, 0);

    // Setting the state in code ticks the box as well.
    s->setExtChecked(true);
    EXPECT_TRUE(box->isChecked());
    EXPECT_TRUE(s->ExtChecked());
}

// ------------------------------------------------------------ choices

TEST_F(ParamWidgetTest, RadioValueSelectsTheMatchingOptionOrNeither)
{
    TRadioBtn *b = add<TRadioBtn>();
    showPage();
    std::vector<int> reported;
    QObject::connect(b, &TRadioBtn::OnChange, [&](TRadioBtn *sender) { reported.push_back(sender->Value()); });

    struct Step {
        int set, value;
        bool first, second;
    };
    // Each step sets a value, then checks the stored value and which option is checked. Only 1 and
    // 2 select an option; 3, 0 and -1 store 0 with neither checked.
    const Step steps[] = {
        {1, 1, true, false}, {1, 1, true, false}, {2, 2, false, true}, {3, 0, false, false},
        {3, 0, false, false}, {1, 1, true, false}, {0, 0, false, false}, {-1, 0, false, false},
    };
    for (const Step &st : steps) {
        b->setValue(st.set);
        EXPECT_EQ(b->Value(), st.value) << "set " << st.set;
        EXPECT_EQ(b->option1()->isChecked(), st.first) << "set " << st.set;
        EXPECT_EQ(b->option2()->isChecked(), st.second) << "set " << st.set;
    }
    // Only the sets that changed the value were reported.
    EXPECT_EQ(reported, (std::vector<int>{1, 2, 0, 1, 0}));

    // The user's click on the second option.
    reported.clear();
    click(b->option2(), QPoint(6, b->option2()->height() / 2));
    EXPECT_EQ(b->Value(), 2);
    EXPECT_FALSE(b->option1()->isChecked());
    // A click on the option already chosen leaves it checked and reports nothing, so only 2 and 1
    // are reported.
    click(b->option2(), QPoint(6, b->option2()->height() / 2)); // already chosen
    click(b->option1(), QPoint(6, b->option1()->height() / 2));
    EXPECT_EQ(b->Value(), 1);
    EXPECT_EQ(reported, (std::vector<int>{2, 1}));
}

TEST_F(ParamWidgetTest, WeekDaysDrawSetDaysInOnColorAndToggleOnClick)
{
    TWeekDays *d = add<TWeekDays>();
    showPage();
    std::vector<int> reported;
    QObject::connect(d, &TWeekDays::OnChange, [&](TWeekDays *sender) { reported.push_back(sender->Value()); });
    // The expected colour matches the widget's default OnColor (see DefaultsAtCreation).
    const QColor on(0xFFE08327u);
    // A day's drawn colour is read from the WindowText role of its label's palette.
    const auto drawn = [&](int day) { return d->dayLabel(day)->palette().color(QPalette::WindowText); };

    // Value 65 = 1 + 64 sets bit 0 and bit 6, so days 0 and 6 are drawn in the on colour and the
    // rest in white.
    d->setValue(65);
    for (int day = 0; day < TWeekDays::kDays; ++day)
        EXPECT_EQ(drawn(day), (day == 0 || day == 6) ? on : QColor(Qt::white)) << "day " << day;
    EXPECT_EQ(d->dayText(0), QStringLiteral("DOM"));
    EXPECT_EQ(d->dayText(6), QStringLiteral("SAB"));

    // The click on day 1 adds bit 1: 65 + 2 = 67. Then day 0 goes off: 67 - 1 = 66.
    click(d->dayLabel(1)); // Monday
    EXPECT_EQ(d->Value(), 67);
    EXPECT_EQ(drawn(1), on);
    click(d->dayLabel(0)); // Sunday off again
    EXPECT_EQ(d->Value(), 66);
    EXPECT_EQ(drawn(0), QColor(Qt::white));

    // Programmatic sets that change the value are reported as clicks are (65 first); setting the
    // current value again reports nothing.
    d->setValue(66); // the same value: nothing
    EXPECT_EQ(reported, (std::vector<int>{65, 67, 66}));

    // A new colour repaints the days that are set.
    d->setOnColor(QColor(Qt::green));
    EXPECT_EQ(drawn(1), QColor(Qt::green));
    EXPECT_EQ(drawn(2), QColor(Qt::white));
}

TEST_F(ParamWidgetTest, DropBoxWheelOverTheClosedListChangesNothing)
{
    TdropBox *b = add<TdropBox>();
    // Each setItems call appends one entry rather than replacing the list.
    for (const char *t : {"Desligado", "Manual", "Automático"})
        b->setItems(QString::fromUtf8(t));
    EXPECT_EQ(b->count(), 3);
    EXPECT_EQ(b->SelectedIndex(), -1); // entries added do not select themselves
    b->setSelectedIndex(1);
    showPage();
    int changes = 0;
    QObject::connect(b, &TdropBox::OnChange, [&] { ++changes; });

    TDropList *list = b->list();
    ASSERT_FALSE(list->isPopupVisible());
    const QPointF pos = list->rect().center();
    // Each 120 of angle delta is one wheel notch; the deltas go down, down, up and three up.
    for (int delta : {-120, -120, 120, 360}) {
        // Arguments: local and global position, no pixel delta, an angle delta of (0, delta), no
        // buttons, no modifiers, no scroll phase and no inverted scrolling.
        QWheelEvent wheel(pos, list->mapToGlobal(pos), QPoint(), QPoint(0, delta), Qt::NoButton, Qt::NoModifier,
                          Qt::NoScrollPhase, false);
        QApplication::sendEvent(list, &wheel);
        // The event is accepted, so it does not travel on to the page.
        EXPECT_TRUE(wheel.isAccepted());
        QCoreApplication::processEvents(); // the index comes back queued
        EXPECT_EQ(b->SelectedIndex(), 1) << delta;
    }
    EXPECT_EQ(changes, 0);
}

TEST_F(ParamWidgetTest, DropBoxChoiceReportsAndIndexSetterIgnoresStrangers)
{
    TdropBox *b = add<TdropBox>();
    b->setItems(QStringLiteral("A"));
    b->setItems(QStringLiteral("B"));
    b->setItems(QStringLiteral("C"));
    EXPECT_EQ(b->Items(), (QStringList{QStringLiteral("A"), QStringLiteral("B"), QStringLiteral("C")}));
    // Before each out-of-range index, the selection is reset to 0; the bad index must leave 0 in
    // place.
    for (int bad : {3, 7, -2}) {
        b->setSelectedIndex(0);
        b->setSelectedIndex(bad);
        EXPECT_EQ(b->SelectedIndex(), 0) << bad;
    }
    // -1 is accepted and clears the selection, unlike the other negative value -2.
    b->setSelectedIndex(-1);
    EXPECT_EQ(b->SelectedIndex(), -1);
    showPage();

    std::vector<int> reported;
    QObject::connect(b, &TdropBox::OnChange, [&](TdropBox *sender) { reported.push_back(sender->SelectedIndex()); });
    b->setSelectedIndex(1);
    EXPECT_TRUE(reported.empty()); // the page's own set is not a user's choice
    TDropList *list = b->list();
    // The open list is shown in its own popup window, so the test waits for that window before
    // clicking the third row at the centre of its rectangle.
    list->showPopup();
    QAbstractItemView *view = list->view();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(view->window()));
    const QRect itemC = view->visualRect(view->model()->index(2, 0));
    QTest::mouseClick(view->viewport(), Qt::LeftButton, Qt::NoModifier, itemC.center());
    EXPECT_EQ(b->SelectedIndex(), 2);
    EXPECT_EQ(reported, (std::vector<int>{2}));
}

// Only the value 1 ticks the box; every other value, including -1, 2, 255 and 257, reads back as
// 0.
TEST_F(ParamWidgetTest, CheckBoxFrameTicksOnlyForExactlyOne)
{
    TCheckBoxFrame *c = add<TCheckBoxFrame>();
    showPage();
    int changes = 0;
    QObject::connect(c, &TCheckBoxFrame::OnChange, [&](TCheckBoxFrame *sender) {
        EXPECT_EQ(sender, c);
        ++changes;
    });
    for (int v : {1, 2, 1, -1, 0, 255, 257}) {
        c->setValue(v);
        EXPECT_EQ(c->checkBox()->isChecked(), v == 1) << v;
        EXPECT_EQ(c->Value(), v == 1 ? 1 : 0) << v;
    }
    c->setValue(0);
    // Whether the setValue calls above report is not pinned down here, so the count is taken just
    // before the clicks. Each click then toggles the value and reports exactly once.
    const int before = changes;
    click(c->checkBox(), QPoint(6, c->checkBox()->height() / 2));
    EXPECT_EQ(c->Value(), 1);
    EXPECT_EQ(changes, before + 1);
    click(c->checkBox(), QPoint(6, c->checkBox()->height() / 2));
    EXPECT_EQ(c->Value(), 0);
    EXPECT_EQ(changes, before + 2);
}

// ------------------------------------------------------------ defaults

TEST_F(ParamWidgetTest, DefaultsAtCreation)
{
    // The defaults are checked on unshown, parentless widgets.
    TSlider s;
    EXPECT_EQ(s.Title(), QStringLiteral("Slider"));
    EXPECT_EQ(s.MinValue(), 0);
    EXPECT_EQ(s.MaxValue(), 10000);
    EXPECT_EQ(s.SliderValue(), 0);
    EXPECT_EQ(s.Mux(), 1);
    EXPECT_EQ(s.Parameter(), 0);
    EXPECT_EQ(s.UnitText(), QString());
    EXPECT_EQ(s.valueText(), QStringLiteral("0"));
    EXPECT_EQ(s.slider()->ThumbSize(), 15);
    EXPECT_EQ(s.slider()->Thickness(), 4);
    EXPECT_EQ(s.slider()->Radius(), 4);
    EXPECT_EQ(s.slider()->TrackColor(), QColor(0xFF161619u));
    EXPECT_EQ(s.slider()->FillColor(), QColor(0xFF00FFFFu));
    EXPECT_EQ(s.slider()->ThumbColor(), QColor(Qt::black));

    TSliderExt e;
    EXPECT_EQ(e.BitNumber(), 0);
    EXPECT_FALSE(e.ExtChecked());
    EXPECT_EQ(e.ParBool(), 0);
    // TSliderExt starts with the same mux of 1 as TSlider, with its check box unchecked.
    EXPECT_EQ(e.Mux(), 1);

    TSliderRange r;
    EXPECT_EQ(r.Title(), QStringLiteral("Slider Range"));
    EXPECT_EQ(r.SliderMinValue(), 0);
    EXPECT_EQ(r.SliderMaxValue(), 10000);
    // The range's two values start at the limits 0 and 10000, and the bar's thumbs start with
    // them.
    EXPECT_EQ(r.slider()->ValueMin(), 0);
    EXPECT_EQ(r.slider()->ValueMax(), 10000);

    TRadioBtn b;
    EXPECT_EQ(b.Value(), 0);
    EXPECT_EQ(b.Title(), QStringLiteral("Ação"));
    EXPECT_EQ(b.Text1(), QStringLiteral("Opção 1"));
    EXPECT_EQ(b.Text2(), QStringLiteral("Opção 2"));
    EXPECT_EQ(b.GroupName(), QString());
    // The radio pair starts with value 0 and neither option checked.
    EXPECT_FALSE(b.option1()->isChecked() || b.option2()->isChecked());

    TdropBox d;
    EXPECT_EQ(d.Title(), QStringLiteral("Drop Down"));
    EXPECT_EQ(d.SelectedIndex(), -1);

    TCheckBoxFrame c;
    EXPECT_EQ(c.Text(), QStringLiteral("CheckBox"));
    EXPECT_EQ(c.Value(), 0);

    TWeekDays w;
    EXPECT_EQ(w.Value(), 0);
    EXPECT_EQ(w.Title(), QStringLiteral("Dias de Operação"));
    EXPECT_EQ(w.OnColor(), QColor(0xFFE08327u));
    const char *const days[] = {"DOM", "SEG", "TER", "QUA", "QUI", "SEX", "SAB"};
    for (int day = 0; day < TWeekDays::kDays; ++day)
        EXPECT_EQ(w.dayText(day), QString::fromLatin1(days[day]));

    TSpacer sp;
    EXPECT_EQ(sp.Color(), QColor(0xFF936639u));
    // The spacer is given a width, keeping its height, before its bar rectangle is read; the bar
    // is 2 pixels high.
    sp.resize(300, sp.height());
    EXPECT_EQ(sp.barRect().height(), 2);
}

} // namespace
