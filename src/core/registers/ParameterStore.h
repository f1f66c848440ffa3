#pragma once

#include <QtGlobal>

#include <array>

// The parameter blocks as they are written back to the controller.
struct TSendBlock {
    int number;       // 1..3, 4 for the calendar
    int first, last;  // store indexes compared for changes
    quint16 start;    // first register written
    int count;        // registers written
    int writeFrom;    // code of the write in progress
    int copyFirst, copyLast; // store indexes taken as sent on success
};

namespace store {
inline constexpr int kSize = 251;
inline constexpr int kParameters = 140;
inline constexpr int kLimits = 105;
inline constexpr int kCalendarWords = 17;
inline constexpr int kCalendarRead = 16;
inline constexpr quint16 kCalendarStart = 14080;

inline constexpr int kWriteBlock1 = 1411;
inline constexpr int kWriteBlock2 = 1412;
inline constexpr int kWriteBlock3 = 1413;
inline constexpr int kWriteCalendar = 1414;
inline constexpr int kWriteNone = 0;

// Parameter 140 is read with block 3's neighbours but is never sent or compared.
inline constexpr std::array<TSendBlock, 4> kSendBlocks = {{
    {1, 1, 54, 5001, 54, kWriteBlock1, 1, 54},
    {2, 55, 104, 5055, 50, kWriteBlock2, 55, 104},
    {3, 105, 139, 5105, 35, kWriteBlock3, 105, 140},
    {4, 0, 16, kCalendarStart, 17, kWriteCalendar, 0, 16},
}};
} // namespace store

using TParamArray = std::array<quint16, store::kSize>;
using TCalendar = std::array<quint16, store::kCalendarWords>;

// Which blocks differ from what the controller is known to hold.
struct TPendingBlocks {
    bool savepar1 = false;
    bool savepar2 = false;
    bool savepar3 = false;
    bool saveFeriado = false;
    bool changed() const { return savepar1 || savepar2 || savepar3 || saveFeriado; }
    bool pending(int block) const
    {
        switch (block) {
        case 1: return savepar1;
        case 2: return savepar2;
        case 3: return savepar3;
        case 4: return saveFeriado;
        }
        return false;
    }
};

TPendingBlocks DetectChanges(const TParamArray &Parametro, const TParamArray &oldPar,
                             const TCalendar &feriado, const TCalendar &oldFer);

// The holiday calendar: words 0..14 dates (day + 32 x month, 0 = empty,
// filled from slot 0), word 15 options, word 16 the number of dates (set
// only when sending). The month table lists each month's dates in list order.
struct THolidayMonths {
    std::array<std::array<quint16, 15>, 12> month{};
    int ferCount = 1; // one more than the number of dates
};
THolidayMonths RebuildMonthTable(const TCalendar &feriado);

// The generator size, parameter 90: 1 up to 40 kVA, 2 over 40 kVA (anything
// but 1 counts as 2 and is stored so). Brings nominal power (87), load CT
// ratio (25) and maximum load current (26) into line with the size.
void ApplyGeneratorSizeRules(TParamArray &Parametro);
// Nominal power of a small generator is at most 40 kVA.
void CapNominalPowerForSize(TParamArray &Parametro);
