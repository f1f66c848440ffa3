/*
 * Walks the catalogue's rows in tree order, reports each row whose shown value differs between the
 * two sets, and then sweeps the raw words for differences that no shown row covers. Two per-word
 * bit masks are shared by both passes: `named` holds the bits already reported and `examined`
 * holds the bits any shown row looked at.
 */
#include "Compare.h"

#include "i18n/Translation.h"
#include "registers/ParameterStore.h"

#include <array>

namespace catalogue {

namespace {

// The bits of each word a row shows: one bit for a bit box, all for the rest.
QList<std::pair<int, quint16>> Coverage(const TRow &row)
{
    // A bit box covers only its own bit, so other bits of the same word stay free for other rows.
    if (row.kind == TWidgetKind::BitCheck)
        return {{row.index, quint16(1u << row.bit)}};
    // The slider word is covered whole, and of the partner word only the check box's bit.
    if (row.kind == TWidgetKind::SliderExt)
        return {{row.index, 0xFFFF}, {row.partner, quint16(1u << row.bit)}};
    QList<std::pair<int, quint16>> out;
    for (int k : WordsOf(row))
        out.append({k, 0xFFFF});
    return out;
}

} // namespace

QList<TDifference> CompareSets(const TSet &a, const TSet &b)
{
    QList<TDifference> out;
    std::array<quint16, store::kSize> named{};    // bits already reported
    std::array<quint16, store::kSize> examined{}; // bits some shown row looked at
    for (const TRow &row : Rows()) {
        // Visibility is judged by the first set only.
        if (!IsShown(row, a) || !EntryShown(row.entry, a))
            continue;
        bool fresh = false;
        for (const auto &[k, mask] : Coverage(row)) {
            // Bits are marked as examined even when they do not differ, so the final sweep never
            // lists them by number.
            examined[size_t(k)] |= mask;
            // A row counts only if it covers a bit not yet reported; a second full-word row on an
            // already named word is skipped.
            if ((named[size_t(k)] & mask) != mask)
                fresh = true;
        }
        if (!fresh || !Differs(row, a, b))
            continue;
        for (const auto &[k, mask] : Coverage(row))
            named[size_t(k)] |= mask;
        out.append({row.entry, EntryPath(row.entry), Title(row), WordsOf(row), FormatValue(row, a), FormatValue(row, b)});
    }
    // A word is listed by number only for bits that differ and that no shown row covered; for
    // example, 5 against 7 differ in bit 1 only.
    for (int k = 1; k <= store::kParameters; ++k) {
        const quint16 va = a.data.Parametro[size_t(k)];
        const quint16 vb = b.data.Parametro[size_t(k)];
        if (((va ^ vb) & ~examined[size_t(k)] & ~named[size_t(k)]) == 0)
            continue;
        out.append({QString(), QString(), Traduzir(QStringLiteral("Parâmetro ")) + QString::number(k), {k},
                    QString::number(va), QString::number(vb)});
    }
    return out;
}

} // namespace catalogue
