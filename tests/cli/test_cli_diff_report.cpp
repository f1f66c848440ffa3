// tessel diff / tessel report end to end: parameter files read from the
// simulated controller, compared and printed as the pages show them.
#include "TestSupport.h"

#include "catalogue/Catalogue.h"
#include "i18n/Translation.h"
#include "registers/ParameterFile.h"
#include "settings/IniFile.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

// On text that does not parse, the document is null and object() is empty, so the lookups that
// follow fail their expectations instead of crashing.
QJsonObject json(const QString &text)
{
    return QJsonDocument::fromJson(text.trimmed().toUtf8()).object();
}

// Formats seconds as zero-padded hours, minutes and seconds, the way the pages show times: 3725
// gives 3725/3600 = 1, 3725/60 % 60 = 2 and 3725 % 60 = 5, so "01:02:05". Hours do not wrap, so
// 90000 gives "25:00:00".
QString Clock(int seconds)
{
    return QStringLiteral("%1:%2:%3")
        .arg(seconds / 3600, 2, 10, QLatin1Char('0'))
        .arg(seconds / 60 % 60, 2, 10, QLatin1Char('0'))
        .arg(seconds % 60, 2, 10, QLatin1Char('0'));
}

class CliDiffReport : public ::testing::Test {
protected:
    void SetUp() override
    {
        EnsureTestApp();
        // The in-process language matches the --lang pt that tessel() always passes, so titles
        // translated here with Traduzir compare equal to the command's output.
        SetCurrentLanguage(lgPortuguese);
    }

    void startSim(const QStringList &options = {}) { ASSERT_TRUE(sim.start(options)) << sim.error().toStdString(); }
    // Every call gets --lang pt. withPort is false for commands that work only on files; with it
    // the simulator's port is appended after the other arguments.
    CliResult tessel(QStringList args, bool withPort = true)
    {
        args << QStringLiteral("--lang") << QStringLiteral("pt");
        if (withPort)
            args << QStringLiteral("--port") << sim.port();
        return RunTessel(args);
    }
    // Reads the whole parameter set from the simulator into a file in the test's folder. The path
    // is returned even when the read fails; the later load then reports the failure.
    QString readFile(const QString &name)
    {
        const QString path = dir.filePath(name);
        const CliResult r = tessel({QStringLiteral("read"), QStringLiteral("--out"), path});
        EXPECT_EQ(r.exitCode, 0) << r.err.toStdString();
        return path;
    }
    TParameterFileData load(const QString &path)
    {
        TParameterFileData d;
        QString why;
        EXPECT_TRUE(ReadParameterFile(path, d, &why)) << why.toStdString();
        return d;
    }
    // Copies the file and overwrites each listed word under "Parametros" as "parN". QFile::copy
    // does not overwrite an existing file, so each name is used only once per test. An empty map
    // still loads and saves the copy.
    QString copyWith(const QString &from, const QString &name, const std::map<int, int> &values)
    {
        const QString path = dir.filePath(name);
        EXPECT_TRUE(QFile::copy(from, path));
        TIniFile ini(path);
        EXPECT_TRUE(ini.Load());
        for (const auto &[k, v] : values)
            ini.WriteString(QStringLiteral("Parametros"), QStringLiteral("par%1").arg(k), QString::number(v));
        EXPECT_TRUE(ini.Save());
        return path;
    }

    SimProcess sim;
    QTemporaryDir dir;
};

} // namespace

TEST_F(CliDiffReport, DiffNamesThreeChangedParametersOnTheirPages)
{
    startSim();
    const QString a = readFile(QStringLiteral("a.par"));
    const TParameterFileData before = load(a);
    // The new values are derived from what the controller gave, so the test does not depend on the
    // simulator's defaults. Each value moves by a different step: +1, +5 and -1.
    const int attempts = before.Parametro[31] + 1;          // Motor › Funcionamento, a count
    const int underVoltage = before.Parametro[2] + 5;       // Rede, seconds
    const int maxTemperature = before.Parametro[65] - 1;    // Motor › Temperatura da Água, °C
    const QString b = copyWith(a, QStringLiteral("b.par"), {{31, attempts}, {2, underVoltage}, {65, maxTemperature}});

    // diff exits 1 when the files differ, 0 when they are equal, and 2 on usage or read trouble
    // (see the later tests).
    const CliResult r = tessel({QStringLiteral("diff"), a, b, QStringLiteral("--json")}, false);
    ASSERT_EQ(r.exitCode, 1) << r.err.toStdString();
    const QJsonObject o = json(r.out);
    EXPECT_FALSE(o.value(QStringLiteral("equal")).toBool());
    const QJsonArray d = o.value(QStringLiteral("differences")).toArray();
    ASSERT_EQ(d.size(), 3) << r.out.toStdString();
    // In the tree's order: mains, then the engine group.
    struct Expected {
        const char *page;
        const char *title;
        int k;
        QString a, b;
    };
    // Each value is expected in its page's format. Parameter 2 is a time: if it was 60, a is
    // "00:01:00" and b is "00:01:05". Parameter 65 carries °C, and 31 is a bare number.
    const Expected expected[] = {
        {"Rede", "Alarme SubTensão", 2, Clock(before.Parametro[2]), Clock(underVoltage)},
        {"Motor › Funcionamento", "Tentativas de Partida", 31, QString::number(before.Parametro[31]),
         QString::number(attempts)},
        {"Motor › Temperatura da Água", "Temperatura Máxima", 65, QStringLiteral("%1°C").arg(before.Parametro[65]),
         QStringLiteral("%1°C").arg(maxTemperature)},
    };
    for (int i = 0; i < 3; ++i) {
        const QJsonObject x = d[i].toObject();
        EXPECT_EQ(x.value(QStringLiteral("page")).toString(), QString::fromUtf8(expected[i].page));
        EXPECT_EQ(x.value(QStringLiteral("title")).toString(), QString::fromUtf8(expected[i].title));
        EXPECT_EQ(x.value(QStringLiteral("parameters")).toArray(), QJsonArray{expected[i].k});
        EXPECT_EQ(x.value(QStringLiteral("a")).toString(), expected[i].a);
        EXPECT_EQ(x.value(QStringLiteral("b")).toString(), expected[i].b);
    }

    // The plain listing says the same in one line each, plus the count.
    const CliResult text = tessel({QStringLiteral("diff"), a, b}, false);
    EXPECT_EQ(text.exitCode, 1);
    // The plain line is "page › title: a -> b", with the time values formatted as in the JSON.
    EXPECT_TRUE(text.out.contains(QStringLiteral("Rede › Alarme SubTensão: %1 -> %2").arg(Clock(before.Parametro[2]), Clock(underVoltage))))
        << text.out.toStdString();
    EXPECT_TRUE(text.out.contains(QStringLiteral("3 difference(s)")));

    // Against the controller: the file read from it is equal, the changed one is not.
    EXPECT_EQ(tessel({QStringLiteral("diff"), a}).exitCode, 0);
    // With one file and a port, the file is compared with the controller. b carries the same three
    // changes against it, so there are three differences again.
    const CliResult live = tessel({QStringLiteral("diff"), b, QStringLiteral("--json")});
    EXPECT_EQ(live.exitCode, 1) << live.err.toStdString();
    EXPECT_EQ(json(live.out).value(QStringLiteral("differences")).toArray().size(), 3);
}

TEST_F(CliDiffReport, DiffOfEqualFilesAndItsTroubles)
{
    startSim();
    const QString a = readFile(QStringLiteral("a.par"));
    // An empty map gives a copy that went through load and save, which must still compare equal.
    const QString copy = copyWith(a, QStringLiteral("same.par"), {});
    const CliResult same = tessel({QStringLiteral("diff"), a, copy}, false);
    EXPECT_EQ(same.exitCode, 0) << same.err.toStdString();
    EXPECT_TRUE(same.out.contains(QStringLiteral("equal")));

    QFile broken(dir.filePath(QStringLiteral("broken.par")));
    ASSERT_TRUE(broken.open(QIODevice::WriteOnly));
    // A section header with no parameters in it; the file must be rejected rather than read as
    // empty.
    broken.write("[HoldPar]\nnot a parameter file\n");
    broken.close();
    // Each of these must fail with exit code 2 and a message on stderr: one file without a port, a
    // missing file, and a file that cannot be read.
    const QStringList troubles[] = {
        {QStringLiteral("diff"), a},                                   // one file, no port
        {QStringLiteral("diff"), a, dir.filePath(QStringLiteral("missing.par"))},
        {QStringLiteral("diff"), a, broken.fileName()},
    };
    for (const QStringList &args : troubles) {
        const CliResult r = tessel(args, false);
        EXPECT_EQ(r.exitCode, 2) << args.join(u' ').toStdString();
        EXPECT_FALSE(r.err.isEmpty());
    }
}

// A word no page shows still counts as a difference, by its number.
TEST_F(CliDiffReport, DiffListsAWordNoPageShowsByNumber)
{
    startSim();
    const QString a = readFile(QStringLiteral("a.par"));
    const TParameterFileData before = load(a);
    int hidden = 0;
    // Takes the first word in 1..140 that has no catalogue rows; the !hidden condition stops the
    // search there. If every word has rows, hidden stays 0 and the assertion fails.
    for (int k = 1; k <= 140 && !hidden; ++k)
        if (catalogue::RowsOf(k).isEmpty())
            hidden = k;
    ASSERT_NE(hidden, 0);
    const QString b = copyWith(a, QStringLiteral("b.par"), {{hidden, before.Parametro[hidden] + 1}});
    const CliResult r = tessel({QStringLiteral("diff"), a, b, QStringLiteral("--json")}, false);
    ASSERT_EQ(r.exitCode, 1);
    const QJsonArray d = json(r.out).value(QStringLiteral("differences")).toArray();
    ASSERT_EQ(d.size(), 1);
    // With no page to name it, the title falls back to "Parâmetro N".
    EXPECT_EQ(d[0].toObject().value(QStringLiteral("title")).toString(), QStringLiteral("Parâmetro %1").arg(hidden));
}

TEST_F(CliDiffReport, ReportOfTheControllerNamesEveryPageOfItsTree)
{
    startSim();
    const QString sheet = dir.filePath(QStringLiteral("sheet.html"));
    const CliResult r = tessel({QStringLiteral("report"), QStringLiteral("--out"), sheet});
    ASSERT_EQ(r.exitCode, 0) << r.err.toStdString();
    QFile f(sheet);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QString html = QString::fromUtf8(f.readAll());
    // Self-contained: nothing fetched from elsewhere.
    EXPECT_FALSE(html.contains(QStringLiteral("src=")));
    EXPECT_FALSE(html.contains(QStringLiteral("<link")));

    // Every page of the tree that shows parameters for this controller is there by title.
    const QString a = readFile(QStringLiteral("a.par"));
    // The set decoded from the controller's own values decides which rows and pages count as
    // shown, the same way the report decides it.
    const catalogue::TSet set = catalogue::SetOf(load(a));
    int pages = 0;
    // A page counts only if it is shown itself and at least one of its rows is shown for this set.
    // Its heading is matched as ">title</h", so any heading level passes.
    for (const catalogue::TTreeEntry &e : catalogue::Tree()) {
        bool rows = false;
        for (const catalogue::TRow &row : catalogue::Rows())
            rows = rows || (row.entry == e.name && catalogue::IsShown(row, set));
        if (!rows || !catalogue::EntryShown(e.name, set))
            continue;
        ++pages;
        // The title is translated, given its suffix and HTML-escaped, as it must appear in the
        // file.
        const QString heading = QStringLiteral(">%1</h").arg((Traduzir(QString::fromUtf8(e.title)) + e.suffix).toHtmlEscaped());
        EXPECT_TRUE(html.contains(heading)) << e.name.toStdString();
    }
    // Requiring more than 20 pages keeps the loop from passing with nothing checked when no page
    // qualifies.
    EXPECT_GT(pages, 20);
    // Read from a controller: holidays and curves too; the identification line heads it.
    EXPECT_TRUE(html.contains(QStringLiteral(">Feriados</h2>")));
    EXPECT_TRUE(html.contains(QStringLiteral(">Curvas dos Sensores</h2>")));
    EXPECT_TRUE(html.contains(QStringLiteral(">Listas de Nomes</h2>")));

    // From a file there is no calendar to show.
    const QString fromFile = dir.filePath(QStringLiteral("file.html"));
    // A report from a file needs no port; its pages (such as Gerador) remain, but the
    // controller-only sections are gone.
    ASSERT_EQ(tessel({QStringLiteral("report"), a, QStringLiteral("--out"), fromFile}, false).exitCode, 0);
    QFile g(fromFile);
    ASSERT_TRUE(g.open(QIODevice::ReadOnly));
    const QString fileHtml = QString::fromUtf8(g.readAll());
    EXPECT_FALSE(fileHtml.contains(QStringLiteral(">Feriados</h2>")));
    EXPECT_TRUE(fileHtml.contains(QStringLiteral(">Gerador</h3>")));
}

TEST_F(CliDiffReport, ReportInEnglishAndItsUsageErrors)
{
    startSim();
    const QString a = readFile(QStringLiteral("a.par"));
    const QString sheet = dir.filePath(QStringLiteral("en.html"));
    // RunTessel is called directly so that --lang en comes first and the fixture's pt is not
    // appended.
    ASSERT_EQ(RunTessel({QStringLiteral("--lang"), QStringLiteral("en"), QStringLiteral("report"), a,
                         QStringLiteral("--out"), sheet})
                  .exitCode,
              0);
    QFile f(sheet);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QString html = QString::fromUtf8(f.readAll());
    EXPECT_TRUE(html.contains(QStringLiteral("Configuration Sheet")));
    EXPECT_TRUE(html.contains(QStringLiteral(">Generator</h3>")));
    // The missing Portuguese heading shows the language switch reaches the page titles, not only
    // the sheet's title.
    EXPECT_FALSE(html.contains(QStringLiteral(">Gerador</h3>")));

    // Each must exit with 2: no --out, an output extension that is not accepted, and no source at
    // all.
    const QStringList usage[] = {
        {QStringLiteral("report"), a},                                                          // no --out
        {QStringLiteral("report"), a, QStringLiteral("--out"), dir.filePath(QStringLiteral("x.doc"))},
        {QStringLiteral("report"), QStringLiteral("--out"), dir.filePath(QStringLiteral("x.pdf"))}, // no source
    };
    for (const QStringList &args : usage)
        EXPECT_EQ(tessel(args, false).exitCode, 2) << args.join(u' ').toStdString();
    // A rejected output name leaves no file behind.
    EXPECT_FALSE(QFile::exists(dir.filePath(QStringLiteral("x.doc"))));
}

// The PDF's first page drawn to pixels is not blank.
TEST_F(CliDiffReport, ReportPdfFirstPageIsNotBlank)
{
    const QString pdftoppm = QStandardPaths::findExecutable(QStringLiteral("pdftoppm"));
    if (pdftoppm.isEmpty())
        GTEST_SKIP() << "pdftoppm (poppler-utils) is not installed";
    startSim();
    const QString a = readFile(QStringLiteral("a.par"));
    const QString pdf = dir.filePath(QStringLiteral("sheet.pdf"));
    const CliResult r = tessel({QStringLiteral("report"), a, QStringLiteral("--out"), pdf}, false);
    ASSERT_EQ(r.exitCode, 0) << r.err.toStdString();
    // After success, no file with ".part" appended is left beside the PDF.
    EXPECT_FALSE(QFile::exists(pdf + QStringLiteral(".part")));

    // Grey levels of page 1 at a low resolution: a PGM with a short header.
    QProcess p;
    // Options: page 1 only (-f 1 -l 1), at 40 dpi, in grey. With no output root given, pdftoppm
    // writes the image to standard output.
    p.start(pdftoppm, {QStringLiteral("-f"), QStringLiteral("1"), QStringLiteral("-l"), QStringLiteral("1"),
                       QStringLiteral("-r"), QStringLiteral("40"), QStringLiteral("-gray"), pdf});
    ASSERT_TRUE(p.waitForFinished(60000));
    ASSERT_EQ(p.exitCode(), 0) << p.readAllStandardError().toStdString();
    const QByteArray pgm = p.readAllStandardOutput();
    ASSERT_TRUE(pgm.startsWith("P5"));
    // The header lines are "P5", then "width height", then the maximum grey value, each ended by a
    // newline. Comment lines in the header would break this parsing.
    const QList<QByteArray> header = pgm.left(64).split('\n');
    ASSERT_GE(header.size(), 4);
    const QList<QByteArray> size = header[1].split(' ');
    const int width = size.value(0).toInt(), height = size.value(1).toInt();
    ASSERT_GT(width * height, 0);
    // At 8 bits there is one byte per pixel, so the last width*height bytes are the image,
    // whatever the header's length.
    const QByteArray pixels = pgm.right(width * height);
    int dark = 0;
    // The cast to quint8 is needed because char may be signed; bytes of 128 and above would
    // otherwise read as negative and count as dark.
    for (char c : pixels)
        if (quint8(c) < 128)
            ++dark;
    // Text covers a small but clear share of a printed page.
    EXPECT_GT(dark, width * height / 200) << dark << " dark of " << width * height;
}
