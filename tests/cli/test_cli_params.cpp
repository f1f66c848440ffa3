// tessel read / tessel write end to end against the simulated controller.
#include "TestSupport.h"

#include "registers/ParameterFile.h"
#include "settings/IniFile.h"

#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

// Parses one line of text as a JSON object; surrounding whitespace is trimmed first, and text that
// is not a JSON object yields an empty object, so lookups on it give zero or empty values instead
// of failing.
QJsonObject json(const QString &text)
{
    return QJsonDocument::fromJson(text.trimmed().toUtf8()).object();
}

class CliParams : public ::testing::Test {
protected:
    void SetUp() override { EnsureTestApp(); }

    // Every run adds the simulator's record option, so each request it serves is logged as one
    // JSON line that writes() and reads() later filter; extra options shape the simulated
    // controller for one test.
    void startSim(const QStringList &options = {})
    {
        ASSERT_TRUE(sim.start(sim.recordOption() + options)) << sim.error().toStdString();
    }
    // Appends the simulator's port to every command, so callers pass only the subcommand and its
    // own options.
    CliResult tessel(const QStringList &args) { return RunTessel(args + QStringList{QStringLiteral("--port"), sim.port()}); }

    // The controller's parameter set as a file, read by the command line.
    QString readFile(const QString &name = QStringLiteral("unit.par"))
    {
        const QString path = dir.filePath(name);
        // A failed read is reported but the path is still returned, so the test goes on and fails
        // at its next check on the file.
        const CliResult r = tessel({QStringLiteral("read"), QStringLiteral("--out"), path});
        EXPECT_EQ(r.exitCode, 0) << r.err.toStdString();
        return path;
    }
    void setParameters(const QString &path, const std::map<int, int> &values)
    {
        // Edits the file in place under section "Parametros", one key par<k> per entry; an empty
        // map just loads and saves the file again.
        TIniFile ini(path);
        ASSERT_TRUE(ini.Load());
        for (const auto &[k, v] : values)
            ini.WriteString(QStringLiteral("Parametros"), QStringLiteral("par%1").arg(k), QString::number(v));
        ASSERT_TRUE(ini.Save());
    }
    // Writes that reached the controller, as "start:count".
    QStringList writes() const
    {
        QStringList out;
        // The record covers the whole test, so callers keep an earlier copy to isolate the writes
        // of one run.
        for (const QString &line : sim.recorded()) {
            const QJsonObject o = json(line);
            // Only records whose "f" field is 16 count as writes here; reads() below keeps those
            // with 3, and only their start register.
            if (o.value(QStringLiteral("f")).toInt() == 16)
                out << QStringLiteral("%1:%2").arg(o.value(QStringLiteral("start")).toInt()).arg(o.value(QStringLiteral("count")).toInt());
        }
        return out;
    }
    QStringList reads() const
    {
        QStringList out;
        for (const QString &line : sim.recorded()) {
            const QJsonObject o = json(line);
            if (o.value(QStringLiteral("f")).toInt() == 3)
                out << QString::number(o.value(QStringLiteral("start")).toInt());
        }
        return out;
    }

    SimProcess sim;
    QTemporaryDir dir;
};

} // namespace

TEST_F(CliParams, ReadWritesTheWholeSetAndSaysSo)
{
    startSim();
    const QString path = dir.filePath(QStringLiteral("unit"));
    // The output name has no extension; the JSON reply shows ".par" was added, so the file is then
    // read from path plus ".par".
    const CliResult r = tessel({QStringLiteral("read"), QStringLiteral("--out"), path, QStringLiteral("--json")});
    ASSERT_EQ(r.exitCode, 0) << r.err.toStdString();
    const QJsonObject o = json(r.out);
    EXPECT_EQ(o.value(QStringLiteral("model")).toString(), QStringLiteral("TesselA"));
    EXPECT_EQ(o.value(QStringLiteral("file")).toString(), path + QStringLiteral(".par"));
    EXPECT_GT(o.value(QStringLiteral("requests")).toInt(), 10);
    TParameterFileData d;
    QString error;
    ASSERT_TRUE(ReadParameterFile(path + QStringLiteral(".par"), d, &error)) << error.toStdString();
    EXPECT_EQ(d.Hold[0], 26625);
    // The number of input names follows Hold[13] plus one, so a value of 0 gives a single name, as
    // OneInputNameWhenTheControllerSaysSo checks.
    EXPECT_EQ(d.StringEA.size(), d.Hold[13] + 1);
    EXPECT_FALSE(d.StringEA.first().trimmed().isEmpty());
    // Every parameter within its limits, as the controller gave them.
    for (int k = 1; k <= 105; ++k) {
        EXPECT_LE(d.minVal[size_t(k)], d.Parametro[size_t(k)]) << k;
        EXPECT_LE(d.Parametro[size_t(k)], d.maxVal[size_t(k)]) << k;
    }
}

TEST_F(CliParams, ReadUsesTheLinksIdentificationAndEndsWithTheCalendar)
{
    startSim();
    const CliResult r = tessel({QStringLiteral("read"), QStringLiteral("--out"), dir.filePath(QStringLiteral("u.par"))});
    ASSERT_EQ(r.exitCode, 0) << r.err.toStdString();
    const QStringList asked = reads();
    // The identification at 10001 and the read at 3301 each go out once in the whole chain, and
    // the calendar at 14080 is the last read.
    EXPECT_EQ(asked.count(QStringLiteral("10001")), 1) << asked.join(u' ').toStdString();
    EXPECT_EQ(asked.count(QStringLiteral("3301")), 1) << asked.join(u' ').toStdString();
    ASSERT_FALSE(asked.isEmpty());
    EXPECT_EQ(asked.last(), QStringLiteral("14080")) << "the calendar read went out and ended the chain";

    // The parameters still wait 200 ms after the identification reply.
    qint64 identAt = -1, firstParamAt = -1;
    for (const QString &line : sim.recorded()) {
        const QJsonObject o = json(line);
        const int start = o.value(QStringLiteral("start")).toInt();
        // Times are fractional milliseconds truncated to whole ones; two truncations can turn an
        // exact 200 ms gap into 199, hence the bound below.
        const qint64 ms = qint64(o.value(QStringLiteral("ms")).toDouble());
        if (start == 10001 && identAt < 0)
            identAt = ms;
        if (start == 5001 && firstParamAt < 0)
            firstParamAt = ms;
    }
    ASSERT_GE(identAt, 0);
    ASSERT_GE(firstParamAt, 0);
    EXPECT_GE(firstParamAt - identAt, 199);
}

TEST_F(CliParams, AnUnreadCalendarIsToldButTheFileIsWritten)
{
    // Only the calendar read is rejected: the command still exits 0 and saves the file, naming
    // 14080 in its error output, unlike a rejected read inside the chain in
    // AStoppedChainWritesNoFile.
    startSim({QStringLiteral("--reject"), QStringLiteral("14080")});
    const QString path = dir.filePath(QStringLiteral("nocal.par"));
    const CliResult r = tessel({QStringLiteral("read"), QStringLiteral("--out"), path});
    EXPECT_EQ(r.exitCode, 0) << r.err.toStdString();
    EXPECT_TRUE(r.err.contains(QStringLiteral("14080"))) << r.err.toStdString();
    EXPECT_TRUE(QFile::exists(path));
}

TEST_F(CliParams, WriteSendsExactlyTheBlocksThatDiffer)
{
    startSim();
    const QString path = readFile();
    struct Case {
        std::map<int, int> change;
        QStringList expected;
    };
    // The cases run in order on one file against one controller, so changes add up: once parameter
    // 60 holds 7, the third case differs only in 10 and 120. The blocks follow each other, 5001 +
    // 54 = 5055 and 5055 + 50 = 5105. Parameter 140 changes no block, and the empty change sends
    // nothing yet still reports verified.
    const Case cases[] = {
        {{}, {}},
        {{{60, 7}}, {"5055:50"}},
        {{{10, 1}, {120, 2}}, {"5001:54", "5105:35"}},
        {{{140, 9}}, {}}, // never sent
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.expected.join(u' ').toStdString());
        setParameters(path, c.change);
        const QStringList before = writes();
        const CliResult r = tessel({QStringLiteral("write"), path, QStringLiteral("--json")});
        ASSERT_EQ(r.exitCode, 0) << r.err.toStdString();
        // Only the writes made after this run began are compared.
        EXPECT_EQ(writes().mid(before.size()), c.expected);
        EXPECT_TRUE(json(r.out).value(QStringLiteral("verified")).toBool());
    }
    // What was written is what a new read gets.
    const QString again = readFile(QStringLiteral("again.par"));
    TParameterFileData d;
    ASSERT_TRUE(ReadParameterFile(again, d, nullptr));
    EXPECT_EQ(d.Parametro[60], 7);
    EXPECT_EQ(d.Parametro[120], 2);
}

TEST_F(CliParams, DryRunWritesNothing)
{
    startSim();
    const QString path = readFile();
    // Parameters 60 and 110 lead to the two blocks printed below, 110 falling in the block at 5105
    // that also held 120 in the test above.
    setParameters(path, {{60, 3}, {110, 4}});
    const CliResult r = tessel({QStringLiteral("write"), path, QStringLiteral("--dry-run")});
    ASSERT_EQ(r.exitCode, 0) << r.err.toStdString();
    EXPECT_EQ(r.out, QStringLiteral("would write 5055 x 50\nwould write 5105 x 35\n"));
    // Not one write request reached the simulator.
    EXPECT_TRUE(writes().isEmpty());
}

TEST_F(CliParams, AnotherModelOrVariantIsRefused)
{
    // The file comes from a controller of variant 101 and is written to a second simulator with
    // default options, so the mismatch must stop the command with exit code 3 before any record
    // with "f":16.
    startSim({QStringLiteral("--variant"), QStringLiteral("101")});
    const QString path = readFile();
    SimProcess other;
    ASSERT_TRUE(other.start(other.recordOption()));
    // RunTessel is called directly because tessel() would add the first simulator's port.
    const CliResult r = RunTessel({QStringLiteral("--lang"), QStringLiteral("pt"), QStringLiteral("write"), path,
                                   QStringLiteral("--port"), other.port()});
    EXPECT_EQ(r.exitCode, 3);
    EXPECT_EQ(r.err.trimmed(), QStringLiteral("tessel: Controlador incompatível com o arquivo aberto"));
    for (const QString &line : other.recorded())
        EXPECT_FALSE(line.contains(QStringLiteral("\"f\":16"))) << line.toStdString();
}

TEST_F(CliParams, AProtectedControllerNeedsItsPasswordToWrite)
{
    // Reading works without a password, writing does not: with none or a wrong one the command
    // exits 4 and nothing is written, and with the right one only the block holding parameter 60
    // goes out.
    startSim({QStringLiteral("--password"), QStringLiteral("24680")});
    // Read in view mode without a password.
    const QString path = readFile();
    setParameters(path, {{60, 11}});
    CliResult r = tessel({QStringLiteral("--lang"), QStringLiteral("pt"), QStringLiteral("write"), path});
    EXPECT_EQ(r.exitCode, 4);
    EXPECT_EQ(r.err.trimmed(), QStringLiteral("tessel: Senha Incorreta"));
    r = tessel({QStringLiteral("write"), path, QStringLiteral("--password"), QStringLiteral("13579")});
    EXPECT_EQ(r.exitCode, 4);
    EXPECT_TRUE(writes().isEmpty());
    r = tessel({QStringLiteral("write"), path, QStringLiteral("--password"), QStringLiteral("24680")});
    EXPECT_EQ(r.exitCode, 0) << r.err.toStdString();
    EXPECT_EQ(writes(), QStringList{QStringLiteral("5055:50")});
}

TEST_F(CliParams, AStoppedChainWritesNoFile)
{
    // A rejected read at 2201 stops the chain: exit code 1, the error names the register, no file
    // is saved, and 2201 is the last read asked for.
    startSim({QStringLiteral("--reject"), QStringLiteral("2201")});
    const QString path = dir.filePath(QStringLiteral("stopped.par"));
    const CliResult r = tessel({QStringLiteral("read"), QStringLiteral("--out"), path});
    EXPECT_EQ(r.exitCode, 1);
    EXPECT_TRUE(r.err.contains(QStringLiteral("2201"))) << r.err.toStdString();
    EXPECT_FALSE(QFile::exists(path));
    EXPECT_EQ(reads().last(), QStringLiteral("2201"));
}

TEST_F(CliParams, OneInputNameWhenTheControllerSaysSo)
{
    // With register 13 held at 0 only one input name is read: 3001 once, 3002 never, and 3101
    // comes right after 3001.
    startSim({QStringLiteral("--hold"), QStringLiteral("13=0")});
    readFile();
    const QStringList r = reads();
    EXPECT_EQ(r.count(QStringLiteral("3001")), 1);
    EXPECT_EQ(r.count(QStringLiteral("3002")), 0);
    EXPECT_EQ(r.indexOf(QStringLiteral("3101")), r.indexOf(QStringLiteral("3001")) + 1);
}

TEST_F(CliParams, BadFilesAreRefusedBeforeThePortIsTouched)
{
    startSim();
    const QString good = readFile();
    QFile in(good);
    ASSERT_TRUE(in.open(QIODevice::ReadOnly));
    const QByteArray whole = in.readAll();
    in.close();
    // The record count before any bad file; every case must leave it unchanged, showing the file
    // was refused before the port saw a request.
    const qsizetype before = sim.recorded().size();
    struct Case {
        const char *name;
        QByteArray bytes;
        const char *detail;
    };
    // Each detail must appear in the error: a value that is no number is quoted, a 900000-digit
    // value is quoted only in part, and a file cut just before par70 names the missing range
    // par70..par140.
    const Case cases[] = {
        {"not a number", "[Parametros]\r\npar5=lots\r\n", "par5=\"lots\""},
        // Quoted cut to a readable length, not echoed whole.
        {"huge value", "[Parametros]\r\npar5=" + QByteArray(900000, '7') + "x\r\n", "par5=\"7777777777"},
        // Cut at a line end: every line is whole, the rest of the set is missing.
        {"cut before par70", whole.left(whole.indexOf("par70=")), "[Parametros] par70..par140"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const QString path = dir.filePath(QStringLiteral("bad.par"));
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(c.bytes);
        f.close();
        const CliResult r = RunTessel({QStringLiteral("--lang"), QStringLiteral("en"), QStringLiteral("write"), path,
                                       QStringLiteral("--port"), sim.port()});
        EXPECT_EQ(r.exitCode, 1);
        EXPECT_TRUE(r.err.startsWith(QStringLiteral("tessel: Error loading file"))) << r.err.toStdString();
        EXPECT_TRUE(r.err.contains(QLatin1String(c.detail))) << r.err.toStdString();
        // Under 400 characters, so the 900000-digit value cannot have been echoed whole.
        EXPECT_LT(r.err.size(), 400) << r.err.left(400).toStdString();
        EXPECT_EQ(sim.recorded().size(), before);
    }
}
