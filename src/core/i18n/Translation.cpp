#include "Translation.h"

#include <QHash>
#include <QStringList>

namespace {

int g_language = lgPortuguese;

// The table as QStrings, and each key's first row by its case-folded text,
// built at the first lookup and kept for the program's lifetime.
struct TTranslationIndex {
    QStringList column[3];
    QHash<QString, int> firstRow;

    TTranslationIndex()
    {
        for (const auto rows : {TranslationTable(), SuiteTranslationRows()})
            add(rows);
    }

    void add(std::span<const TTranslationRow> rows)
    {
        for (const TTranslationRow &row : rows) {
            const int index = int(column[lgPortuguese].size());
            column[lgPortuguese].append(QString::fromUtf8(row.pt));
            column[lgEnglish].append(QString::fromUtf8(row.en));
            column[lgSpanish].append(QString::fromUtf8(row.es));
            // Rows of one key share their length, so the folded text alone
            // finds the first of them.
            const QString key = column[lgPortuguese].last().toCaseFolded();
            if (!firstRow.contains(key))
                firstRow.insert(key, index);
        }
    }
};

const TTranslationIndex &Index()
{
    static const TTranslationIndex index;
    return index;
}

} // namespace

int FindTranslationRow(const QString &text)
{
    const TTranslationIndex &index = Index();
    const auto found = index.firstRow.constFind(text.toCaseFolded());
    if (found == index.firstRow.cend())
        return -1;
    // Folding may change a text's length; a row of another length is no match.
    if (index.column[lgPortuguese].at(found.value()).size() != text.size())
        return -1;
    return found.value();
}

QString Traduzir(const QString &text)
{
    const int row = FindTranslationRow(text);
    if (row < 0)
        return text;
    return Index().column[g_language].at(row);
}

void SetCurrentLanguage(int index)
{
    if (index >= lgPortuguese && index <= lgSpanish)
        g_language = index;
}

int CurrentLanguage()
{
    return g_language;
}

QString LanguageSettingValue(int lang)
{
    switch (lang) {
    case lgPortuguese:
        return QStringLiteral("brazilianportuguese");
    case lgSpanish:
        return QStringLiteral("spanish");
    default:
        return QStringLiteral("english");
    }
}

int LanguageFromSetting(const QString &value)
{
    if (value == QLatin1String("brazilianportuguese"))
        return lgPortuguese;
    if (value == QLatin1String("spanish"))
        return lgSpanish;
    return lgEnglish;
}
