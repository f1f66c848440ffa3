// Every program prints the version the window's home page shows, and answers
// --version and --help on a machine without a display.
#include "GuiTestSupport.h"

#include "app/MainWindow.h"

#include <QLabel>
#include <QProcess>
#include <QProcessEnvironment>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

struct Outcome {
    int exitCode = -1;
    QString out;
};

// The program is run with no display variables, so it must answer without connecting to any
// display. A timeout or a crash returns the default Outcome (exit code -1 and empty text), so the
// expectations on it fail.
Outcome runWithoutDisplay(const QString &program, const QStringList &args)
{
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    for (const char *name : {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM"})
        env.remove(QLatin1String(name));
    QProcess p;
    p.setProcessEnvironment(env);
    p.start(BinPath(program), args);
    if (!p.waitForFinished(30000) || p.exitStatus() != QProcess::NormalExit)
        return {};
    return {p.exitCode(), QString::fromUtf8(p.readAllStandardOutput())};
}

} // namespace

TEST(ProgramVersion, EveryProgramPrintsTheVersionOfTheHomePage)
{
    EnsureGuiApp();
    QTemporaryDir config;
    qputenv("XDG_CONFIG_HOME", config.path().toLocal8Bit());
    const QString lead = QStringLiteral("Orvane Controllers Suite  V");
    QString version;
    {
        TTesselSuite window;
        const QString home = window.txtVer->text();
        ASSERT_TRUE(home.startsWith(lead)) << home.toStdString();
        // The version is whatever follows the lead text on the home page.
        version = home.mid(lead.size());
    }
    // The version must have four dot-separated parts.
    ASSERT_EQ(version.split(u'.').size(), 4);

    const struct {
        const char *program;
        const char *prefix;
    } programs[] = {
        {"tessel-suite", "Orvane Controllers Suite "},
        {"tessel", "tessel "},
        {"tessel-sim", "tessel-sim "},
    };
    for (const auto &p : programs) {
        const Outcome r = runWithoutDisplay(QLatin1String(p.program), {QStringLiteral("--version")});
        EXPECT_EQ(r.exitCode, 0) << p.program;
        // The output must be exactly the prefix, the same version and one newline.
        EXPECT_EQ(r.out, QLatin1String(p.prefix) + version + u'\n') << p.program;
    }

    const Outcome help = runWithoutDisplay(QStringLiteral("tessel-suite"), {QStringLiteral("--help")});
    EXPECT_EQ(help.exitCode, 0);
    // The help text must list the --screenshots option.
    EXPECT_TRUE(help.out.contains(QStringLiteral("--screenshots"))) << help.out.toStdString();
}
