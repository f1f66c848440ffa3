// The holiday calendar as the calendar page edits it: date encoding, the days
// each month offers, month stepping, adding and removing dates in order
// without gaps, the fifteen-date limit and the option bits.
#include "registers/Holidays.h"

#include <gtest/gtest.h>

#include <utility>
#include <vector>

using namespace holidays;

namespace {

using TDay = std::pair<int, int>; // day, month

// The first kMaxDates words of the calendar, where the dates are kept.
std::vector<quint16> Dates(const TCalendar &feriado)
{
    return {feriado.begin(), feriado.begin() + kMaxDates};
}

// Month is 1 to 12 and indexes month - 1. A row ends at its first zero entry.
std::vector<quint16> Row(const THolidayMonths &months, int month)
{
    std::vector<quint16> row;
    for (quint16 d : months.month[size_t(month - 1)]) {
        if (d == 0)
            break;
        row.push_back(d);
    }
    return row;
}

// Encodes the dates in the given order and pads with zeros to kMaxDates, matching the slots after
// removals close gaps.
std::vector<quint16> Slots(std::initializer_list<TDay> days)
{
    std::vector<quint16> v;
    for (const TDay &d : days)
        v.push_back(EncodeDate(d.first, d.second));
    v.resize(kMaxDates, 0);
    return v;
}

} // namespace

// A date word is day + 32 * month, so 25/12 is 25 + 384 = 409, and DateDay and DateMonth take it
// apart again.
TEST(Holidays, DatesAreDayPlusThirtyTwoTimesMonth)
{
    struct Case {
        int day, month;
        quint16 word;
    };
    const Case cases[] = {{25, 12, 409}, {1, 1, 33}, {31, 1, 63}, {1, 5, 161}, {29, 2, 93}};
    for (const Case &c : cases) {
        SCOPED_TRACE(testing::Message() << c.day << "/" << c.month);
        EXPECT_EQ(EncodeDate(c.day, c.month), c.word);
        EXPECT_EQ(DateDay(c.word), c.day);
        EXPECT_EQ(DateMonth(c.word), c.month);
    }
}

// Validity ignores the year, so 29 February is always offered. Months of 30 days refuse 31, and
// day 0, day 32, month 0 and month 13 are refused.
TEST(Holidays, EachMonthOffersItsOwnDays)
{
    struct Case {
        int day, month;
        bool valid;
    };
    const Case cases[] = {
        {31, 1, true},  {29, 2, true},   {30, 2, false}, {31, 2, false}, {31, 3, true},
        {30, 4, true},  {31, 4, false},  {31, 6, false}, {31, 9, false}, {31, 11, false},
        {31, 12, true}, {0, 5, false},   {32, 5, false}, {1, 0, false},  {1, 13, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(testing::Message() << c.day << "/" << c.month);
        EXPECT_EQ(IsValidDate(c.day, c.month), c.valid);
    }
}

// Month 0 steps forward to 1 and back to 12, and 12 wraps forward to 1.
TEST(Holidays, MonthStepsWrapAroundTheYear)
{
    struct Case {
        int mes, next, previous;
    };
    const Case cases[] = {{0, 1, 12}, {1, 2, 12}, {5, 6, 4}, {12, 1, 11}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.mes);
        EXPECT_EQ(NextMonth(c.mes), c.next);
        EXPECT_EQ(PreviousMonth(c.mes), c.previous);
    }
}

// Clicks in order; the list, the month rows and the count that is sent follow.
TEST(Holidays, ClicksAddAndRemoveDatesInOrderWithoutGaps)
{
    struct Case {
        const char *name;
        std::vector<TDay> clicks;
        TChange last;
        std::vector<quint16> slots;
        int month;
        std::vector<quint16> row;
    };
    // Removing 21/4 from 1/1, 21/4, 25/12 moves 25/12 up to slot 1. An invalid click returns
    // Invalid and changes nothing, so 1/2 stays alone after 31/2.
    const Case cases[] = {
        {"add and remove 1 May", {{1, 5}, {1, 5}}, TChange::Removed, Slots({}), 5, {}},
        {"March row in list order", {{2, 2}, {10, 3}, {5, 3}}, TChange::Added, Slots({{2, 2}, {10, 3}, {5, 3}}), 3,
         {EncodeDate(10, 3), EncodeDate(5, 3)}},
        {"a middle date leaves no gap", {{1, 1}, {21, 4}, {25, 12}, {21, 4}}, TChange::Removed,
         Slots({{1, 1}, {25, 12}}), 4, {}},
        {"the first date removed", {{1, 1}, {7, 9}, {15, 11}, {1, 1}}, TChange::Removed,
         Slots({{7, 9}, {15, 11}}), 11, {EncodeDate(15, 11)}},
        {"29 February is offered", {{29, 2}}, TChange::Added, Slots({{29, 2}}), 2, {EncodeDate(29, 2)}},
        {"31 February is no date", {{1, 2}, {31, 2}}, TChange::Invalid, Slots({{1, 2}}), 2, {EncodeDate(1, 2)}},
        {"31 April is no date", {{31, 4}}, TChange::Invalid, Slots({}), 4, {}},
        {"month 13 is no date", {{1, 13}}, TChange::Invalid, Slots({}), 1, {}},
    };
    // Each case starts from an empty list with options word 5 and a month table built from it. A
    // click on a listed date removes it, and a click on any other valid date adds it.
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        TCalendar feriado{};
        feriado[kOptionsWord] = 5;
        THolidayMonths months = RebuildMonthTable(feriado);
        TChange last = TChange::Invalid;
        for (const TDay &d : c.clicks)
            last = ToggleDate(feriado, months, d.first, d.second);
        EXPECT_EQ(last, c.last);
        EXPECT_EQ(Dates(feriado), c.slots);
        EXPECT_EQ(Row(months, c.month), c.row);
        // ferCount stays one above the number of dates, and no click here changes the options word
        // or the count word.
        EXPECT_EQ(months.ferCount - 1, DateCount(feriado));
        EXPECT_EQ(feriado[kOptionsWord], 5);
        EXPECT_EQ(feriado[kCountWord], 0);
    }
}

// Fifteen dates fill the list: a sixteenth is refused and leaves the options
// and the count alone; removing one makes room again at the end.
TEST(Holidays, ASixteenthDateIsRefused)
{
    // The count word is preset to 15 and must stay 15 through every click, even when the list
    // fills.
    TCalendar feriado{};
    feriado[kOptionsWord] = 7;
    feriado[kCountWord] = 15;
    THolidayMonths months = RebuildMonthTable(feriado);
    for (int day = 1; day <= kMaxDates; ++day)
        ASSERT_EQ(ToggleDate(feriado, months, day, 1), TChange::Added);
    const TCalendar full = feriado;
    // With all slots used, a new date returns Full and leaves the whole calendar as it was.
    EXPECT_EQ(ToggleDate(feriado, months, 20, 1), TChange::Full);
    EXPECT_EQ(feriado, full);
    EXPECT_EQ(months.ferCount, 16);
    // Removing 3/1 shifts the later dates up one place, so 20/1 then goes into the last slot,
    // index 14.
    EXPECT_EQ(ToggleDate(feriado, months, 3, 1), TChange::Removed);
    EXPECT_EQ(ToggleDate(feriado, months, 20, 1), TChange::Added);
    EXPECT_EQ(feriado[14], EncodeDate(20, 1));
    EXPECT_EQ(feriado[kOptionsWord], 7);
    EXPECT_EQ(feriado[kCountWord], 15);
}

// A list as some controller may hold it: with a gap, or a date twice. Adding
// never overwrites a date, and a removed day no longer shows as a holiday.
TEST(Holidays, ReadListsWithGapsOrCopiesStaySound)
{
    struct Case {
        const char *name;
        std::vector<quint16> read;
        TDay click;
        TChange result;
        std::vector<quint16> slots;
    };
    const quint16 jan1 = EncodeDate(1, 1), dec25 = EncodeDate(25, 12), may1 = EncodeDate(1, 5);
    // In a list read with a zero gap, adding fills the first zero slot, so may1 lands between jan1
    // and dec25. Removing a date removes every copy, and later entries, gaps included, shift up
    // one place: jan1, dec25, 0, may1 becomes jan1, 0, may1.
    const Case cases[] = {
        {"gap filled, nothing overwritten", {jan1, 0, dec25}, {1, 5}, TChange::Added, {jan1, may1, dec25}},
        {"every copy removed", {jan1, dec25, jan1}, {1, 1}, TChange::Removed, {dec25}},
        {"removal keeps a later gap's place", {jan1, dec25, 0, may1}, {25, 12}, TChange::Removed, {jan1, 0, may1}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        TCalendar feriado{};
        for (size_t i = 0; i < c.read.size(); ++i)
            feriado[i] = c.read[i];
        THolidayMonths months = RebuildMonthTable(feriado);
        EXPECT_EQ(ToggleDate(feriado, months, c.click.first, c.click.second), c.result);
        std::vector<quint16> expected = c.slots;
        expected.resize(kMaxDates, 0);
        EXPECT_EQ(Dates(feriado), expected);
        // The month table rebuilt from a list with gaps or copies keeps ferCount one above
        // DateCount after the edit.
        EXPECT_EQ(months.ferCount - 1, DateCount(feriado));
    }
}

TEST(Holidays, OptionsAreBitsZeroToTwoOfWordFifteen)
{
    struct Case {
        quint16 before;
        int bit;
        bool on;
        quint16 after;
    };
    // kNoPeakHours is bit 0 (1), kNoPeriodicStart is bit 1 (2) and kNoMainsFailure is bit 2, so
    // clearing it from 7 gives 3. Bits 3 and -1 change nothing.
    const Case cases[] = {
        {0, kNoPeriodicStart, true, 2},
        {0, kNoPeakHours, true, 1},
        {7, kNoMainsFailure, false, 3},
        {0x8000, kNoPeakHours, true, 0x8001}, // bits beyond the options are kept
        {0, 3, true, 0},                      // no such option
        {5, -1, false, 5},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(testing::Message() << c.before << " bit " << c.bit);
        TCalendar feriado{};
        // Date slot 0 and the count word are checked afterwards to show that SetOption writes only
        // the options word.
        feriado[0] = 33;
        feriado[kOptionsWord] = c.before;
        SetOption(feriado, c.bit, c.on);
        EXPECT_EQ(feriado[kOptionsWord], c.after);
        EXPECT_EQ(feriado[0], 33);
        EXPECT_EQ(feriado[kCountWord], 0);
        // Option is read back only for bits in range, where it must match what was set.
        if (c.bit >= 0 && c.bit < kOptionBits) {
            EXPECT_EQ(Option(feriado, c.bit), c.on);
        }
    }
}
