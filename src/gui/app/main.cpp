// tessel-suite: the configuration and monitoring window.
#include "app/MainWindow.h"
#include "app/ScreenshotTour.h"

#include <QApplication>
#include <QCommandLineParser>

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Orvane Controllers Suite"));
    QApplication::setApplicationVersion(QStringLiteral(TESSEL_VERSION));

    QCommandLineParser args;
    args.addOption({QStringLiteral("screenshots"),
                    QStringLiteral("save PNG pictures of the main screens into DIR and exit"),
                    QStringLiteral("DIR")});
    args.addHelpOption();
    args.process(app);

    TTesselSuite window;
    window.show();
    if (args.isSet(QStringLiteral("screenshots"))) {
        auto *tour = new TScreenshotTour(window, args.value(QStringLiteral("screenshots")), &window);
        QObject::connect(tour, &TScreenshotTour::finished, &app,
                         [](bool ok) { QCoreApplication::exit(ok ? 0 : 1); });
        tour->start();
    }
    return QApplication::exec();
}
