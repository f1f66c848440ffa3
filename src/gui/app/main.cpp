// tessel-suite: the configuration and monitoring window.
#include "app/MainWindow.h"
#include "app/ScreenshotTour.h"
#include "demo/DemoController.h"

#include <QApplication>
#include <QCommandLineParser>

#include <cstdio>

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Orvane Controllers Suite"));
    QApplication::setApplicationVersion(QStringLiteral(TESSEL_VERSION));

    QCommandLineParser args;
    args.addOption({QStringLiteral("screenshots"),
                    QStringLiteral("save PNG pictures of the main screens into DIR and exit"),
                    QStringLiteral("DIR")});
    args.addOption({QStringLiteral("demo"),
                    QStringLiteral("start straight into the demo controller, for training rooms: MODEL is a "
                                   "model name, optionally followed by a variant code and \"-dark\" "
                                   "(e.g. TesselE831-dark); default the first model")});
    args.addPositionalArgument(QStringLiteral("MODEL"), QStringLiteral("the demo's model, with --demo"),
                               QStringLiteral("[MODEL]"));
    args.addHelpOption();
    args.process(app);

    std::optional<TDemoChoice> demo;
    if (args.isSet(QStringLiteral("demo"))) {
        QString error;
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
    if (demo)
        window.StartDemo(*demo);
    if (args.isSet(QStringLiteral("screenshots"))) {
        auto *tour = new TScreenshotTour(window, args.value(QStringLiteral("screenshots")), &window);
        QObject::connect(tour, &TScreenshotTour::finished, &app,
                         [](bool ok) { QCoreApplication::exit(ok ? 0 : 1); });
        tour->start();
    }
    return QApplication::exec();
}
