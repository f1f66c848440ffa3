// tessel: the suite's command line, on the same core objects as the window.
#include "CliCommon.h"

#include "i18n/Translation.h"
#include "settings/ConfigFile.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QGuiApplication>

#include <algorithm>
#include <functional>
#include <map>
#include <memory>

int CmdUpdate(TCliContext &ctx);

namespace {

constexpr int kDefaultBoundSeconds = 120;

const char *kUsage = R"(usage: tessel [--lang en|pt|es] <command> [options]

commands:
  ports                              the ports discovery probes, in order
  scan [--timeout-ms N] [--json]     one discovery pass; prints the port
  identify [--port P] [--json]       open (or discover), identify, print
  watch [--seconds N] [--json]       keep the link as the window does; one line per event
  read --out FILE.par [--port P] [--json]
                                     read the whole parameter set into a parameter file
  write FILE.par [--port P] [--dry-run] [--password NNNNN] [--json]
                                     send the blocks that differ from the controller, then check them
  update FILE.bin [--port P] [--json]
  update --latest [--port P] [--json]
                                     send a firmware image over the controller's loader; --latest asks
                                     the download service for this controller's image first
                                     (exit 0 done, 1 failed, 3 image refused)
  monitor [--port P] [--seconds N] [--json | --csv FILE]
                                     the live values, one line (or JSON object) per poll;
                                     --csv records them with a time stamp per row
  logs faults|events [--port P] [--csv FILE | --txt FILE | --json]
                                     the log, newest first, or its export as the window writes it
  diff A.par (B.par | --port P) [--json]
                                     every parameter that differs, as the pages show it
                                     (exit 0 equal, 1 different, 2 trouble)
  report (FILE.par | --port P) --out SHEET.pdf|SHEET.html [--json]
                                     a printable configuration sheet
  logo PICTURE [--port P] [--x N --y N] [--json]
                                     crop (centred unless told), reduce and send the start-screen logo
                                     (exit 0 done, 1 failed, 3 no logo display or engine running)
  logo --restore [--port P]          the controller's own start screen back

options of every command that talks to a controller:
  --max-seconds N                    give up on the whole command after N seconds
                                     (default: 120, update: 120 plus the image's time)
  --wait-ms N                        how long each step waits for an answer
)";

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

int main(int argc, char *argv[])
{
    // Only the configuration sheet draws (its PDF), and never on a screen.
    const bool draws = std::any_of(argv + 1, argv + argc, [](const char *a) { return qstrcmp(a, "report") == 0; });
    if (draws)
        qputenv("QT_QPA_PLATFORM", "offscreen");
    std::unique_ptr<QCoreApplication> application =
        draws ? std::make_unique<QGuiApplication>(argc, argv) : std::make_unique<QCoreApplication>(argc, argv);
    QCoreApplication &app = *application;
    QCoreApplication::setApplicationName(QStringLiteral("tessel"));
    QCoreApplication::setApplicationVersion(QStringLiteral(TESSEL_VERSION));

    QCommandLineParser args;
    args.setSingleDashWordOptionMode(QCommandLineParser::ParseAsLongOptions);
    args.addOptions({
        {QStringLiteral("lang"), QStringLiteral("language of messages"), QStringLiteral("en|pt|es")},
        {QStringLiteral("json"), QStringLiteral("machine-readable output")},
        {QStringLiteral("port"), QStringLiteral("serial port to use"), QStringLiteral("P")},
        {QStringLiteral("timeout-ms"), QStringLiteral("discovery time-out"), QStringLiteral("N")},
        {QStringLiteral("seconds"), QStringLiteral("run time of watch and monitor"), QStringLiteral("N")},
        {QStringLiteral("csv"), QStringLiteral("spreadsheet file to write"), QStringLiteral("FILE")},
        {QStringLiteral("txt"), QStringLiteral("text report to write"), QStringLiteral("FILE")},
        {QStringLiteral("out"), QStringLiteral("file to write"), QStringLiteral("FILE")},
        {QStringLiteral("dry-run"), QStringLiteral("say what would be written, write nothing")},
        {QStringLiteral("password"), QStringLiteral("password of a protected controller"), QStringLiteral("NNNNN")},
        {QStringLiteral("x"), QStringLiteral("left edge of the logo frame on the picture"), QStringLiteral("N")},
        {QStringLiteral("y"), QStringLiteral("top edge of the logo frame on the picture"), QStringLiteral("N")},
        {QStringLiteral("restore"), QStringLiteral("the controller's own start screen back")},
        {QStringLiteral("latest"), QStringLiteral("the latest image from the download service")},
        {QStringLiteral("max-seconds"), QStringLiteral("overall bound of the command"), QStringLiteral("N")},
        {QStringLiteral("wait-ms"), QStringLiteral("time each step waits for the controller"), QStringLiteral("N")},
        {{QStringLiteral("h"), QStringLiteral("help")}, QStringLiteral("this help")},
    });
    if (!args.parse(app.arguments())) {
        PrintError(args.errorText());
        return exUsage;
    }
    const QStringList positional = args.positionalArguments();
    if (args.isSet(QStringLiteral("help")) || positional.isEmpty()) {
        std::fputs(kUsage, positional.isEmpty() && !args.isSet(QStringLiteral("help")) ? stderr : stdout);
        return args.isSet(QStringLiteral("help")) ? exOk : exUsage;
    }

    // The language of the saved settings unless told otherwise; the command
    // line never rewrites the user's settings.
    int language = config::SavedLanguage();
    if (args.isSet(QStringLiteral("lang"))) {
        bool ok = false;
        language = languageFromOption(args.value(QStringLiteral("lang")), ok);
        if (!ok) {
            PrintError(QStringLiteral("--lang takes en, pt or es"));
            return exUsage;
        }
    }
    SetCurrentLanguage(language);

    const std::map<QString, std::function<int(TCliContext &)>> commands = {
        {QStringLiteral("ports"), CmdPorts},
        {QStringLiteral("scan"), CmdScan},
        {QStringLiteral("identify"), CmdIdentify},
        {QStringLiteral("watch"), CmdWatch},
        {QStringLiteral("read"), CmdRead},
        {QStringLiteral("write"), CmdWrite},
        {QStringLiteral("update"), CmdUpdate},
        {QStringLiteral("monitor"), CmdMonitor},
        {QStringLiteral("logs"), CmdLogs},
        {QStringLiteral("diff"), CmdDiff},
        {QStringLiteral("report"), CmdReport},
        {QStringLiteral("logo"), CmdLogo},
    };
    const auto it = commands.find(positional.first());
    if (it == commands.end()) {
        PrintError(QStringLiteral("unknown command '%1'").arg(positional.first()));
        std::fputs(kUsage, stderr);
        return exUsage;
    }
    TCliContext ctx{args, args.isSet(QStringLiteral("json"))};
    // Listing ports waits for nothing, watch and monitor run as long as they are told, and
    // update sets a bound that fits its image.
    const QStringList ownBound = {QStringLiteral("ports"), QStringLiteral("watch"), QStringLiteral("monitor"),
                                 QStringLiteral("update")};
    if (!ownBound.contains(it->first)) {
        bool ok = true;
        const int bound = OverallBoundSeconds(ctx, kDefaultBoundSeconds, &ok);
        if (!ok) {
            PrintError(QStringLiteral("--max-seconds needs a whole number of seconds from 1 to 86400"));
            return exUsage;
        }
        ArmOverallBound(bound);
    }
    return it->second(ctx);
}
