// tessel: the suite's command line, on the same core objects as the window.
#include "CliCommon.h"

#include "i18n/Translation.h"
#include "link/ReplyText.h"
#include "settings/ConfigFile.h"
#include "update/VersionCheck.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QGuiApplication>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <functional>
#include <map>
#include <memory>
#include <vector>

// Declared here so kCommands below can point to it.
int CmdUpdate(TCliContext &ctx);

namespace {

// Overall bound, in seconds, for every command that does not set its own.
constexpr int kDefaultBoundSeconds = 120;

// Every option of the command line. A command takes the ones its row in
// kCommands names; "lang" and "help" are taken by all.
struct TCliOption {
    // Long option name without dashes. It is also the key given to QCommandLineParser and the name
    // matched by takes().
    const char *name;
    const char *value; // what it takes, as the help shows it; nullptr for a switch
    const char *help;
};

// This order is the order of both help listings. main registers every entry with the parser, so an
// option a command does not use still parses and is then refused by the check in main.
const TCliOption kOptions[] = {
    {"lang", "en|pt|es", "language of messages (default: the saved setting)"},
    {"json", nullptr, "machine-readable output, one JSON object a line"},
    {"port", "P", "serial port to use (default: search every port)"},
    {"timeout-ms", "N", "discovery time-out in milliseconds"},
    {"seconds", "N", "run time in seconds (default: until Ctrl-C)"},
    {"out", "FILE.par", "file to write (read: \".par\" is appended when missing; report: SHEET.pdf or SHEET.html)"},
    {"csv", "FILE", "spreadsheet file to write"},
    {"txt", "FILE", "text report to write"},
    {"dry-run", nullptr, "print the blocks that would be written, write nothing"},
    {"password", "NNNNN", "password of a protected controller"},
    {"x", "N", "left edge of the logo frame on the picture"},
    {"y", "N", "top edge of the logo frame on the picture"},
    {"restore", nullptr, "the controller's own start screen back"},
    {"latest", nullptr, "the latest image from the download service"},
    {"max-seconds", "N", "give up on the whole command after N seconds (default 120; update: 120 plus the image's time)"},
    {"wait-ms", "N", "how long each step waits for the controller's answer"},
    {"help", nullptr, "this help"},
};

// Every command that talks to a controller is bounded; the bounds are taken by all.
const char *const kGlobalOptions[] = {"lang", "help", "max-seconds", "wait-ms"};

// The commands. `synopsis` is what follows the command's name in its usage
// line, `summary` its line in the list of commands, `details` the rest of its
// own help. The help, the manual page and the shell completion are all made
// from this table.
struct TCliCommand {
    // Matched by findCommand against the first positional argument and compared with the ownBound
    // list in main.
    const char *name;
    const char *synopsis;
    const char *summary;
    // Option names compared with strcmp in takes(). Global options need not be repeated here.
    std::vector<const char *> options;
    // Called with the parsed context; its return value becomes the process exit status.
    int (*run)(TCliContext &);
    const char *details;
};

// The order of the commands in usage() follows this table.
const TCliCommand kCommands[] = {
    {"ports", "", "list the ports discovery probes, in order", {}, CmdPorts,
     "Set TESSEL_SERIAL_PORTS to probe exactly the ports it names, in that order."},
    {"scan", "[--timeout-ms N] [--json]", "one discovery pass; print the port that answers",
     {"timeout-ms", "json"}, CmdScan, "Exit status 0 when a controller answers, 1 when none does."},
    {"identify", "[--port P] [--json]",
     "open (or search), identify, print the identity",
     {"port", "json"}, CmdIdentify, "Without --port the controller is searched for on every port first."},
    {"watch", "[--seconds N] [--json]", "keep the link as the window does; a line an event",
     {"seconds", "json"}, CmdWatch,
     "Searches, opens, identifies, sends the heartbeat every second, drops a silent controller and\n"
     "searches again. Events: searching, found, opened, identified, lost."},
    {"read", "--out FILE.par [--port P] [--json]", "read the whole parameter set into a parameter file",
     {"out", "port", "json"}, CmdRead,
     "Reads identification, parameters, limits, curves and name lists. A protected controller is read\n"
     "for viewing, without its password. A read that stops names the block and writes no file."},
    {"write", "FILE.par [--port P] [--dry-run] [--password NNNNN] [--json]",
     "send the blocks that differ, then read them back",
     {"port", "dry-run", "password", "json"}, CmdWrite,
     "Exit status 3 when the controller is of another model or variant, 4 when a protected\n"
     "controller's password is missing or refused."},
    {"update", "(FILE.bin | --latest) [--port P] [--json]", "send a firmware image over the controller's loader",
     {"port", "json", "latest"}, CmdUpdate,
     "Prints the loader's messages and the progress, and waits for the controller to answer again.\n"
     "--latest asks the download service for this controller's image first.\n"
     "Exit status 0 done, 1 failed, 3 image refused (built for another model or loader generation)."},
    {"monitor", "[--port P] [--seconds N] [--json | --csv FILE]",
     "the live values, one line (or JSON object) a poll",
     {"port", "seconds", "json", "csv"}, CmdMonitor,
     "Polls the live block as the monitoring screens do; --csv records a time-stamped row a poll."},
    {"logs", "faults|events [--port P] [--csv FILE | --txt FILE | --json]",
     "the log, newest first, or its export as the window writes it",
     {"port", "csv", "txt", "json"}, CmdLogs, "Fault lines carry their snapshot in --json."},
    {"diff", "A.par (B.par | --port P) [--json]", "every parameter that differs, as the pages show it",
     {"port", "json"}, CmdDiff, "Exit status 0 equal, 1 different, 2 trouble."},
    {"report", "(FILE.par | --port P) --out SHEET.pdf|SHEET.html [--json]", "a printable configuration sheet",
     {"port", "out", "json"}, CmdReport,
     "Identification, date and every page with its titles and values, grouped as the tree groups them."},
    {"logo", "(PICTURE [--x N --y N] | --restore) [--port P] [--json]",
     "crop, reduce and send the start-screen logo, or restore the controller's own",
     {"port", "x", "y", "restore", "json"}, CmdLogo,
     "The picture is cropped centred unless --x and --y say where.\n"
     "Exit status 0 done, 1 failed, 3 no logo display or engine running."},
};

// Linear search by exact name, returning nullptr when the name is absent. usage() dereferences the
// result for "lang", which the table holds.
const TCliOption *findOption(const QString &name)
{
    for (const TCliOption &o : kOptions)
        if (name == QLatin1String(o.name))
            return &o;
    return nullptr;
}

// Exact, case-sensitive match. nullptr sends main to the unknown-command error.
const TCliCommand *findCommand(const QString &name)
{
    for (const TCliCommand &c : kCommands)
        if (name == QLatin1String(c.name))
            return &c;
    return nullptr;
}

// True when the command lists the option or the option is in kGlobalOptions. Names are compared
// byte for byte.
bool takes(const TCliCommand &command, const char *option)
{
    const auto same = [option](const char *o) { return std::strcmp(o, option) == 0; };
    return std::any_of(command.options.begin(), command.options.end(), same)
        || std::any_of(std::begin(kGlobalOptions), std::end(kGlobalOptions), same);
}

// "  left" padded to the column of the explanations, or on a line of its own
// when it is too wide for it.
QString row(const QString &left, const QString &text)
{
    // "  --password NNNNN" is 18 characters, 20 with the gap, so it is padded to 30 and the text
    // follows on the same line. A head longer than 28 characters stands alone, and the text starts
    // on the next line after 30 spaces.
    constexpr int column = 30;
    const QString head = QStringLiteral("  ") + left;
    if (head.size() + 2 > column)
        return head + u'\n' + QString(column, u' ') + text + u'\n';
    return head.leftJustified(column) + text + u'\n';
}

QString optionRow(const TCliOption &o)
{
    QString left = QStringLiteral("--") + QLatin1String(o.name);
    // Only "help" gets its short form "-h" in front, matching the alias main registers.
    if (o.name == std::string_view("help"))
        left = QStringLiteral("-h, --help");
    // A switch has no value placeholder.
    if (o.value)
        left += u' ' + QLatin1String(o.value);
    return row(left, QLatin1String(o.help));
}

QString usage()
{
    QString text = QStringLiteral(
        "Usage: tessel [--lang en|pt|es] COMMAND [options]\n"
        "  or:  tessel COMMAND --help\n"
        "  or:  tessel --version\n"
        "Reads, writes, watches and updates Tessel line and CorvelF generator-set and transfer-switch\n"
        "controllers over Modbus RTU on a serial port, on the same core as the window.\n"
        "\nCommands:\n");
    // The synopsis of ports is empty, so trimmed() drops the trailing space.
    for (const TCliCommand &c : kCommands)
        text += row(QStringLiteral("%1 %2").arg(QLatin1String(c.name), QLatin1String(c.synopsis)).trimmed(),
                    QLatin1String(c.summary));
    text += QStringLiteral("\nOptions:\n");
    // Only --lang is taken from kOptions in the general help; each command's own options appear in
    // that command's help.
    text += optionRow(*findOption(QStringLiteral("lang")));
    text += row(QStringLiteral("-h, --help"), QStringLiteral("this help; after a command, the help of that command"));
    text += row(QStringLiteral("-v, --version"), QStringLiteral("print the program version"));
    text += QStringLiteral(
        "\nExit status:\n"
        "  0 done; 1 no controller found, port unusable or the exchange failed; 2 bad usage;\n"
        "  3 controller, file or image of another model or variant; 4 password missing or refused.\n"
        "\nEnvironment:\n");
    text += row(QStringLiteral("TESSEL_SERIAL_PORTS"),
                QStringLiteral("ports discovery probes, in order, separated by ':' (';' on Windows)"));
    text += QStringLiteral(
        "\nOn Linux only members of the dialout group may open USB serial ports.\n");
    return text;
}

QString commandHelp(const TCliCommand &c)
{
    QString text = QStringLiteral("Usage: tessel %1").arg(QLatin1String(c.name));
    // An empty synopsis adds nothing after the name.
    if (*c.synopsis)
        text += u' ' + QLatin1String(c.synopsis);
    QString summary = QLatin1String(c.summary);
    // The first letter is raised and a period is added, so "list the ports discovery probes, in
    // order" becomes "List the ports discovery probes, in order.".
    summary[0] = summary[0].toUpper();
    text += u'\n' + summary + QStringLiteral(".\n");
    if (c.details && *c.details)
        text += QLatin1String(c.details) + u'\n';
    text += QStringLiteral("\nOptions:\n");
    // Options follow kOptions order filtered by takes(), so the global ones appear in every
    // command's help.
    for (const TCliOption &o : kOptions)
        if (takes(c, o.name))
            text += optionRow(o);
    return text;
}

// Writes the UTF-8 bytes straight to the given stream; used for the help texts.
void print(const QString &text, FILE *stream)
{
    const QByteArray bytes = text.toUtf8();
    std::fwrite(bytes.constData(), 1, size_t(bytes.size()), stream);
}

// Any other value sets ok to false and returns lgEnglish, which main discards after printing the
// error.
int languageFromOption(const QString &value, bool &ok)
{
    ok = true;
    if (value == QLatin1String("pt"))
        return lgPortuguese;
    if (value == QLatin1String("en"))
        return lgEnglish;
    if (value == QLatin1String("es"))
        return lgSpanish;
    ok = false;
    return lgEnglish;
}

} // namespace

// Steps: choose the application type, parse, handle version and help, check the command and its
// options, set the language, arm the bound unless the command sets its own, then run the command.
int main(int argc, char *argv[])
{
    // Only the configuration sheet (its PDF) and the logo (an SVG picture is
    // drawn to be read) need the graphics side, and never on a screen.
    const bool draws = std::any_of(argv + 1, argv + argc,
                                   [](const char *a) { return qstrcmp(a, "report") == 0 || qstrcmp(a, "logo") == 0; });
    // The platform is set before the application object is built, because it is chosen during
    // construction.
    if (draws)
        qputenv("QT_QPA_PLATFORM", "offscreen");
    std::unique_ptr<QCoreApplication> application =
        draws ? std::make_unique<QGuiApplication>(argc, argv) : std::make_unique<QCoreApplication>(argc, argv);
    QCoreApplication &app = *application;
    QCoreApplication::setApplicationName(QStringLiteral("tessel"));
    QCoreApplication::setApplicationVersion(QStringLiteral(TESSEL_VERSION));

    QCommandLineParser args;
    // Single-dash words are read as long options, so "-json" means the same as "--json".
    args.setSingleDashWordOptionMode(QCommandLineParser::ParseAsLongOptions);
    for (const TCliOption &o : kOptions) {
        QStringList names{QLatin1String(o.name)};
        if (names.first() == QLatin1String("help"))
            names.prepend(QStringLiteral("h"));
        args.addOption(o.value ? QCommandLineOption(names, QLatin1String(o.help), QLatin1String(o.value))
                               : QCommandLineOption(names, QLatin1String(o.help)));
    }
    // version is not in kOptions, so the per-command option check never sees it.
    args.addOption({{QStringLiteral("v"), QStringLiteral("version")}, QStringLiteral("program version")});
    if (!args.parse(app.arguments())) {
        // The parser's own text repeats an unknown option whole, however long.
        const QStringList unknown = args.unknownOptionNames();
        // The first unknown option is quoted through QuoteForMessage. Any other parse error uses
        // the parser's own text.
        PrintError(unknown.isEmpty() ? args.errorText()
                                     : QStringLiteral("unknown option %1 (see tessel --help)").arg(QuoteForMessage(unknown.first())));
        return exUsage;
    }
    const QStringList positional = args.positionalArguments();
    const bool help = args.isSet(QStringLiteral("help"));
    // Version wins over everything else, a command included.
    if (args.isSet(QStringLiteral("version"))) {
        PrintLine(QStringLiteral("tessel ") + TVersionCheck::GetProgramVersion());
        return exOk;
    }
    // Without a command, the usage text goes to stdout with exOk when help was asked for,
    // otherwise to stderr as bad usage.
    if (positional.isEmpty()) {
        print(usage(), help ? stdout : stderr);
        return help ? exOk : exUsage;
    }
    const TCliCommand *command = findCommand(positional.first());
    if (!command) {
        PrintError(QStringLiteral("unknown command %1 (see tessel --help)").arg(QuoteForMessage(positional.first())));
        return exUsage;
    }
    if (help) {
        print(commandHelp(*command), stdout);
        return exOk;
    }
    // Any option that is set but not taken by the command is refused before a port is opened.
    for (const TCliOption &o : kOptions) {
        if (args.isSet(QLatin1String(o.name)) && !takes(*command, o.name)) {
            PrintError(QStringLiteral("%1 does not take --%2 (see tessel %1 --help)")
                           .arg(QLatin1String(command->name), QLatin1String(o.name)));
            return exUsage;
        }
    }

    // The language of the saved settings unless told otherwise; the command
    // line never rewrites the user's settings.
    int language = config::SavedLanguage();
    // An invalid --lang is refused, even though the saved language would otherwise have been used.
    if (args.isSet(QStringLiteral("lang"))) {
        bool ok = false;
        language = languageFromOption(args.value(QStringLiteral("lang")), ok);
        if (!ok) {
            PrintError(QStringLiteral("--lang takes en, pt or es"));
            return exUsage;
        }
    }
    // Set before the command runs, so the messages it translates follow this language.
    SetCurrentLanguage(language);

    TCliContext ctx{args, args.isSet(QStringLiteral("json"))};
    // Listing ports waits for nothing, watch and monitor run as long as they are told, and
    // update sets a bound that fits its image.
    const QStringList ownBound = {QStringLiteral("ports"), QStringLiteral("watch"), QStringLiteral("monitor"),
                                  QStringLiteral("update")};
    // Every other command gets OverallBoundSeconds with kDefaultBoundSeconds as the default, and
    // the bound is armed before the command runs.
    if (!ownBound.contains(QLatin1String(command->name))) {
        bool ok = true;
        const int bound = OverallBoundSeconds(ctx, kDefaultBoundSeconds, &ok);
        if (!ok) {
            PrintError(QStringLiteral("--max-seconds needs a whole number of seconds from 1 to 86400"));
            return exUsage;
        }
        ArmOverallBound(bound);
    }
    // The command's return value is the process exit status.
    return command->run(ctx);
}
