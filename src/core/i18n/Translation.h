#pragma once

#include <QString>

#include <span>

// Every text the suite shows is written in Portuguese and turned into the
// language in use at the moment it is shown, through one fixed table of
// Portuguese, English and Spanish texts. UI thread only.

enum TLanguage { lgPortuguese = 0, lgEnglish = 1, lgSpanish = 2 };

// One row of the table, UTF-8. Several rows may share a key (the Portuguese
// text, letter case ignored); only the first of them is ever used.
struct TTranslationRow {
    const char *pt;
    const char *en;
    const char *es;
};

// All rows, in their fixed order.
std::span<const TTranslationRow> TranslationTable();
// Rows the suite adds after the fixed table, for texts it shows that the
// table lacks; looked up after every fixed row.
std::span<const TTranslationRow> SuiteTranslationRows();

// The row Traduzir answers for a text (added rows count on from the end of
// the fixed table): the first whose Portuguese text has
// the text's length and equals it when letter case is ignored ("Á" and "á"
// are the same letter, accents still count). -1 when there is none.
int FindTranslationRow(const QString &text);

// The text in the current language. A text without a row comes back
// unchanged in every language; in Portuguese a found text comes back as the
// row writes it ("Marcar todos" gives "Marcar Todos").
QString Traduzir(const QString &text);

// The column Traduzir uses; starts at lgPortuguese. An index other than
// 0, 1 or 2 is ignored and the language stays as it was.
void SetCurrentLanguage(int index);
int CurrentLanguage();

// "Language" in config.ini: "brazilianportuguese", "english", "spanish".
// An index other than 0, 1 or 2 is saved as "english".
QString LanguageSettingValue(int lang);
// Exactly "brazilianportuguese" is Portuguese and exactly "spanish" Spanish;
// anything else, another letter case included, is English.
int LanguageFromSetting(const QString &value);

// Marks the Portuguese text of a fixed control; the window's language pass
// shows it through Traduzir each time the language changes.
constexpr const char *TextoFixo(const char *pt)
{
    return pt;
}
