// The start-screen lines, the clock and the service writes: packing, the
// unlock-pause-write sequence and which writes need a link.
#include "ControllerFixture.h"

#include "display/DisplayTexts.h"
#include "registers/RegisterText.h"

#include <QSignalSpy>

#include <cmath>
#include <limits>

namespace {
// n registers of two spaces each (0x2020), the padding PackLine uses.
TRegisterValues Blanks(int n)
{
    return TRegisterValues(n, 0x2020);
}
} // namespace

// Adds a TDisplayTexts over the fixture's controller and releases it before the fixture's own
// teardown, so it never outlives that controller.
class DisplayTexts : public ControllerFixture {
protected:
    void SetUp() override
    {
        ControllerFixture::SetUp();
        texts = std::make_unique<TDisplayTexts>(*controller);
    }
    void TearDown() override
    {
        texts.reset();
        ControllerFixture::TearDown();
    }
    std::unique_ptr<TDisplayTexts> texts;
};

// A line becomes 16 registers of two characters each, the first character in the high byte. Short
// lines are padded with spaces, and anything past 32 characters is cut.
TEST(DisplayPacking, LinesArePaddedCutAndPackedHighByteFirst)
{
    struct Case {
        QString line;
        TRegisterValues expected;
    };
    const QString forty = QStringLiteral("0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZabcd");
    TRegisterValues cut;
    // Word k holds characters 2k and 2k+1, so k stops at 15 and the last eight of the forty
    // characters are dropped.
    for (int k = 0; k < 16; ++k)
        cut << quint16((forty.at(2 * k).unicode() << 8) | forty.at(2 * k + 1).unicode());
    // For the last row, Ú keeps its Latin-1 byte 0xDA and € becomes '?' (0x3F), giving 0xDA3F
    // followed by 15 blank words.
    const Case cases[] = {
        {QStringLiteral("ABC"), TRegisterValues{0x4142, 0x4320} + Blanks(14)},
        {QString(), Blanks(16)},
        {forty, cut},
        // Latin-1 letters keep their byte; anything wider becomes '?'.
        {QStringLiteral("Ú€"), TRegisterValues{0xDA3F} + Blanks(15)},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.line.toStdString());
        EXPECT_EQ(display::PackLine(c.line), c.expected);
    }
    // The top line fills words 0 to 15 and the bottom fills 16 to 31, so "Z" with its space pad is
    // 0x5A20 at index 16.
    const TRegisterValues both = display::PackLines(QStringLiteral("ABC"), QStringLiteral("Z"));
    ASSERT_EQ(both.size(), 32);
    EXPECT_EQ(both.at(0), 0x4142);
    EXPECT_EQ(both.at(16), 0x5A20);
    // Read back, the sent line is the field padded to 32 characters.
    EXPECT_EQ(DecodeRegisterText(display::PackLine(QStringLiteral("Orvane"))),
              QStringLiteral("Orvane").leftJustified(32));
}

// Each word holds two plain binary fields, high byte first: month and day, then hour and two-digit
// year, then second and minute. So 9 Jul 2025 08:05:03 gives 0x0709 = 1801, 0x0819 = 2073 and
// 0x0305 = 773.
TEST(DisplayPacking, ClockWordsArePlainNumbers)
{
    struct Case {
        QDateTime at;
        TRegisterValues words;
    };
    const Case cases[] = {
        {QDateTime(QDate(2025, 7, 9), QTime(8, 5, 3)), {1801, 2073, 773}},
        {QDateTime(QDate(2000, 1, 1), QTime(0, 0, 0)), {0x0101, 0x0000, 0x0000}},
        {QDateTime(QDate(2099, 12, 31), QTime(23, 59, 59)), {0x0C1F, 0x1763, 0x3B3B}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.at.toString(Qt::ISODate).toStdString());
        EXPECT_EQ(display::ClockWords(c.at), c.words);
    }
    EXPECT_EQ(display::DisplayTime(QDateTime(QDate(2025, 7, 9), QTime(8, 5, 3))),
              QStringLiteral("09/07/25 08:05:03"));
}

// The counter is r[1] as the high word and r[2] as the low word, in seconds, divided by 3600 and
// truncated. So 0:3599 gives 0 and 1:0 (65536 s) gives 18, while the largest counter, about
// 1193046 h, is held to 65535.
TEST(DisplayPacking, RunningHoursComeFromTheWholeSecondsCounter)
{
    struct Case {
        quint16 high, low;
        int hours;
    };
    const Case cases[] = {
        {0, 0, 0},
        {0, 3599, 0},
        {0, 3600, 1},
        {1, 0, 18},             // 65536 s
        {0x0036, 0xEE80, 1000}, // 3600000 s
        {0xFFFF, 0xFFFF, 65535},
    };
    for (const Case &c : cases) {
        std::array<quint16, 251> r{};
        r[1] = c.high;
        r[2] = c.low;
        EXPECT_EQ(display::RunningHours(r), c.hours) << c.high << ':' << c.low;
    }
}

TEST_F(DisplayTexts, ReadingRequestsTopThenBottomAndDecodesBoth)
{
    // identify brings the link up, and the log is cleared so only this test's requests are
    // compared.
    identify();
    fake->clearLog();
    const TRegisterValues top = display::PackLine(QStringLiteral("Linha de cima"));
    const TRegisterValues bottom = EncodeTextToRegisters(QStringLiteral("www"));
    // Top lines go at 3400 and bottom lines at 3416. bottom.value(i) gives 0 for the words past
    // the short encoding of "www".
    for (int i = 0; i < 16; ++i) {
        regs[3400 + i] = top.at(i);
        regs[3416 + i] = bottom.value(i);
    }
    QSignalSpy topSpy(texts.get(), &TDisplayTexts::topLineRead);
    QSignalSpy bottomSpy(texts.get(), &TDisplayTexts::bottomLineRead);
    EXPECT_NE(texts->ReadLines(), 0u);
    answerAll();
    // Each log entry is function, start address and count: two function-3 reads of 16 registers,
    // top first.
    EXPECT_EQ(log(), (QStringList{QStringLiteral("3:3400:16"), QStringLiteral("3:3416:16")}));
    ASSERT_EQ(topSpy.size(), 1);
    ASSERT_EQ(bottomSpy.size(), 1);
    // The space-padded top line decodes with its padding to 32 characters, while the bottom line,
    // ended by zero registers, decodes as just "www".
    EXPECT_EQ(topSpy.at(0).at(0).toString(), QStringLiteral("Linha de cima").leftJustified(32));
    EXPECT_EQ(bottomSpy.at(0).at(0).toString(), QStringLiteral("www"));
}

TEST_F(DisplayTexts, SendingUnlocksPausesThenWritesBothLinesInOneRequest)
{
    identify();
    fake->clearLog();
    QSignalSpy written(texts.get(), &TDisplayTexts::linesWritten);
    // Once SendLines returns, only the unlock has gone out, a single write of 112 to register
    // 12901, and a send is pending.
    ASSERT_TRUE(texts->SendLines(QStringLiteral("ABC"), QStringLiteral("old")));
    // Nothing but the unlock until the pause is over; the caller is not held up.
    EXPECT_EQ(log(), QStringList{QStringLiteral("6:12901:1=112")});
    EXPECT_TRUE(texts->sendPending());
    // A second send in the pause replaces the waiting lines: one write only.
    ASSERT_TRUE(texts->SendLines(QStringLiteral("ABC"), QStringLiteral("Z")));
    // The second SendLines during the pause writes the unlock again but replaces the waiting
    // lines. So one 32-register write at 16000 carries the second pair, and linesWritten fires
    // once.
    ASSERT_TRUE(WaitUntil([&] { return !texts->sendPending(); }, 30000));
    EXPECT_EQ(log(), (QStringList{QStringLiteral("6:12901:1=112"), QStringLiteral("6:12901:1=112"),
                                  QStringLiteral("16:16000:32")}));
    EXPECT_EQ(fake->requests.last().values, display::PackLines(QStringLiteral("ABC"), QStringLiteral("Z")));
    EXPECT_EQ(written.size(), 1);
}

TEST_F(DisplayTexts, WritesFollowTheLinkRules)
{
    // Without a link: nothing goes out, nothing breaks, the codes are still judged.
    ASSERT_FALSE(controller->Active());
    // Without a link, the reads and the clock and counter writes return 0 and SendLines returns
    // false, yet SendCode still answers by the value alone: 5 is accepted and 0 refused.
    EXPECT_EQ(texts->ReadLines(), 0u);
    EXPECT_FALSE(texts->SendLines(QStringLiteral("A"), QStringLiteral("B")));
    EXPECT_EQ(texts->SyncClock(QDateTime::currentDateTime()), 0u);
    EXPECT_TRUE(texts->SendCode(5));
    EXPECT_FALSE(texts->SendCode(0));
    EXPECT_EQ(texts->SetRunningHours(10), 0u);
    EXPECT_EQ(texts->SetStartCounter(10), 0u);
    EXPECT_TRUE(fake->requests.isEmpty());

    // A link lost during the pause leaves the lines unsent.
    identify();
    fake->clearLog();
    ASSERT_TRUE(texts->SendLines(QStringLiteral("A"), QStringLiteral("B")));
    // Closing the Modbus client during the pause clears the pending send without the line write,
    // so only the unlock stays in the log.
    link->ModbusClient1()->close();
    ASSERT_TRUE(WaitUntil([&] { return !texts->sendPending(); }, 30000));
    EXPECT_EQ(log(), QStringList{QStringLiteral("6:12901:1=112")});
}

TEST_F(DisplayTexts, ServiceWritesAreRoundedAndChecked)
{
    identify();
    fake->clearLog();
    struct CodeCase {
        double value;
        bool accepted;
        QString request;
    };
    const double nan = std::numeric_limits<double>::quiet_NaN();
    // Codes are rounded to the nearest integer and must fall in 1 to 65535. 1234.4 sends 1234 and
    // 0.6 rounds to 1 and goes out, but 0.4 rounds to 0 and is refused, as are negatives, 65536,
    // 96690 and NaN.
    const CodeCase codes[] = {
        {1, true, QStringLiteral("6:20000:1=1")},
        {65535, true, QStringLiteral("6:20000:1=65535")},
        {1234.4, true, QStringLiteral("6:20000:1=1234")},
        {0.6, true, QStringLiteral("6:20000:1=1")},
        {0, false, {}},
        {0.4, false, {}},
        {-3, false, {}},
        {65536, false, {}},
        {96690, false, {}},
        {nan, false, {}},
    };
    for (const CodeCase &c : codes) {
        SCOPED_TRACE(c.value);
        // Cleared for each case, so a refused code must leave the log empty.
        fake->clearLog();
        EXPECT_EQ(texts->SendCode(c.value), c.accepted);
        EXPECT_EQ(log(), c.request.isEmpty() ? QStringList{} : QStringList{c.request});
    }

    fake->clearLog();
    // Running hours go to 37541 and the start counter to 37542, rounded and clamped to 0..65535
    // rather than refused. So 12.6 is sent as 13, 70000 as 65535 and -1 as 0.
    texts->SetRunningHours(12.6);
    texts->SetStartCounter(7);
    texts->SetRunningHours(70000);
    texts->SetStartCounter(-1);
    EXPECT_EQ(log(), (QStringList{QStringLiteral("6:37541:1=13"), QStringLiteral("6:37542:1=7"),
                                  QStringLiteral("6:37541:1=65535"), QStringLiteral("6:37542:1=0")}));

    fake->clearLog();
    // SyncClock returns nonzero and sends the three clock words at 12039 in one function-16
    // request.
    EXPECT_NE(texts->SyncClock(QDateTime(QDate(2025, 7, 9), QTime(8, 5, 3))), 0u);
    EXPECT_EQ(log(), QStringList{QStringLiteral("16:12039:3")});
    EXPECT_EQ(fake->requests.last().values, (TRegisterValues{1801, 2073, 773}));
}
