/*
 * Edits the holiday calendar words: it checks day/month pairs, steps the shown month, adds,
 * removes or toggles encoded dates in the fifteen slots while keeping them gap-free, and reads or
 * sets the option bits. ToggleDate combines Contains with RemoveDate or AddDate, then rebuilds the
 * month table from the slots.
 */
#include "Holidays.h"

#include "RegisterText.h"

namespace holidays {

int DaysShown(int month)
{
    switch (month) {
    case 2:
        return 29;
    case 4:
    case 6:
    case 9:
    case 11:
        return 30;
    default:
        return month >= 1 && month <= 12 ? 31 : 0;
    }
}

bool IsValidDate(int day, int month)
{
    return day >= 1 && day <= DaysShown(month);
}

int NextMonth(int mes)
{
    // 0 through 11 step up by one; 12 and above, and negatives, give 1.
    return mes >= 12 || mes < 0 ? 1 : mes + 1;
}

int PreviousMonth(int mes)
{
    // 1 and below, and anything past 12, give 12.
    return mes <= 1 || mes > 12 ? 12 : mes - 1;
}

int DateCount(const TCalendar &feriado)
{
    int n = 0;
    for (int slot = 0; slot < kMaxDates; ++slot)
        n += feriado[size_t(slot)] != 0;
    return n;
}

bool Contains(const TCalendar &feriado, quint16 date)
{
    // An empty slot holds 0, so 0 never counts as a stored date.
    if (date == 0)
        return false;
    for (int slot = 0; slot < kMaxDates; ++slot)
        if (feriado[size_t(slot)] == date)
            return true;
    return false;
}

TChange AddDate(TCalendar &feriado, quint16 date)
{
    // The date is decoded and its day checked: 409 gives day 25, month 12; day 0, or a day past
    // DaysShown such as 159 (31 + 32 x 4), is rejected.
    if (!IsValidDate(DateDay(date), DateMonth(date)))
        return TChange::Invalid;
    if (Contains(feriado, date))
        return TChange::Added; // already there: the list keeps one copy
    // The first empty slot, which is the end of a list without gaps; a list
    // read with a gap is filled there rather than overwriting a date.
    for (int slot = 0; slot < kMaxDates; ++slot) {
        if (feriado[size_t(slot)] == 0) {
            feriado[size_t(slot)] = date;
            return TChange::Added;
        }
    }
    return TChange::Full;
}

bool RemoveDate(TCalendar &feriado, quint16 date)
{
    if (date == 0)
        return false;
    // Every copy goes, so that the day no longer shows as a holiday.
    int kept = 0;
    bool removed = false;
    for (int slot = 0; slot < kMaxDates; ++slot) {
        const quint16 d = feriado[size_t(slot)];
        if (d == date)
            removed = true;
        else
            feriado[size_t(kept++)] = d;
    }
    for (int slot = kept; slot < kMaxDates; ++slot)
        feriado[size_t(slot)] = 0;
    return removed;
}

TChange ToggleDate(TCalendar &feriado, THolidayMonths &months, int day, int month)
{
    if (!IsValidDate(day, month))
        return TChange::Invalid;
    const quint16 date = EncodeDate(day, month);
    TChange result = TChange::Removed;
    if (Contains(feriado, date))
        RemoveDate(feriado, date);
    else
        result = AddDate(feriado, date);
    months = RebuildMonthTable(feriado);
    return result;
}

bool Option(const TCalendar &feriado, int bit)
{
    return bit >= 0 && bit < kOptionBits && TestBit(feriado[kOptionsWord], bit);
}

void SetOption(TCalendar &feriado, int bit, bool on)
{
    if (bit < 0 || bit >= kOptionBits)
        return;
    feriado[kOptionsWord] = SetBit(feriado[kOptionsWord], bit, on);
}

} // namespace holidays
