// The command line's help, version and option checks, as a technician and the
// shell completion read them.
#include "TestSupport.h"

#include "update/VersionCheck.h"

#include <QRegularExpression>

#include <gtest/gtest.h>

namespace {

// The lines of one section ("Commands:", "Options:") of a help text.
QStringList section(const QString &help, const QString &title)
{
    // Collects the lines after the line that equals title exactly, stopping at the first empty
    // line after it. If title never appears, the result is empty. For example, "Options:\n
    // --lang\n  --help\n\nMore" with title "Options:" gives the two option lines.
    QStringList lines;
    bool inside = false;
    for (const QString &line : help.split(u'\n')) {
        if (line == title)
            inside = true;
        else if (inside && line.isEmpty())
            break;
        else if (inside)
            lines << line;
    }
    return lines;
}

// Reads the command names from tessel's own --help, so a newly added command is covered by the
// tests below without editing them.
QStringList commands()
{
    QStringList names;
    // Exactly two spaces and then a lowercase letter: more deeply indented continuation lines fail
    // here because their third character is a space.
    static const QRegularExpression name(QStringLiteral("^  ([a-z][a-z0-9-]*)"));
    for (const QString &line : section(RunTessel({QStringLiteral("--help")}).out, QStringLiteral("Commands:")))
        if (const auto m = name.match(line); m.hasMatch())
            names << m.captured(1);
    return names;
}

// Returns long option names without their dashes, taken from the help's "Options:" section.
QStringList optionsOf(const QString &help)
{
    QStringList names;
    // The short form is optional. "  -h, --help  Show this" gives "help", and "  --timeout-ms <n>"
    // gives "timeout-ms".
    static const QRegularExpression option(QStringLiteral("^  (?:-[a-z], )?--([a-z][a-z0-9-]*)"));
    for (const QString &line : section(help, QStringLiteral("Options:")))
        if (const auto m = option.match(line); m.hasMatch())
            names << m.captured(1);
    return names;
}

} // namespace

TEST(CliHelp, VersionIsTheProgramVersion)
{
    for (const QString &flag : {QStringLiteral("--version"), QStringLiteral("-v")}) {
        const CliResult r = RunTessel({flag});
        EXPECT_EQ(r.exitCode, 0);
        // The whole of stdout must be this one line: "tessel ", the program version and a newline,
        // for both the long and the short flag.
        EXPECT_EQ(r.out, QStringLiteral("tessel %1\n").arg(TVersionCheck::GetProgramVersion()));
    }
}

TEST(CliHelp, HelpListsTheCommandsOnStdoutAndNoCommandIsBadUsage)
{
    const CliResult help = RunTessel({QStringLiteral("--help")});
    EXPECT_EQ(help.exitCode, 0);
    EXPECT_TRUE(help.out.startsWith(QStringLiteral("Usage: tessel ")));
    EXPECT_TRUE(help.err.isEmpty());
    // Only these names must be present; the help may list other commands as well.
    const QStringList names = commands();
    for (const char *known : {"ports", "scan", "identify", "watch", "read", "write", "update"})
        EXPECT_TRUE(names.contains(QLatin1String(known))) << known;

    // With no arguments the run is bad usage (exit 2), stdout stays empty, and stderr carries the
    // same help text byte for byte.
    const CliResult none = RunTessel({});
    EXPECT_EQ(none.exitCode, 2);
    EXPECT_TRUE(none.out.isEmpty());
    EXPECT_EQ(none.err, help.out);
}

// Every command answers --help with its usage line and the options it takes,
// and every option its usage line names is one it takes.
TEST(CliHelp, EveryCommandHasItsOwnHelp)
{
    const QStringList names = commands();
    // Guards against a help layout that parses to nothing, which would let the loop below pass
    // without checking anything.
    ASSERT_FALSE(names.isEmpty());
    static const QRegularExpression named(QStringLiteral("--([a-z][a-z0-9-]*)"));
    for (const QString &name : names) {
        SCOPED_TRACE(name.toStdString());
        // Three placements: --help after the command, --help before it, and -h followed by another
        // option. Each must print the command's help instead of running it.
        for (const QStringList &args : {QStringList{name, QStringLiteral("--help")},
                                        QStringList{QStringLiteral("--help"), name},
                                        QStringList{name, QStringLiteral("-h"), QStringLiteral("--json")}}) {
            const CliResult r = RunTessel(args);
            EXPECT_EQ(r.exitCode, 0) << r.err.toStdString();
            // Fatal, because the usage line is taken from the first line of this output below.
            ASSERT_TRUE(r.out.startsWith(QStringLiteral("Usage: tessel ") + name)) << r.out.toStdString();
            const QStringList options = optionsOf(r.out);
            EXPECT_TRUE(options.contains(QStringLiteral("lang")));
            EXPECT_TRUE(options.contains(QStringLiteral("help")));
            const QString usage = r.out.section(u'\n', 0, 0);
            // Every --name written in the usage line must also be listed under Options.
            for (auto it = named.globalMatch(usage); it.hasNext();)
                EXPECT_TRUE(options.contains(it.next().captured(1))) << usage.toStdString();
        }
    }
}

TEST(CliHelp, AnOptionTheCommandDoesNotTakeIsBadUsage)
{
    const struct {
        QStringList args;
        const char *named;
    } cases[] = {
        {{QStringLiteral("ports"), QStringLiteral("--json")}, "--json"},
        {{QStringLiteral("scan"), QStringLiteral("--out"), QStringLiteral("x.par")}, "--out"},
        {{QStringLiteral("write"), QStringLiteral("x.par"), QStringLiteral("--seconds"), QStringLiteral("3")},
         "--seconds"},
        {{QStringLiteral("--dry-run"), QStringLiteral("update"), QStringLiteral("x.bin")}, "--dry-run"},
    };
    // The last case puts --dry-run before the command name, so it is judged as an option given to
    // tessel itself.
    for (const auto &c : cases) {
        const CliResult r = RunTessel(c.args);
        EXPECT_EQ(r.exitCode, 2) << c.args.join(u' ').toStdString();
        EXPECT_TRUE(r.out.isEmpty());
        EXPECT_TRUE(r.err.startsWith(QStringLiteral("tessel: "))) << r.err.toStdString();
        EXPECT_TRUE(r.err.contains(QLatin1String(c.named))) << r.err.toStdString();
        // One newline means the whole complaint is one line.
        EXPECT_EQ(r.err.count(u'\n'), 1) << r.err.toStdString();
    }

    // An unknown command is bad usage even with --help; its name must appear in the error.
    const CliResult unknown = RunTessel({QStringLiteral("frobnicate"), QStringLiteral("--help")});
    EXPECT_EQ(unknown.exitCode, 2);
    EXPECT_TRUE(unknown.err.contains(QStringLiteral("frobnicate")));
}

TEST(CliHelp, ALongBadArgumentIsQuotedCutToOneReadableLine)
{
    // An escape byte followed by 100000 'q' characters, which is far longer than any readable
    // line.
    const QString junk = QStringLiteral("\x1b[2J") + QString(100000, u'q');
    const struct {
        QStringList args;
        const char *what;
    } cases[] = {
        {{junk}, "unknown command "},
        {{QStringLiteral("ports"), QStringLiteral("--") + junk}, "unknown option "},
    };
    for (const auto &c : cases) {
        const CliResult r = RunTessel(c.args);
        EXPECT_EQ(r.exitCode, 2) << c.what;
        // The escape byte must be written out as the four characters \x1b inside the quotes, not
        // passed raw to the terminal.
        EXPECT_TRUE(r.err.startsWith(QStringLiteral("tessel: ") + QLatin1String(c.what) + QStringLiteral("\"\\x1b[2Jqqq")))
            << r.err.left(200).toStdString();
        // The quoted text ends with an ellipsis after the q's, which shows it was cut, and the
        // whole message stays under 200 characters.
        EXPECT_TRUE(r.err.contains(QStringLiteral("q…\""))) << r.err.left(200).toStdString();
        EXPECT_LT(r.err.size(), 200) << r.err.left(200).toStdString();
        EXPECT_EQ(r.err.count(u'\n'), 1);
    }
}
