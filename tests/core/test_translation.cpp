#include "i18n/Translation.h"

#include <gtest/gtest.h>

#include <QHash>
#include <QString>
#include <QStringList>

#include <string>

using namespace Qt::StringLiterals;

namespace {

QString Pt(const TTranslationRow &row) { return QString::fromUtf8(row.pt); }
QString En(const TTranslationRow &row) { return QString::fromUtf8(row.en); }
QString Es(const TTranslationRow &row) { return QString::fromUtf8(row.es); }

qsizetype TrailingBlanks(const QString &text)
{
    qsizetype n = 0;
    while (n < text.size() && text.at(text.size() - 1 - n) == u' ')
        ++n;
    return n;
}

// The language is global state: every test starts and ends in Portuguese.
class TranslationTest : public ::testing::Test {
protected:
    void SetUp() override { SetCurrentLanguage(lgPortuguese); }
    void TearDown() override { SetCurrentLanguage(lgPortuguese); }
};

} // namespace

// Declared first: nothing has chosen a language yet in this process.
TEST(TranslationStartup, StartsInPortuguese)
{
    EXPECT_EQ(CurrentLanguage(), lgPortuguese);
    EXPECT_EQ(Traduzir(QStringLiteral("Rede")).toStdString(), "Rede");
}

TEST_F(TranslationTest, LooksUpTextsInTheCurrentLanguage)
{
    struct Case {
        const char *text;
        int language;
        const char *expected;
    };
    const Case cases[] = {
        // Not in the table: unchanged whatever the language.
        {"Tensão do Alternador", lgPortuguese, "Tensão do Alternador"},
        {"Tensão do Alternador", lgEnglish, "Tensão do Alternador"},
        {"Valor fora da faixa", lgSpanish, "Valor fora da faixa"},
        {"", lgPortuguese, ""},
        {"", lgEnglish, ""},
        {"", lgSpanish, ""},
        // The later "Temperatura da água" row is never used: the first row
        // of the key answers, letter case ignored.
        {"Temperatura da água", lgEnglish, "Coolant Temperature"},
        {"Temperatura da água", lgSpanish, "Temperatura del Refrigerante"},
        {"Temperatura da água", lgPortuguese, "Temperatura da Água"},
        // Portuguese gives the row's own spelling back.
        {"Marcar todos", lgPortuguese, "Marcar Todos"},
        {"Marcar todos", lgEnglish, "Select All"},
        {"RESFRIAR E PARAR", lgPortuguese, "Resfriar e parar"},
        // The select-all buttons ask in lower case; the "Desmarcar Todos"
        // row answers them like "Marcar todos".
        {"Desmarcar todos", lgEnglish, "Deselect All"},
        // Accented capitals fold like plain ones; accents themselves count.
        {"NÍVEL DE ÁGUA", lgEnglish, "Coolant Level"},
        {"Nivel de Água", lgEnglish, "Nivel de Água"},
        {"Nivel de Água", lgSpanish, "Nivel de Água"},
        // Trailing blanks are part of the key.
        {"Entrada Auxiliar ", lgEnglish, "Digital Input "},
        {"Entrada Auxiliar ", lgSpanish, "Entrada Digital "},
        {"Entrada Auxiliar", lgEnglish, "Entrada Auxiliar"},
        {"Entrada Auxiliar", lgSpanish, "Entrada Auxiliar"},
        {"FALHA  ", lgEnglish, "FAULT  "},
        {"FALHA ", lgEnglish, "FALHA "},
        {" Rede", lgEnglish, " Rede"},
        // A repeated key with other translations further down: the first row.
        {"Rede", lgSpanish, "Red Eléctrica"},
        {"rede", lgEnglish, "Mains"},
        {"Ler Parâmetros do Controlador", lgEnglish, "Tranfer Parameters from Controller"},
        {"Parar por \"Erro no Sensor de Temperatura\"", lgEnglish,
         "Stop on \"Temperature Sensor Error\""},
        // Two keys one letter apart stay apart.
        {"Verificanto atualizações...", lgSpanish, "Buscando actualizaciones..."},
        {"Instervalo entre Partidas", lgEnglish, "Interval Between Starts"},
        {"Desativado", lgSpanish, "Desactivado"},
        {"Desativada", lgSpanish, "Desactivada"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(std::string(c.text) + " / language " + std::to_string(c.language));
        SetCurrentLanguage(c.language);
        EXPECT_EQ(Traduzir(QString::fromUtf8(c.text)).toStdString(), c.expected);
    }
}

TEST_F(TranslationTest, UnknownLanguageIndexKeepsTheLanguage)
{
    SetCurrentLanguage(lgSpanish);
    SetCurrentLanguage(3);
    SetCurrentLanguage(-1);
    EXPECT_EQ(CurrentLanguage(), lgSpanish);
    EXPECT_EQ(Traduzir(QStringLiteral("Salvar")).toStdString(), "Guardar");
}

TEST(TranslationTable, TellingRowsSitAtTheirPlaces)
{
    struct Row {
        int index;
        const char *pt;
        const char *en;
        const char *es;
    };
    const Row expected[] = {
        {0, "Salvar", "Save", "Guardar"},
        {5, "Parametrização", "Settings", "Configuración"},
        {7, "Rede", "Mains", "Red Eléctrica"},
        {10, "Motor", "Engine", "Motor"},
        {12, "Temperatura da Água", "Coolant Temperature", "Temperatura del Refrigerante"},
        {17, "Entrada Auxiliar ", "Digital Input ", "Entrada Digital "},
        {113, "Ler Parâmetros do Controlador", "Tranfer Parameters from Controller",
         "Leer parámetros del controlador"},
        {295, "Reservado", "Reserved", "Reservado"},
        {302, "Versão atual: ", "Current version: ", "Versión actual: "},
        {306, "Atualizar Depois", "Update Later", "Actualizar más tarde"},
        {386, "Temperatura da água", "Water temperature", "Temperatura del agua"},
    };
    const auto rows = TranslationTable();
    for (const Row &r : expected) {
        SCOPED_TRACE(r.index);
        ASSERT_LT(size_t(r.index), rows.size());
        EXPECT_STREQ(rows[r.index].pt, r.pt);
        EXPECT_STREQ(rows[r.index].en, r.en);
        EXPECT_STREQ(rows[r.index].es, r.es);
    }
}

TEST(TranslationTable, RowAndKeyCounts)
{
    const auto rows = TranslationTable();
    ASSERT_EQ(rows.size(), 473u);

    QHash<QString, int> occurrences;
    QStringList keys; // first spelling of each key, in table order
    for (const TTranslationRow &row : rows) {
        const QString folded = Pt(row).toCaseFolded();
        if (occurrences[folded]++ == 0)
            keys.append(Pt(row));
    }
    EXPECT_EQ(keys.size(), 421);

    int repeatedKeys = 0;
    int laterRows = 0;
    for (const int n : occurrences) {
        EXPECT_LE(n, 3);
        if (n > 1) {
            ++repeatedKeys;
            laterRows += n - 1;
        }
    }
    EXPECT_EQ(repeatedKeys, 46);
    EXPECT_EQ(laterRows, 52);

    QStringList endInBlank;
    for (const QString &key : keys)
        if (key.endsWith(u' '))
            endInBlank.append(key);
    const QStringList expectedBlank = {
        u"Entrada Auxiliar "_s,
        u"Saída Auxiliar "_s,
        u"Entrada Analógica "_s,
        u"Erro ao iniciar envio: "_s,
        u"ERRO CRÍTICO: "_s,
        u"Erro ao selecionar arquivo: "_s,
        u"Erro reportado pelo controlador: "_s,
        u"FALHA  "_s,
        u"AVISO  "_s,
        u"EVENTO "_s,
        u"Versão atual: "_s,
        u"Versão disponível: "_s,
    };
    EXPECT_EQ(endInBlank, expectedBlank);
}

TEST(TranslationTable, EveryRowIsCompleteAndEndsLikeItsKey)
{
    const QStringList appendedAfter = {u":"_s, u"("_s, u"0x"_s, u"."_s, u"!"_s};
    for (const TTranslationRow &row : TranslationTable()) {
        const QString pt = Pt(row), en = En(row), es = Es(row);
        SCOPED_TRACE(pt.toStdString());
        // Valid UTF-8 all through: decoding loses nothing.
        for (const char *text : {row.pt, row.en, row.es})
            EXPECT_EQ(QString::fromUtf8(text).toUtf8(), QByteArray(text)) << text;
        EXPECT_FALSE(pt.trimmed().isEmpty());
        EXPECT_FALSE(en.trimmed().isEmpty());
        EXPECT_FALSE(es.trimmed().isEmpty());
        EXPECT_EQ(TrailingBlanks(en), TrailingBlanks(pt));
        EXPECT_EQ(TrailingBlanks(es), TrailingBlanks(pt));
        EXPECT_FALSE(pt.startsWith(u' ') || en.startsWith(u' ') || es.startsWith(u' '));
        const QString tail = pt.trimmed();
        for (const QString &mark : appendedAfter) {
            if (tail.endsWith(mark)) {
                EXPECT_TRUE(en.trimmed().endsWith(mark)) << en.toStdString();
                EXPECT_TRUE(es.trimmed().endsWith(mark)) << es.toStdString();
            }
        }
    }
}

namespace {

// The lookup as the table defines it, row by row: the first row of the same
// length that equals the text when letter case is ignored.
int FirstMatchingRow(const QString &text)
{
    const auto rows = TranslationTable();
    for (int i = 0; i < int(rows.size()); ++i) {
        const QString pt = Pt(rows[i]);
        if (pt.size() == text.size() && pt.compare(text, Qt::CaseInsensitive) == 0)
            return i;
    }
    return -1;
}

} // namespace

// Every key in any letter case, and its near misses, against the row-by-row lookup.
TEST(TranslationTable, EveryKeyFindsItsFirstRow)
{
    const auto rows = TranslationTable();
    for (int i = 0; i < int(rows.size()); ++i) {
        const QString pt = Pt(rows[i]);
        SCOPED_TRACE(pt.toStdString());
        const int first = FirstMatchingRow(pt);
        EXPECT_LE(first, i);
        EXPECT_EQ(FindTranslationRow(pt), first);
        for (const QString &variant : {pt.toUpper(), pt.toLower(), pt + u' ', pt.chopped(1), u' ' + pt})
            EXPECT_EQ(FindTranslationRow(variant), FirstMatchingRow(variant)) << variant.toStdString();
    }
}

TEST(LanguageSetting, ValuesWrittenToTheSettingsFile)
{
    EXPECT_EQ(LanguageSettingValue(lgPortuguese).toStdString(), "brazilianportuguese");
    EXPECT_EQ(LanguageSettingValue(lgEnglish).toStdString(), "english");
    EXPECT_EQ(LanguageSettingValue(lgSpanish).toStdString(), "spanish");
    EXPECT_EQ(LanguageSettingValue(3).toStdString(), "english");
    EXPECT_EQ(LanguageSettingValue(-1).toStdString(), "english");
    for (int lang : {lgPortuguese, lgEnglish, lgSpanish})
        EXPECT_EQ(LanguageFromSetting(LanguageSettingValue(lang)), lang);
}

TEST(LanguageSetting, OnlyExactValuesSelectPortugueseOrSpanish)
{
    struct Case {
        const char *value;
        int expected;
    };
    const Case cases[] = {
        {"brazilianportuguese", lgPortuguese},
        {"spanish", lgSpanish},
        {"english", lgEnglish},
        {"Spanish", lgEnglish},
        {"SPANISH", lgEnglish},
        {"spanish ", lgEnglish},
        {"BrazilianPortuguese", lgEnglish},
        {"portuguese", lgEnglish},
        {"2", lgEnglish},
        {"", lgEnglish},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.value);
        EXPECT_EQ(LanguageFromSetting(QString::fromUtf8(c.value)), c.expected);
    }
}

TEST(SuiteTranslations, AddedRowsTranslateTextsTheFixedTableLacks)
{
    SetCurrentLanguage(lgEnglish);
    EXPECT_EQ(Traduzir(QStringLiteral("Controlador incompatível com o arquivo aberto")),
              QStringLiteral("Controller incompatible with the open file"));
    SetCurrentLanguage(lgSpanish);
    EXPECT_EQ(Traduzir(QStringLiteral("Erro ao carregar arquivo")), QStringLiteral("Error al cargar el archivo"));
    SetCurrentLanguage(lgPortuguese);
    EXPECT_EQ(Traduzir(QStringLiteral("Erro ao carregar arquivo")), QStringLiteral("Erro ao carregar arquivo"));

    const auto fixed = TranslationTable();
    for (const TTranslationRow &row : SuiteTranslationRows()) {
        const QString key = QString::fromUtf8(row.pt);
        // An added row never takes the place of a fixed one.
        EXPECT_LT(FindTranslationRow(key), int(fixed.size() + SuiteTranslationRows().size()));
        EXPECT_GE(FindTranslationRow(key), int(fixed.size())) << row.pt;
        EXPECT_EQ(QString::fromUtf8(row.en).endsWith(u' '), key.endsWith(u' ')) << row.pt;
        EXPECT_EQ(QString::fromUtf8(row.es).endsWith(u' '), key.endsWith(u' ')) << row.pt;
    }
    SetCurrentLanguage(lgEnglish);
}
