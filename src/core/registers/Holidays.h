#pragma once

#include "ParameterStore.h"

// The holiday calendar as the calendar page edits it: up to 15 dates kept in
// slots 0..14 in the order they were added, without gaps; word 15 holds the
// holiday options and word 16 the number of dates (written when sending).
namespace holidays {
inline constexpr int kMaxDates = 15;
inline constexpr int kOptionsWord = 15;
inline constexpr int kCountWord = 16;
// Option bits of word 15.
inline constexpr int kNoPeakHours = 0;
inline constexpr int kNoPeriodicStart = 1;
inline constexpr int kNoMainsFailure = 2;
inline constexpr int kOptionBits = 3;

// day + 32 x month; 25 December is 409.
constexpr quint16 EncodeDate(int day, int month) { return quint16(day + 32 * month); }
constexpr int DateDay(quint16 date) { return date % 32; }
constexpr int DateMonth(quint16 date) { return date / 32; }

// The last day the calendar offers for a month: 29 for February (a holiday
// there holds in leap years), 30 or 31 for the others; 0 outside 1..12.
int DaysShown(int month);
// A day the calendar offers in that month.
bool IsValidDate(int day, int month);

// The month after / before `mes`, wrapping December to January and back.
// Forward from 0 (no month shown yet) is January.
int NextMonth(int mes);
int PreviousMonth(int mes);

// Dates in slots 0..14 (non-zero words).
int DateCount(const TCalendar &feriado);
bool Contains(const TCalendar &feriado, quint16 date);

enum class TChange {
    Added,
    Removed,
    Full,    // fifteen dates already: nothing changed
    Invalid, // no such day in that month: nothing changed
};

// A click on a day of the month on screen: adds the date when it is not in
// the list (in the first empty slot), removes it when it is (later dates move
// down one slot). The month table follows. Words 15 and 16 are never touched.
TChange ToggleDate(TCalendar &feriado, THolidayMonths &months, int day, int month);
// The two halves of the click; the month table is left to the caller.
TChange AddDate(TCalendar &feriado, quint16 date);
bool RemoveDate(TCalendar &feriado, quint16 date);

bool Option(const TCalendar &feriado, int bit);
// Bits 0..2 of word 15 only; any other bit changes nothing.
void SetOption(TCalendar &feriado, int bit, bool on);
} // namespace holidays
