// What a write would change, listed as the pages show it and kept as text or
// CSV; and finding a setting by a word of its title.
#include "TestSupport.h"

#include "catalogue/ChangeList.h"
#include "catalogue/Search.h"
#include "i18n/Translation.h"
#include "registers/Holidays.h"
#include "registers/ParameterFile.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

namespace {

// Loads the sample parameter file from the test data folder into a catalogue set; a failed read is
// reported but the set built from what was read is still returned.
catalogue::TSet FileSet()
{
    TParameterFileData data;
    QString error;
    EXPECT_TRUE(ReadParameterFile(QStringLiteral(TESSEL_TEST_DATA_DIR "/parameters.par"), data, &error))
        << error.toStdString();
    return catalogue::SetOf(data);
}

class ChangeList : public ::testing::Test {
protected:
    // Tests switch language, so Portuguese is restored after each one.
    void TearDown() override { SetCurrentLanguage(lgPortuguese); }
};

// One row per setting changed, named once; parameter 140 (never written) left
// out; the holiday calendar by its dates and options.
TEST_F(ChangeList, ListsWhatTheWriteChangesAndNothingElse)
{
    const catalogue::TSet held = FileSet();
    const catalogue::TRow *attempts = catalogue::RowOf(31, held);
    ASSERT_NE(attempts, nullptr);
    catalogue::TSet written = held;
    // Parameter 31 changes and so does 140, which is never written; only 31 may appear, as one row
    // titled as its page shows it, with both values formatted.
    written.data.Parametro[31] = held.data.Parametro[31] + 1;
    written.data.Parametro[140] = held.data.Parametro[140] + 1;

    QList<catalogue::TDifference> rows = catalogue::WriteChanges(held, written);
    ASSERT_EQ(rows.size(), 1);
    EXPECT_EQ(rows[0].title, catalogue::Title(*attempts));
    EXPECT_EQ(rows[0].a, catalogue::FormatValue(*attempts, held));
    EXPECT_EQ(rows[0].b, catalogue::FormatValue(*attempts, written));

    TCalendar before{}, after{};
    holidays::AddDate(before, holidays::EncodeDate(25, 12));
    after = before;
    holidays::AddDate(after, holidays::EncodeDate(1, 1));
    holidays::SetOption(after, holidays::kNoMainsFailure, true);
    // With calendars, one added date and one set option give two more rows after the parameter
    // row: the dates as day/month lists and the option as yes.
    rows = catalogue::WriteChanges(held, written, &before, &after);
    ASSERT_EQ(rows.size(), 3);
    EXPECT_EQ(rows[1].page, Traduzir(QStringLiteral("Feriados")));
    EXPECT_EQ(rows[1].a, QStringLiteral("25/12"));
    EXPECT_EQ(rows[1].b, QStringLiteral("25/12, 01/01"));
    EXPECT_EQ(rows[2].title, Traduzir(QStringLiteral("Não operar por falha na rede nos feriados.")));
    EXPECT_EQ(rows[2].b, Traduzir(QStringLiteral("Sim")));

    // Nothing changed on either side gives no rows at all.
    EXPECT_TRUE(catalogue::WriteChanges(held, held, &before, &before).isEmpty());
}

TEST_F(ChangeList, TextAndCsvForTheRecordsInTheLanguageInUse)
{
    SetCurrentLanguage(lgEnglish);
    // The title holds a semicolon, so the CSV quotes it while other fields stay plain; the date is
    // printed day/month/year.
    catalogue::TChangeList list{QStringLiteral("TesselA 101"), QStringLiteral("/site/a.par"),
                                QDateTime(QDate(2026, 5, 4), QTime(9, 30)),
                                {{QStringLiteral("e"), QStringLiteral("Engine › Start"), QStringLiteral("Start; delay"),
                                  {30}, QStringLiteral("5 s"), QStringLiteral("8 s")}}};
    EXPECT_EQ(catalogue::ChangeListCsvLines(list),
              (QStringList{QStringLiteral("Page;Parameter;In the controller;New value"),
                           QStringLiteral("Engine › Start;\"Start; delay\";5 s;8 s")}));
    const QStringList text = catalogue::ChangeListTextLines(list);
    EXPECT_TRUE(text.contains(QStringLiteral("Controller: TesselA 101")));
    EXPECT_TRUE(text.contains(QStringLiteral("Source: /site/a.par")));
    EXPECT_TRUE(text.contains(QStringLiteral("Date: 04/05/2026 09:30")));
    EXPECT_EQ(text.last(), QStringLiteral("Engine › Start › Start; delay: 5 s -> 8 s"));

    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("list.csv"));
    QString error;
    // With true the list is written as CSV, recognised below by its header line ending in CRLF.
    ASSERT_TRUE(catalogue::WriteChangeList(list, path, true, &error)) << error.toStdString();
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_TRUE(f.readAll().startsWith("Page;Parameter;In the controller;New value\r\n"));
    // A folder that is not there: refused, nothing left behind.
    EXPECT_FALSE(catalogue::WriteChangeList(list, dir.filePath(QStringLiteral("no/list.txt")), false, &error));
    EXPECT_FALSE(error.isEmpty());
}

TEST(SettingSearch, FoldsCaseAccentsAndBlanks)
{
    // Folding lowers case, drops accents, trims and collapses blanks, but keeps the hyphen.
    EXPECT_EQ(catalogue::FoldForSearch(QStringLiteral("  Pré-Resfriamento  da   AÇÃO ")), QStringLiteral("pre-resfriamento da acao"));
    EXPECT_EQ(catalogue::FoldForSearch(QStringLiteral("Electrónico Ñ")), QStringLiteral("electronico n"));
}

// A word of the title in each language, in another case and without accents.
TEST_F(ChangeList, SearchFindsASettingByAWordOfItsTitleInEachLanguage)
{
    const catalogue::TSet set = FileSet();
    const struct {
        int language;
        const char *typed;
    } cases[] = {{lgPortuguese, "RESFRIAMENTO"}, {lgPortuguese, "pre-resfriamento"}, {lgEnglish, "COOLDOWN"},
                 {lgSpanish, "enfriamiento"}};
    for (const auto &c : cases) {
        SetCurrentLanguage(c.language);
        SCOPED_TRACE(c.typed);
        // Each language finds parameter 35 from a word typed in another case or without accents,
        // and every hit's folded title must contain the folded word.
        const QList<catalogue::TFound> found = catalogue::FindRows(QString::fromUtf8(c.typed), set);
        // The cooling time, parameter 35, on a page the set shows.
        const auto hit = std::find_if(found.cbegin(), found.cend(), [](const catalogue::TFound &f) { return f.row->index == 35; });
        ASSERT_NE(hit, found.cend());
        EXPECT_EQ(hit->title, catalogue::Title(*hit->row));
        EXPECT_EQ(hit->page, catalogue::EntryPath(hit->row->entry));
        EXPECT_TRUE(catalogue::EntryShown(hit->row->entry, set));
        for (const catalogue::TFound &f : found)
            EXPECT_TRUE(catalogue::FoldForSearch(f.title).contains(catalogue::FoldForSearch(QString::fromUtf8(c.typed))));
    }
    // A query of blanks alone finds nothing.
    EXPECT_TRUE(catalogue::FindRows(QStringLiteral("   "), set).isEmpty());
}

} // namespace
