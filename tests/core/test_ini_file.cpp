/*
 * Tests TIniFile's saving, loading and querying of INI text, and the config helpers that keep one
 * settings file under XDG_CONFIG_HOME. Each TIniFile test either builds content with WriteString
 * and then calls Save or ToBytes, or feeds bytes to LoadData or Load. It then checks the exact
 * bytes, ReadString results, section and key lists, or FirstMalformedLine. ConfigFileTest points
 * XDG_CONFIG_HOME at a fresh temporary folder for each test and puts back the value it read, so
 * config::ConfigFilePath, ReadSetting and WriteSetting work on that folder alone.
 */
#include "TestSupport.h"
#include "settings/ConfigFile.h"
#include "settings/IniFile.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

// Returns the file's bytes, or an empty array when the file can't be opened, so a missing file
// never equals expected non-empty content.
QByteArray readAll(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// ASSERT_TRUE inside a void helper only returns from this helper, not from the calling test, so
// the caller carries on after a failed open.
void writeAll(const QString &path, const QByteArray &bytes)
{
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(bytes);
}

} // namespace

// Expects sections in the order they were first written, a blank CRLF line between sections and
// none after the last, and each accented character saved as a single Latin-1 byte.
TEST(IniFile, WritesLatin1CrlfInOrder)
{
    // The temporary directory and everything in it are removed when dir goes out of scope.
    QTemporaryDir dir;
    TIniFile ini(dir.filePath(QStringLiteral("a.par")));
    ini.WriteString(QStringLiteral("HoldPar"), QStringLiteral("Hold0"), QStringLiteral("26625"));
    ini.WriteString(QStringLiteral("HoldPar"), QStringLiteral("Hold1"), QStringLiteral("100"));
    ini.WriteString(QStringLiteral("Saídas Auxiliares"), QStringLiteral("Item0"),
                    QStringLiteral("Sem Função"));
    ASSERT_TRUE(ini.Save());
    EXPECT_EQ(readAll(ini.path()),
              QByteArray("[HoldPar]\r\nHold0=26625\r\nHold1=100\r\n\r\n[Sa\xED" "das Auxiliares]\r\n"
                         "Item0=Sem Fun\xE7\xE3o\r\n"));
}

// Section and key names match without regard to ASCII case, and a missing key yields the default
// passed in. Accented bytes in a name must match exactly, so the unaccented spelling finds
// nothing.
TEST(IniFile, KeysAndSectionsMatchRegardlessOfCase)
{
    TIniFile ini;
    // LoadData parses in-memory bytes, so no file is needed.
    ASSERT_TRUE(ini.LoadData("[Parametros]\r\nPar5=300\r\n"));
    EXPECT_EQ(ini.ReadString(QStringLiteral("parametros"), QStringLiteral("par5")), QStringLiteral("300"));
    EXPECT_EQ(ini.ReadString(QStringLiteral("Parametros"), QStringLiteral("par6"), QStringLiteral("0")),
              QStringLiteral("0"));
    // Accents are bytes and must match exactly.
    ASSERT_TRUE(ini.LoadData("[Sa\xED" "das Auxiliares]\nItem0=x\n"));
    EXPECT_EQ(ini.ReadString(QStringLiteral("Saídas Auxiliares"), QStringLiteral("item0")), QStringLiteral("x"));
    EXPECT_EQ(ini.ReadString(QStringLiteral("Saidas Auxiliares"), QStringLiteral("item0")), QString());
}

// Loading an existing file and saving it back keeps the sections and keys that were not written. A
// matched key is rewritten in place under its stored spelling, and a new key is appended at the
// end of its section.
TEST(IniFile, SavingOntoAFileKeepsItsOtherKeys)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("b.ini"));
    writeAll(path, "[Settings]\r\nLanguage=spanish\r\nTheme=dark\r\n[Other]\r\nx=1\r\n");
    TIniFile ini(path);
    ASSERT_TRUE(ini.Load());
    // Section and key differ in case from the file, so this updates Language rather than adding a
    // second key.
    ini.WriteString(QStringLiteral("settings"), QStringLiteral("LANGUAGE"), QStringLiteral("english"));
    ini.WriteString(QStringLiteral("Settings"), QStringLiteral("Layout"), QStringLiteral("1"));
    ASSERT_TRUE(ini.Save());
    // The existing spelling of a key stays; new keys go after the known ones.
    EXPECT_EQ(readAll(path), QByteArray("[Settings]\r\nLanguage=english\r\nTheme=dark\r\nLayout=1\r\n"
                                        "\r\n[Other]\r\nx=1\r\n"));
}

// Saving into folders that don't exist must fail and report a non-empty error. It must also leave
// nothing in the temporary directory: no partly written file and no created folders.
TEST(IniFile, AFailedSaveLeavesNoFileBehind)
{
    QTemporaryDir dir;
    TIniFile ini(dir.filePath(QStringLiteral("missing/folder/c.par")));
    ini.WriteString(QStringLiteral("A"), QStringLiteral("b"), QStringLiteral("1"));
    QString error;
    EXPECT_FALSE(ini.Save(&error));
    EXPECT_FALSE(error.isEmpty());
    // NoDotAndDotDot with AllEntries lists every file and folder except . and .., so any stray
    // entry fails the check.
    EXPECT_TRUE(QDir(dir.path()).entryList(QDir::NoDotAndDotDot | QDir::AllEntries).isEmpty());
}

// FirstMalformedLine gives the 1-based number of the first line that is not blank, a comment, a
// section header or a key=value pair, or 0 when every line parses.
TEST(IniFile, LinesThatAreNoIniLinesAreFound)
{
    struct Case {
        QByteArray bytes;
        int line;
    };
    const Case cases[] = {
        {"[A]\r\nb=1\r\n", 0},
        {"; note\r\n# note\r\n\r\n  [A] \r\n b = 1 \r\nc=\r\n", 0},
        {"[A]\r\nb=1", 0}, // no line end after the last line: still whole
        {"[A]\r\nb", 2},
        {"[A]\r\nb=1\r\n[B", 3},
        {"[A]\r\n=1\r\n", 2},
        // A section without a name would take its keys out of any section.
        {"[A]\r\n[]\r\nb=1\r\n", 2},
        {"[A]\r\n[ ]x\r\n", 2},
        {"\xEF\xBB\xBF[A]\r\nb=1\r\n", 1},
    };
    for (const Case &c : cases) {
        // Prints the input bytes alongside any failure in this iteration.
        SCOPED_TRACE(c.bytes.toStdString());
        TIniFile ini;
        ASSERT_TRUE(ini.LoadData(c.bytes));
        EXPECT_EQ(ini.FirstMalformedLine(), c.line);
    }
}

// Fourteen awkward values and one ordinary key are written, then the bytes are loaded back. Every
// value must read back unchanged and no line may be malformed, so line breaks, brackets, quotes,
// backslashes, control characters, text beyond Latin-1 and the empty string must all survive
// ToBytes.
TEST(IniFile, AnyTextReadsBackAsItWasWritten)
{
    // Names come from controllers and users: none may break the line it is on.
    const QString values[] = {
        QStringLiteral("x\r\n[Parametros]\r\npar1=999"),
        QStringLiteral("bare\nline feed"),
        QStringLiteral("bare\rcarriage return"),
        QStringLiteral("  leading and trailing  "),
        QStringLiteral(" "),
        QStringLiteral("\"quoted\""),
        QStringLiteral("\""),
        QStringLiteral("back\\slash \\x41 \\u0041"),
        QStringLiteral("tab\there, bell\a, delete\x7F"),
        QStringLiteral("[Section]"),
        QStringLiteral("; not a comment"),
        QStringLiteral("Sem Função"),
        QStringLiteral("Ω beyond Latin-1 €"),
        QString(),
    };
    TIniFile out;
    for (int i = 0; i < int(std::size(values)); ++i)
        out.WriteString(QStringLiteral("Saidas"), QStringLiteral("Item%1").arg(i), values[i]);
    // The first value contains a Parametros header and a par1=999 line. The checks below that par1
    // reads 10 and that Parametros has only par1 fail if that text was taken as a real section or
    // key.
    out.WriteString(QStringLiteral("Parametros"), QStringLiteral("par1"), QStringLiteral("10"));
    // ToBytes gives the serialized text without writing a file.
    const QByteArray bytes = out.ToBytes();

    TIniFile in;
    ASSERT_TRUE(in.LoadData(bytes));
    EXPECT_EQ(in.FirstMalformedLine(), 0) << bytes.toStdString();
    for (int i = 0; i < int(std::size(values)); ++i)
        EXPECT_EQ(in.ReadString(QStringLiteral("Saidas"), QStringLiteral("Item%1").arg(i)), values[i]) << i;
    EXPECT_EQ(in.ReadString(QStringLiteral("Parametros"), QStringLiteral("par1")), QStringLiteral("10"));
    EXPECT_EQ(in.Keys(QStringLiteral("Parametros")), QStringList{QStringLiteral("par1")});
    // Plain text stays plain, as the field's tools write it.
    EXPECT_TRUE(bytes.contains("Item11=Sem Fun\xE7\xE3o\r\n"));
    // Saved again, the bytes do not move.
    EXPECT_EQ(in.ToBytes(), bytes);
}

// The same body is parsed with LF, CR and CRLF line ends. Each must give both sections, the same
// values and no malformed line.
TEST(IniFile, CrLfAndCrLfEndLinesAlike)
{
    // Each '|' becomes a line end; the double '||' gives a blank line between the sections.
    const QByteArray body = "[A]|k1=one|k2=two||[B]|k3=three|";
    QByteArray lf = body, cr = body, crlf = body;
    lf.replace('|', "\n");
    cr.replace('|', "\r");
    crlf.replace('|', "\r\n");
    for (const QByteArray &bytes : {lf, cr, crlf}) {
        TIniFile ini;
        ASSERT_TRUE(ini.LoadData(bytes));
        EXPECT_EQ(ini.Sections(), (QStringList{QStringLiteral("A"), QStringLiteral("B")}));
        EXPECT_EQ(ini.ReadString(QStringLiteral("A"), QStringLiteral("k2")), QStringLiteral("two"));
        EXPECT_EQ(ini.ReadString(QStringLiteral("B"), QStringLiteral("k3")), QStringLiteral("three"));
        EXPECT_EQ(ini.FirstMalformedLine(), 0);
    }
    // A line that is no INI line is found whatever ends the lines.
    for (const char *end : {"\n", "\r", "\r\n"}) {
        TIniFile ini;
        // garbage is the third line, so FirstMalformedLine must return 3 for every terminator: a
        // lone CR counts as one line end and CRLF also counts as one.
        ASSERT_TRUE(ini.LoadData(QByteArray("[A]") + end + "k=1" + end + "garbage" + end));
        EXPECT_EQ(ini.FirstMalformedLine(), 3) << QByteArray(end).toHex().toStdString();
    }
}

// The length 9 is passed so the NUL and the bytes after it are part of the data. LoadData must
// return false and fill in the error text.
TEST(IniFile, BinaryDataIsRefused)
{
    TIniFile ini;
    QString error;
    EXPECT_FALSE(ini.LoadData(QByteArray("[A]\r\nb=1\0\x01\x02", 9), &error));
    EXPECT_FALSE(error.isEmpty());
}

// Redirects XDG_CONFIG_HOME to a fresh temporary folder per test, so the config helpers never
// reach the real user configuration.
class ConfigFileTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        m_old = qgetenv("XDG_CONFIG_HOME");
        // toLocal8Bit gives the path in the encoding environment variables use on this platform.
        qputenv("XDG_CONFIG_HOME", m_dir.path().toLocal8Bit());
    }
    void TearDown() override { qputenv("XDG_CONFIG_HOME", m_old); }
    // Created with the fixture, so each test gets its own folder; it is removed when the fixture
    // is destroyed, after TearDown.
    QTemporaryDir m_dir;
    QByteArray m_old;
};

// ConfigFilePath must yield config.ini in a subfolder of XDG_CONFIG_HOME and create that subfolder
// but not the file. Reading a setting while the file is absent returns the default given.
TEST_F(ConfigFileTest, LivesInTheOrvaneFolderWhichIsCreated)
{
    const QString path = config::ConfigFilePath();
    EXPECT_EQ(path, m_dir.filePath(QStringLiteral("Orvane/config.ini")));
    EXPECT_TRUE(QDir(m_dir.filePath(QStringLiteral("Orvane"))).exists());
    EXPECT_FALSE(config::ConfigFileExists());
    EXPECT_EQ(config::ReadSetting(QStringLiteral("Language"), QStringLiteral("english")),
              QStringLiteral("english"));
}

// Each WriteSetting rewrites the file with a single Settings section. Rewriting Language keeps its
// first position and keeps Layout, and ReadSetting matches the key without regard to case.
TEST_F(ConfigFileTest, WritingOneSettingKeepsTheOthers)
{
    ASSERT_TRUE(config::WriteSetting(QStringLiteral("Language"), QStringLiteral("spanish")));
    ASSERT_TRUE(config::WriteSetting(QStringLiteral("Layout"), QStringLiteral("2")));
    ASSERT_TRUE(config::WriteSetting(QStringLiteral("Language"), QStringLiteral("english")));
    EXPECT_EQ(readAll(config::ConfigFilePath()),
              QByteArray("[Settings]\r\nLanguage=english\r\nLayout=2\r\n"));
    EXPECT_EQ(config::ReadSetting(QStringLiteral("layout"), QString()), QStringLiteral("2"));
}
