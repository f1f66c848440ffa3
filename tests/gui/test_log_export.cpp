// The export buttons of both log pages: the save dialog's filter and default
// extension, the file written from the list on screen, the messages, a
// cancelled dialog, and a file that cannot be written.
#include "GuiTestSupport.h"

#include "ControllerFixture.h"

#include "app/TextRegistry.h"
#include "i18n/Translation.h"
#include "logs/LogPage.h"
#include "logs/Logs.h"
#include "pages/Pages.h"
#include "pages/ParameterScreen.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QPushButton>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>
#include <QTimeZone>

#include <map>
#include <memory>

namespace {

// Packs a moment of March 2024, in UTC, into the 32-bit seconds count a log record holds. The
// exports show it only to the minute, so Clock(5, 14, 27, 17) reads back as 05/03/2024 14:27 and
// the seconds never appear.
quint32 Clock(int d, int h, int mi, int s)
{
    return quint32(QDateTime(QDate(2024, 3, d), QTime(h, mi, s), QTimeZone::utc()).toSecsSinceEpoch());
}

// A file that is absent or cannot be opened yields an empty array, so a failed export shows up as
// a plain mismatch in the comparison.
QByteArray ReadAll(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// Builds the parameter screen with the log pages over the fake controller. It swaps the page's
// save dialog, message box and controller line for lambdas, so no modal window opens and every
// question and message lands in asked and messages.
class LogExportButtons : public ControllerFixture {
protected:
    void SetUp() override
    {
        EnsureGuiApp();
        ControllerFixture::SetUp();
        // The expected filters, headings and messages below are the Portuguese ones.
        SetCurrentLanguage(lgPortuguese);
        identify();
        screen = std::make_unique<TParameterScreen>(*controller, texts);
        RegisterLogPages(*screen, *controller);
        page = TLogPage::of(*screen);
        ASSERT_NE(page, nullptr);
        // Each call records "filter|extension" and answers with chosen; an empty chosen is how
        // ACancelledDialogDoesNothing plays a cancelled dialog.
        page->askSavePath = [this](const QString &filter, const QString &extension) {
            asked << filter + u'|' + extension;
            return chosen;
        };
        page->showMessageBox = [this](const QString &message) { messages << message; };
        // The report's "Controlador:" line shows this text.
        page->controllerLine = [] { return QStringLiteral("TesselA 100"); };
        // Newest first. Faults: fault 17, warning 33, fault 1, warning 36.
        // Events: 17, 33 (reserved), 1, 36.
        records = {{3, Clock(5, 14, 27, 17)}, {2, Clock(5, 10, 0, 33)}, {1, Clock(4, 9, 5, 1)}, {0, Clock(4, 8, 0, 36)}};
    }
    void TearDown() override
    {
        // The screen goes first, before the fixture's own teardown, because it was built on the
        // fixture's controller. The language is set back to Portuguese after the test that
        // switched to English.
        screen.reset();
        SetCurrentLanguage(lgPortuguese);
        ControllerFixture::TearDown();
    }
    // Answers the log's header (pointer 4, count 4) and its records.
    void answerLog()
    {
        // Answers every pending request in the order it was queued; the guard of 100 stops the
        // loop if the page kept asking. A header read gets 0x0404 and 100.
        for (int guard = 0; guard < 100 && !fake->pending().isEmpty(); ++guard) {
            const auto r = *fake->pending().first();
            if (r.start == logs::kFaultHeader || r.start == logs::kEventHeader)
                fake->completeNext(srNormalReply, {0x0404, 100});
            else {
                // The record's index is the request start modulo 1000, so a read at a start ending
                // in 003 gets records[3], its 32-bit value sent high word first. records.at throws
                // for an index with no record.
                const quint32 v = records.at(r.start % 1000);
                fake->completeNext(srNormalReply, {quint16(v >> 16), quint16(v)});
            }
        }
    }
    void readLog(const char *entry)
    {
        // Opening the entry starts the pass; answering all it asks completes it, and the export
        // buttons need a complete log (see OnlyACompleteLogIsExported).
        screen->OpenEntry(QLatin1String(entry));
        answerLog();
    }

    // Holds the exported files and is removed with the fixture.
    QTemporaryDir dir;
    QString chosen;
    QStringList asked, messages;
    TTextRegistry texts;
    std::unique_ptr<TParameterScreen> screen;
    TLogPage *page = nullptr;
    // Record index to its packed clock value.
    std::map<int, quint32> records;
};

} // namespace

TEST_F(LogExportButtons, TheEventPageSavesTheSpreadsheetFile)
{
    readLog("eventos");
    ASSERT_TRUE(page->btnEvExcel->isEnabled());
    chosen = dir.filePath(QStringLiteral("events")); // the default extension is added
    QTest::mouseClick(page->btnEvExcel, Qt::LeftButton);
    // Exactly one dialog, asking with the CSV filter and csv as the default extension.
    EXPECT_EQ(asked, QStringList{QStringLiteral("Arquivos CSV (*.csv)|csv")});
    // One row per line on screen, numbered from 1 with the newest first, fields split by
    // semicolons, and every row ending in CR LF.
    EXPECT_EQ(ReadAll(chosen + QStringLiteral(".csv")),
              QByteArray("Indice;Data/Hora;Tipo;Mensagem\r\n"
                         "1;05/03/2024 14:27;EVENTO;Hora / data alterado(Remoto)\r\n"
                         "2;05/03/2024 10:00;EVENTO;Reservado\r\n"
                         "3;04/03/2024 09:05;EVENTO;Hora / data alterado\r\n"
                         "4;04/03/2024 08:00;EVENTO;Parada por Falha\r\n"));
    EXPECT_EQ(messages, QStringList{QStringLiteral("Exportação para Excel (CSV) concluída com sucesso!")});
}

TEST_F(LogExportButtons, TheFaultPageSavesTheReportSilently)
{
    readLog("wf");
    chosen = dir.filePath(QStringLiteral("faults.txt"));
    QTest::mouseClick(page->btnExportPDF, Qt::LeftButton);
    EXPECT_EQ(asked, QStringList{QStringLiteral("Arquivos de Texto (*.txt)|txt")});
    // A successful report shows no message, unlike the spreadsheet.
    EXPECT_TRUE(messages.isEmpty());
    const QByteArray bytes = ReadAll(chosen);
    ASSERT_TRUE(bytes.endsWith("\r\n"));
    const QList<QByteArray> lines = bytes.chopped(2).split('\n');
    ASSERT_EQ(lines.size(), 10);
    EXPECT_EQ(lines[0], "LOG DE FALHAS E AVISOS DO CONTROLADOR\r");
    // The report's date is the moment of export, so only its shape is matched; the ó is matched as
    // the single byte the file holds, read with fromLatin1.
    EXPECT_TRUE(QRegularExpression(QStringLiteral("^Data do Relat\\x{F3}rio: \\d\\d/\\d\\d/\\d{4} \\d\\d:\\d\\d:\\d\\d\\r$"))
                    .match(QString::fromLatin1(lines[1]))
                    .hasMatch())
        << lines[1].toStdString();
    EXPECT_EQ(lines[2], "Controlador: TesselA 100\r");
    EXPECT_EQ(lines[4], "Registro | Data e Hora      | Tipo     | Mensagem\r");
    EXPECT_EQ(lines[6], "1      | 05/03/2024 14:27 | FALHA    | Alta Temperatura\r");
    EXPECT_EQ(lines[7], "2      | 05/03/2024 10:00 | AVISO    | Manuten\xE7\xE3o Peri\xF3" "dica Vencida\r");
    // The last record lost its CR LF to chopped(2).
    EXPECT_EQ(lines[9], "4      | 04/03/2024 08:00 | AVISO    | Bateria Descarregada");
}

TEST_F(LogExportButtons, ACancelledDialogDoesNothing)
{
    readLog("wf");
    // An empty path plays a cancelled dialog for both buttons.
    chosen.clear();
    QTest::mouseClick(page->btnExportExcel, Qt::LeftButton);
    QTest::mouseClick(page->btnExportPDF, Qt::LeftButton);
    // Both buttons still asked for a path before giving up.
    EXPECT_EQ(asked.size(), 2);
    EXPECT_TRUE(messages.isEmpty());
    EXPECT_TRUE(QDir(dir.path()).isEmpty());
}

TEST_F(LogExportButtons, AFileThatCannotBeWrittenShowsTheErrorAndWritesNothing)
{
    SetCurrentLanguage(lgEnglish);
    readLog("eventos");
    // The subdirectory does not exist, so neither file can be opened for writing.
    chosen = dir.filePath(QStringLiteral("missing/events.csv"));
    page->btnExportExcelClick();
    chosen = dir.filePath(QStringLiteral("missing/events.txt"));
    page->btnExportPDFClick();
    ASSERT_EQ(messages.size(), 2);
    // The spreadsheet message is never translated; the report's is.
    EXPECT_TRUE(messages[0].startsWith(QStringLiteral("Erro ao exportar para CSV: "))) << messages[0].toStdString();
    // 27 is the prefix's own length, so a longer message carries a reason after it.
    EXPECT_GT(messages[0].size(), 27);
    EXPECT_TRUE(messages[1].startsWith(QStringLiteral("Error exporting report: "))) << messages[1].toStdString();
    // A failed write leaves neither a file nor the missing subdirectory behind.
    EXPECT_TRUE(QDir(dir.path()).isEmpty());
}

TEST_F(LogExportButtons, OnlyACompleteLogIsExported)
{
    // The buttons start disabled; the export refuses a pass still running.
    screen->OpenEntry(QStringLiteral("eventos"));
    // No request was answered, so the pass is still running.
    EXPECT_FALSE(page->btnEvExcel->isEnabled());
    chosen = dir.filePath(QStringLiteral("part.csv"));
    page->btnExportExcelClick();
    page->btnExportPDFClick();
    // While the log is incomplete, the direct calls never reach the save dialog.
    EXPECT_TRUE(asked.isEmpty());
    EXPECT_FALSE(QFile::exists(chosen));
}
