// tessel-suite: the configuration and monitoring window.
#include "app/MainWindow.h"
#include "app/ScreenshotTour.h"
#include "demo/DemoController.h"
#include "i18n/Translation.h"
#include "update/VersionCheck.h"

#include <QApplication>
#include <QCommandLineParser>
#include <QIcon>

#include <algorithm>
#include <cstdio>

namespace {

// The window's options; --help and --version are answered without a display.
void describeOptions(QCommandLineParser &args)
{
    // The description, options and positional argument shown by --help.
    args.setApplicationDescription(QStringLiteral(
        "Configures and monitors Tessel line and CorvelF generator-set and transfer-switch controllers\n"
        "over Modbus RTU on a USB serial port: reads, edits, saves and sends the parameters, monitors\n"
        "mains, generator and engine, reads the logs and updates the firmware."));
    args.addOption({QStringLiteral("screenshots"),
                    QStringLiteral("save PNG pictures of the main screens into DIR and exit"),
                    QStringLiteral("DIR")});
    args.addOption({QStringLiteral("demo"),
                    QStringLiteral("start straight into the demo controller, for training rooms: MODEL is a "
                                   "model name, optionally followed by a variant code and \"-dark\" "
                                   "(e.g. TesselE831-dark); default the first model")});
    args.addOption({QStringLiteral("full-tour"),
                    QStringLiteral("with --screenshots: every page, the dialogs and the firmware page, in each "
                                   "language of LANGS (pt,en,es) at each scale of SCALES (0,1,2)"),
                    QStringLiteral("LANGS[/SCALES]")});
    args.addOption({QStringLiteral("no-controller-tour"),
                    QStringLiteral("with --screenshots: only the home page once the search has gone on without "
                                   "a controller, and the demo it offers")});
    args.addPositionalArgument(QStringLiteral("MODEL"), QStringLiteral("the demo's model, with --demo"),
                               QStringLiteral("[MODEL]"));
    args.addHelpOption();
    args.addVersionOption();
}

bool asksOnlyForText(int argc, char *argv[])
{
    // Scans the raw arguments before any application object exists, so asking for help or the
    // version needs no display.
    for (int i = 1; i < argc; ++i) {
        const QByteArray a(argv[i]);
        if (a == "-h" || a == "--help" || a == "-?" || a == "--help-all" || a == "-v" || a == "--version")
            return true;
    }
    return false;
}

void nameTheApplication()
{
    QCoreApplication::setApplicationName(QStringLiteral("Orvane Controllers Suite"));
    // The version the home page shows and the update check compares.
    QCoreApplication::setApplicationVersion(TVersionCheck::GetProgramVersion());
}

} // namespace

int main(int argc, char *argv[])
{
    // The name and version are set before parsing so --version prints them.
    nameTheApplication();
    QCommandLineParser args;
    describeOptions(args);
    if (asksOnlyForText(argc, argv)) {
        // A QCoreApplication needs no display; process() prints the help or version text and ends
        // the program.
        QCoreApplication text(argc, argv);
        args.process(text); // prints and exits
    }

    QApplication app(argc, argv);
    QGuiApplication::setDesktopFileName(QStringLiteral("com.orvane.TesselSuite"));
    QApplication::setWindowIcon(QIcon(QStringLiteral(":/assets/mark.svg")));
    // Parsed again against the real application; an unknown option makes process() print an error
    // and exit.
    args.process(app);

    std::optional<TDemoChoice> demo;
    if (args.isSet(QStringLiteral("demo"))) {
        QString error;
        // Without a positional argument value(0) is empty, and ParseDemoChoice decides what that
        // means; a rejected name ends the run with its message and code 2.
        demo = ParseDemoChoice(args.positionalArguments().value(0), &error);
        if (!demo) {
            std::fprintf(stderr, "tessel-suite: --demo: %s\n", qPrintable(error));
            return 2;
        }
    } else if (!args.positionalArguments().isEmpty()) {
        std::fprintf(stderr, "tessel-suite: a model is named only with --demo\n");
        return 2;
    }

    TTesselSuite window;
    window.show();
    // The demo starts only after the window is shown.
    if (demo)
        window.StartDemo(*demo);
    if (args.isSet(QStringLiteral("screenshots"))) {
        TScreenshotTour::TOptions options;
        if (args.isSet(QStringLiteral("full-tour"))) {
            options.full = true;
            // "pt,es/0,2" splits into languages pt and es and scales 0 and 2. Any code other than
            // pt or es, such as "fr", becomes English. Scales are clamped, so "5" gives 2 and a
            // non-number reads as 0. Without a slash, the scale list is empty.
            const QStringList parts = args.value(QStringLiteral("full-tour")).split(QLatin1Char('/'));
            for (const QString &l : parts.value(0).split(QLatin1Char(','), Qt::SkipEmptyParts))
                options.languages << (l == QLatin1String("pt")   ? lgPortuguese
                                      : l == QLatin1String("es") ? lgSpanish
                                                                 : lgEnglish);
            for (const QString &s : parts.value(1).split(QLatin1Char(','), Qt::SkipEmptyParts))
                options.scales << std::clamp(s.toInt(), 0, 2);
        }
        options.noController = args.isSet(QStringLiteral("no-controller-tour"));
        // Parented to the window, so the tour is destroyed with it.
        auto *tour = new TScreenshotTour(window, args.value(QStringLiteral("screenshots")), options, &window);
        QObject::connect(tour, &TScreenshotTour::finished, &app,
                         [](bool ok) { QCoreApplication::exit(ok ? 0 : 1); });
        tour->start();
    }
    // With a tour running, the event loop ends when the tour calls exit; otherwise it runs until
    // the window closes.
    return QApplication::exec();
}
