// The log exports byte for byte: the spreadsheet file and the fixed-width
// report of both logs, the code page they are written in, the default
// extension, and a write that either replaces the whole file or leaves
// everything as it was.
#include "TestSupport.h"

#include "i18n/Translation.h"
#include "logs/LogExport.h"
#include "logs/Logs.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTimeZone>

#include <unistd.h>

namespace {

// Builds a UTC time in March 2024, so the expected text is the same in any local zone. The exports
// show minutes only, so 14:27:33 is written as 14:27.
QDateTime At(int d, int h, int mi, int s)
{
    return QDateTime(QDate(2024, 3, d), QTime(h, mi, s), QTimeZone::utc());
}

// The entry is built on the heap and the list takes ownership of it. The exports below write the
// entries in the order they were added, which is why index 10 comes last.
void Add(TLogEntryList &list, int index, const QDateTime &time, TLogEntryType type, const char *text)
{
    auto e = std::make_unique<TLogEntry>();
    e->Index = index;
    e->Timestamp = time;
    e->EventType = type;
    e->Description = QString::fromUtf8(text);
    list.Add(std::move(e));
}

// Newest first, as a pass leaves them: an accent, a separator with quotes,
// and the reserved text.
TLogEntryList EventFixture()
{
    // Index 10 shows that the CSV index is not zero padded, while the report pads it to the width
    // of its column.
    TLogEntryList list;
    Add(list, 1, At(5, 14, 27, 33), letFail, "Reservado");
    Add(list, 2, At(4, 9, 5, 41), letFail, "Falha na Conexão CAN");
    Add(list, 10, At(1, 0, 0, 0), letFail, "Rede \"A\"; fase 2");
    return list;
}

// One letFail entry and one letWarn entry, so that both words of the type column are checked.
TLogEntryList FaultFixture()
{
    TLogEntryList list;
    Add(list, 1, At(5, 14, 27, 17), letFail, "Alta Temperatura");
    Add(list, 2, At(5, 10, 0, 33), letWarn, "Manutenção Periódica Vencida");
    return list;
}

QByteArray ReadAll(const QString &path)
{
    QFile f(path);
    // A file that cannot be opened reads as an empty array. So a missing file fails every
    // comparison except one against empty bytes.
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

class LogExport : public ::testing::Test {
protected:
    // The language is global state. It is reset before and after each test, so a test that
    // switches language does not leak into the next one.
    void SetUp() override { SetCurrentLanguage(lgPortuguese); }
    void TearDown() override { SetCurrentLanguage(lgPortuguese); }
    // Each test gets its own temporary folder, removed with its contents when the fixture is
    // destroyed.
    QTemporaryDir dir;
};

} // namespace

TEST_F(LogExport, TheEventCsvIsExactBytes)
{
    QString error;
    const QString path = dir.filePath(QStringLiteral("events.csv"));
    // A failure is reported both by the return value and by the error text, which is streamed so
    // that it shows when the assertion fails.
    ASSERT_TRUE(ExportCsv(EventFixture(), TLogKind::Events, path, &error)) << error.toStdString();
    // Fields are separated by semicolons and each line ends in CRLF. The ã is a single code-page
    // byte, not two UTF-8 bytes. The third message holds a quote and a semicolon, so the whole
    // field is quoted and its inner quotes are doubled. These letFail entries are typed EVENTO
    // because they come from the event log.
    const QByteArray expected = "Indice;Data/Hora;Tipo;Mensagem\r\n"
                                "1;05/03/2024 14:27;EVENTO;Reservado\r\n"
                                "2;04/03/2024 09:05;EVENTO;Falha na Conex\xE3o CAN\r\n"
                                "10;01/03/2024 00:00;EVENTO;\"Rede \"\"A\"\"; fase 2\"\r\n";
    EXPECT_EQ(ReadAll(path), expected);
}

TEST_F(LogExport, TheFaultCsvTypesAreNeverTranslated)
{
    // The header and the type words stay the same Portuguese words in each language, and the
    // messages are written as stored.
    for (int lang : {lgPortuguese, lgEnglish, lgSpanish}) {
        SCOPED_TRACE(lang);
        SetCurrentLanguage(lang);
        // The lines come back without line ends. The empty-log check below shows that
        // LogExportBytes adds a CRLF after each line.
        const QStringList lines = LogCsvLines(FaultFixture(), TLogKind::FaultsWarnings);
        ASSERT_EQ(lines.size(), 3);
        EXPECT_EQ(lines[0], QStringLiteral("Indice;Data/Hora;Tipo;Mensagem"));
        EXPECT_EQ(lines[1], QStringLiteral("1;05/03/2024 14:27;FALHA;Alta Temperatura"));
        EXPECT_EQ(lines[2], QStringLiteral("2;05/03/2024 10:00;AVISO;Manutenção Periódica Vencida"));
    }
    // An empty log still has its header.
    EXPECT_EQ(LogExportBytes(LogCsvLines(TLogEntryList(), TLogKind::Events)),
              QByteArray("Indice;Data/Hora;Tipo;Mensagem\r\n"));
}

TEST_F(LogExport, TheEventReportIsExactBytes)
{
    QString error;
    const QString path = dir.filePath(QStringLiteral("events.txt"));
    // The report time has no zone and is printed exactly as given, seconds included, unlike the
    // entry times.
    ASSERT_TRUE(ExportTextReport(EventFixture(), TLogKind::Events, QDateTime(QDate(2024, 3, 6), QTime(8, 4, 9)),
                                 QStringLiteral("TesselA 100 - Unidade 1"), path, &error))
        << error.toStdString();
    // The 70-dash rule is written twice, once above and once below the column heading.
    const QByteArray rule(70, '-');
    // The columns are padded to fixed widths: the index to 7 characters, the time to 16 and the
    // type to 8. Unlike in the CSV, the message is written raw, without quoting. The accented
    // letters are single code-page bytes here as well.
    const QByteArray expected = "LOG DE EVENTOS DO CONTROLADOR\r\n"
                                "Data do Relat\xF3rio: 06/03/2024 08:04:09\r\n"
                                "Controlador: TesselA 100 - Unidade 1\r\n" +
                                rule + "\r\n" +
                                "Registro | Data e Hora      | Tipo     | Mensagem\r\n" + rule + "\r\n" +
                                "1      | 05/03/2024 14:27 | EVENTO   | Reservado\r\n"
                                "2      | 04/03/2024 09:05 | EVENTO   | Falha na Conex\xE3o CAN\r\n"
                                "10     | 01/03/2024 00:00 | EVENTO   | Rede \"A\"; fase 2\r\n";
    EXPECT_EQ(ReadAll(path), expected);
}

TEST_F(LogExport, TheFaultReportFollowsTheLanguage)
{
    // A fixed report time keeps the expected header line independent of the clock.
    const QDateTime now(QDate(2024, 12, 31), QTime(23, 59, 58));
    const struct {
        int lang;
        QStringList lines;
    } cases[] = {
        {lgPortuguese,
         {QStringLiteral("LOG DE FALHAS E AVISOS DO CONTROLADOR"), QStringLiteral("Data do Relatório: 31/12/2024 23:59:58"),
          QStringLiteral("Controlador: X"), QString(70, u'-'),
          QStringLiteral("Registro | Data e Hora      | Tipo     | Mensagem"), QString(70, u'-'),
          QStringLiteral("1      | 05/03/2024 14:27 | FALHA    | Alta Temperatura"),
          QStringLiteral("2      | 05/03/2024 10:00 | AVISO    | Manutenção Periódica Vencida")}},
        // Texts read before the language changed are translated as the
        // report is written.
        {lgEnglish,
         {QStringLiteral("CONTROLLER FAULT AND WARNING LOG"), QStringLiteral("Report Date: 31/12/2024 23:59:58"),
          QStringLiteral("Controller: X"), QString(70, u'-'),
          QStringLiteral("Record | Date and Time    | Type     | Message"), QString(70, u'-'),
          QStringLiteral("1      | 05/03/2024 14:27 | FAULT    | High Temperature"),
          QStringLiteral("2      | 05/03/2024 10:00 | WARN     | Periodic Maintenance Due")}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.lang);
        // The list is rebuilt after each switch, yet its messages are still stored in Portuguese.
        // Headings, types and messages are all translated while the lines are produced: FALHA
        // becomes FAULT, and AVISO becomes WARN.
        SetCurrentLanguage(c.lang);
        TLogEntryList list;
        Add(list, 1, At(5, 14, 27, 17), letFail, "Alta Temperatura");
        Add(list, 2, At(5, 10, 0, 33), letWarn, "Manutenção Periódica Vencida");
        EXPECT_EQ(LogReportLines(list, TLogKind::FaultsWarnings, now, QStringLiteral("X")), c.lines);
    }
}

// A character that exists in the code page becomes its single byte, and any other character
// becomes '?'. A character outside the basic plane, stored as a surrogate pair, gives one '?' and
// not two. Empty text gives empty bytes.
TEST_F(LogExport, TheWesternCodePageWritesWhatItHasAndMarksTheRest)
{
    const struct {
        const char *text;
        QByteArray bytes;
    } cases[] = {
        {"ação ÇÃÕ ñ ¡", QByteArray("a\xE7\xE3o \xC7\xC3\xD5 \xF1 \xA1")},
        {"€ – “x” …", QByteArray("\x80 \x96 \x93x\x94 \x85")},
        {"ő ✓", QByteArray("? ?")},
        {"a😀b", QByteArray("a?b")}, // one mark for the whole character
        {"", QByteArray()},
    };
    for (const auto &c : cases)
        EXPECT_EQ(EncodeWindows1252(QString::fromUtf8(c.text)), c.bytes) << c.text;
}

// The extension is appended only when the file name has no suffix of its own. A dot in a folder
// name such as dir.d does not count, a different suffix such as .txt is kept, and an empty path
// stays empty.
TEST_F(LogExport, TheDefaultExtensionIsAddedOnlyWithoutOne)
{
    const struct {
        const char *chosen, *ext, *expected;
    } cases[] = {
        {"/tmp/log", "csv", "/tmp/log.csv"},
        {"/tmp/log.csv", "csv", "/tmp/log.csv"},
        {"/tmp/log.txt", "csv", "/tmp/log.txt"},
        {"/tmp/dir.d/log", "txt", "/tmp/dir.d/log.txt"},
        {"", "csv", ""},
    };
    for (const auto &c : cases)
        EXPECT_EQ(WithDefaultExtension(QString::fromUtf8(c.chosen), QString::fromUtf8(c.ext)),
                  QString::fromUtf8(c.expected))
            << c.chosen;
}

TEST_F(LogExport, AnExportReplacesTheWholeFile)
{
    const QString path = dir.filePath(QStringLiteral("old.csv"));
    {
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        // The file is first filled with 4000 bytes. An export that overwrote only the start of the
        // file, without truncating it, would leave a tail of 'x' after the header.
        f.write(QByteArray(4000, 'x'));
    }
    QString error;
    // An empty list writes the header line alone.
    ASSERT_TRUE(ExportCsv(TLogEntryList(), TLogKind::Events, path, &error)) << error.toStdString();
    EXPECT_EQ(ReadAll(path), QByteArray("Indice;Data/Hora;Tipo;Mensagem\r\n"));
}

TEST_F(LogExport, AFailedWriteLeavesNothingBehind)
{
    // A folder that does not exist, and a folder where the file should be.
    const QString missing = dir.filePath(QStringLiteral("no/such/folder/log.csv"));
    // Creating a folder under the file's name makes opening that path as a file fail.
    const QString folder = dir.filePath(QStringLiteral("taken.csv"));
    ASSERT_TRUE(QDir(dir.path()).mkdir(QStringLiteral("taken.csv")));
    // Both exports are tried at each path. The error text is checked only after ExportCsv, and the
    // report's failure is checked through its return value.
    for (const QString &path : {missing, folder}) {
        SCOPED_TRACE(path.toStdString());
        QString error;
        EXPECT_FALSE(ExportCsv(EventFixture(), TLogKind::Events, path, &error));
        EXPECT_FALSE(error.isEmpty());
        EXPECT_FALSE(ExportTextReport(EventFixture(), TLogKind::Events, QDateTime::currentDateTime(), QString(),
                                      path, &error));
    }
    // The failed write does not create the missing folders.
    EXPECT_FALSE(QFile::exists(missing));
    // The folder that took the file's name is neither replaced nor removed.
    EXPECT_TRUE(QFileInfo(folder).isDir());
    // No temporary file is left in the folder.
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden).size(), 0);
}

TEST_F(LogExport, AReadOnlyFileKeepsItsContent)
{
    // A process running as root ignores the permission bits, so the write would succeed and the
    // test would prove nothing.
    if (geteuid() == 0)
        GTEST_SKIP() << "the administrator writes read-only files";
    const QString path = dir.filePath(QStringLiteral("locked.txt"));
    {
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("kept");
    }
    // Only the owner can read the file and no one can write it. The export must fail and leave the
    // four original bytes untouched.
    QFile::setPermissions(path, QFileDevice::ReadOwner);
    QString error;
    EXPECT_FALSE(ExportTextReport(EventFixture(), TLogKind::Events, QDateTime::currentDateTime(), QString(), path,
                                  &error));
    EXPECT_FALSE(error.isEmpty());
    EXPECT_EQ(ReadAll(path), QByteArray("kept"));
}
