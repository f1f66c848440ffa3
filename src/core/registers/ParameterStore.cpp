/*
 * Helpers over the parameter and calendar arrays: they find the send blocks that differ from their
 * last sent copy, group the holidays by month, and adjust several parameters to the size in p[90].
 */
#include "ParameterStore.h"

TPendingBlocks DetectChanges(const TParamArray &Parametro, const TParamArray &oldPar,
                             const TCalendar &feriado, const TCalendar &oldFer)
{
    TPendingBlocks p;
    // Flags are indexed by block number minus one, so blocks 1 to 4 map to these four flags.
    bool *flags[] = {&p.savepar1, &p.savepar2, &p.savepar3, &p.saveFeriado};
    for (const TSendBlock &b : store::kSendBlocks) {
        bool differs = false;
        for (int k = b.first; k <= b.last && !differs; ++k)
            differs = b.number == 4 ? feriado[size_t(k)] != oldFer[size_t(k)]
                                    : Parametro[size_t(k)] != oldPar[size_t(k)];
        *flags[b.number - 1] = differs;
    }
    return p;
}

THolidayMonths RebuildMonthTable(const TCalendar &feriado)
{
    THolidayMonths t;
    for (int m = 1; m <= 12; ++m) {
        int n = 0;
        for (int slot = 0; slot < 15; ++slot) {
            const quint16 date = feriado[size_t(slot)];
            // The month is date / 32, so 100 falls in month 3; zero slots are skipped.
            if (date != 0 && date / 32 == m) {
                t.month[size_t(m - 1)][size_t(n++)] = date;
                ++t.ferCount;
            }
        }
    }
    return t;
}

void ApplyGeneratorSizeRules(TParamArray &p)
{
    // Any value other than 1 becomes 2, so only two sizes remain.
    if (p[90] != 1)
        p[90] = 2;
    if (p[90] == 1) {
        if (p[87] > 40)
            p[87] = 24;
        if (p[25] > 20)
            p[25] = 12;
        if (p[26] > 100)
            p[26] = 70;
    } else {
        if (p[87] <= 8)
            p[87] = 300;
        if (p[25] < 20)
            p[25] = 200;
        if (p[26] < 20)
            p[26] = 200;
    }
}

void CapNominalPowerForSize(TParamArray &p)
{
    // For size 1 this caps p[87] at 40, where ApplyGeneratorSizeRules resets it to 24.
    if (p[90] == 1 && p[87] > 40)
        p[87] = 40;
}
