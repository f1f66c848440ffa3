/*
 * Folds texts into a form that ignores case and accents, and finds the rows whose translated title
 * contains the folded typed text. Only rows the set shows, on entries the tree shows, are
 * searched.
 */
#include "Search.h"

namespace catalogue {

QString FoldForSearch(const QString &text)
{
    // Decomposed, the accents are marks of their own, dropped here: "ç" is "c", "ã" is "a".
    const QString decomposed = text.normalized(QString::NormalizationForm_KD);
    QString out;
    out.reserve(decomposed.size());
    for (const QChar ch : decomposed) {
        if (ch.category() == QChar::Mark_NonSpacing || ch.category() == QChar::Mark_SpacingCombining ||
            ch.category() == QChar::Mark_Enclosing)
            continue;
        // Every blank becomes a plain space; simplified() then trims and merges runs, so "Tensão
        // Máx" folds to "tensao max".
        out.append(ch.isSpace() ? QChar(u' ') : ch);
    }
    return out.toCaseFolded().simplified();
}

QList<TFound> FindRows(const QString &typed, const TSet &set)
{
    const QString wanted = FoldForSearch(typed);
    // A blank query returns nothing rather than every row.
    if (wanted.isEmpty())
        return {};
    QList<TFound> out;
    for (const TRow &row : Rows()) {
        if (!IsShown(row, set) || !EntryShown(row.entry, set))
            continue;
        const QString title = Title(row).simplified();
        // Rows with an empty title never match; the title returned is simplified but not folded.
        if (!title.isEmpty() && FoldForSearch(title).contains(wanted))
            out.append({&row, title, EntryPath(row.entry)});
    }
    return out;
}

} // namespace catalogue
