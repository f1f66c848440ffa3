// The trend view of monitoring against a simulated controller: one point per
// poll and no request of its own, pause and zoom, and the CSV recording.
#include "GuiTestSupport.h"

#include "app/MainWindow.h"
#include "link/ControllerConnection.h"
#include "monitor/TrendView.h"
#include "monitor/Trends.h"
#include "registers/Controller.h"

#include <QCheckBox>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLabel>
#include <QLineSeries>
#include <QPushButton>
#include <QSignalSpy>
#include <QStackedWidget>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

// Fixture that starts the simulator with its recordOption(), points the window at that port
// through TESSEL_SERIAL_PORTS, and waits until the link reports orvaneFound. Every test therefore
// begins with live polling already under way, and the simulator's recorded() lines can be parsed
// as JSON by the helpers below.
class TrendWindow : public ::testing::Test {
protected:
    void SetUp() override
    {
        EnsureGuiApp();
        ASSERT_TRUE(sim.start(sim.recordOption()));
        // Settings are read from and written to this fixture's own fresh temporary directory.
        qputenv("XDG_CONFIG_HOME", config.path().toLocal8Bit());
        qputenv("TESSEL_SERIAL_PORTS", sim.port().toLocal8Bit());
        window = std::make_unique<TTesselSuite>();
        window->SelectEnglish();
        window->show();
        // Up to 10 s for the search to find the simulated controller; without it the tests would
        // run before any poll.
        ASSERT_TRUE(WaitUntil([&] { return window->link().orvaneFound; }, 10000));
    }
    void TearDown() override
    {
        // The window is destroyed first. XDG_CONFIG_HOME is not unset here because every SetUp
        // sets it again.
        window.reset();
        qunsetenv("TESSEL_SERIAL_PORTS");
    }
    // Counts recorded requests whose JSON object has "f" equal to 3 and "start" equal to 14000,
    // the live-block read a poll makes. The comparison's bool adds 0 or 1 per line.
    int liveReads() const
    {
        int n = 0;
        for (const QString &line : sim.recorded()) {
            const QJsonObject o = QJsonDocument::fromJson(line.toUtf8()).object();
            n += o.value(QStringLiteral("f")).toInt() == 3 && o.value(QStringLiteral("start")).toInt() == 14000;
        }
        return n;
    }
    // All requests recorded since the simulator started, of any kind.
    int requests() const { return int(sim.recorded().size()); }

    SimProcess sim;
    QTemporaryDir config;
    std::unique_ptr<TTesselSuite> window;
};

} // namespace

// Over at least three polls, each poll adds one point to a series, and the request count grows by
// the polls alone, so the trend sends nothing itself.
TEST_F(TrendWindow, OnePointPerPollAndNoRequestOfItsOwn)
{
    TTesselSuite &w = *window;
    w.LayMonClick();
    w.btnTrend->click();
    EXPECT_EQ(w.TabLeitura->currentWidget(), w.TabTrend);
    TTrendView &view = *w.TabTrend;
    view.checks.value(QStringLiteral("genV1"))->setChecked(true);
    view.checks.value(QStringLiteral("rpm"))->setChecked(true);
    // One series per ticked channel: two boxes give two series.
    ASSERT_EQ(view.series.size(), 2);

    QSignalSpy polls(&w.controller(), &TController::liveDataRead);
    ASSERT_TRUE(WaitUntil([&] { return polls.count() >= 1; }, 10000));
    // Baselines are taken only after a first poll, so the counts start from a running state.
    const int requestsBefore = requests();
    const int pointsBefore = int(view.series.value(QStringLiteral("rpm"))->count());
    const int pollsBefore = int(polls.count());
    ASSERT_TRUE(WaitUntil([&] { return polls.count() >= pollsBefore + 3; }, 15000));
    const int newPolls = int(polls.count()) - pollsBefore;
    // For example, 10 rpm points before and 3 new polls means 13 points now.
    EXPECT_EQ(int(view.series.value(QStringLiteral("rpm"))->count()) - pointsBefore, newPolls);
    // The plot holds one point per stored sample.
    EXPECT_EQ(int(view.series.value(QStringLiteral("genV1"))->count()), int(w.trends().Samples().size()));
    // Each poll is the one live-block read: nothing else went out meanwhile
    // (the request of the poll still under way may be counted or not).
    const int sent = requests() - requestsBefore;
    // One request may be in flight when the count is read, hence the range of one.
    EXPECT_GE(sent, newPolls);
    EXPECT_LE(sent, newPolls + 1);
    // Every stored sample came from a live-block read, so samples can't outnumber those reads.
    EXPECT_GE(liveReads(), int(w.trends().Samples().size()));

    // Paused, the plot holds still while the samples go on; resumed, it catches up.
    view.btnPause->click();
    // Paused() turns true on the click itself, with no wait.
    ASSERT_TRUE(view.Paused());
    const qsizetype frozen = view.series.value(QStringLiteral("rpm"))->count();
    const int pollsPaused = int(polls.count());
    ASSERT_TRUE(WaitUntil([&] { return polls.count() >= pollsPaused + 2; }, 15000));
    // Two polls came in while paused, yet the rpm series kept its frozen count.
    EXPECT_EQ(view.series.value(QStringLiteral("rpm"))->count(), frozen);
    view.btnPause->click();
    // On resume the series is rebuilt from the stored samples at once, including those taken while
    // paused.
    EXPECT_EQ(int(view.series.value(QStringLiteral("rpm"))->count()), int(w.trends().Samples().size()));

    // Zoom narrows and widens the time shown.
    const int span = view.SpanSeconds();
    view.btnZoomIn->click();
    // For example, a span of 60 s becomes 30 s, and two zoom-outs from there give 120 s, twice the
    // start.
    EXPECT_EQ(view.SpanSeconds(), span / 2);
    view.btnZoomOut->click();
    view.btnZoomOut->click();
    EXPECT_EQ(view.SpanSeconds(), span * 2);

    // Leaving the trend goes back to the view it came from.
    w.btnTrend->click();
    // btnTrend toggles: a second click leaves the trend view.
    EXPECT_NE(w.TabLeitura->currentWidget(), w.TabTrend);
}

// Recording writes one CSV row per poll for the ticked channels, with a header, until the button
// is clicked again.
TEST_F(TrendWindow, RecordingStartsAndStopsWithTheButton)
{
    TTesselSuite &w = *window;
    QTemporaryDir out;
    const QString path = out.filePath(QStringLiteral("site"));
    w.LayMonClick();
    w.btnTrend->click();
    TTrendView &view = *w.TabTrend;
    // The save dialog is replaced by a callback returning a path with no extension; ".csv" is
    // appended, as the file opened below shows.
    view.askSavePath = [&](const QString &) { return path; };
    view.checks.value(QStringLiteral("genF"))->setChecked(true);
    view.checks.value(QStringLiteral("kW"))->setChecked(true);
    view.checks.value(QStringLiteral("temp"))->setChecked(true);

    view.btnRecord->click();
    ASSERT_TRUE(w.trends().Recording());
    EXPECT_TRUE(view.btnRecord->isChecked());
    // The channel boxes are disabled while recording and enabled again when it stops.
    EXPECT_FALSE(view.checks.value(QStringLiteral("rpm"))->isEnabled());
    // At least three data rows are needed before stopping.
    ASSERT_TRUE(WaitUntil([&] { return w.trends().RecordedRows() >= 3; }, 15000));
    view.btnRecord->click();
    EXPECT_FALSE(w.trends().Recording());
    EXPECT_TRUE(view.checks.value(QStringLiteral("rpm"))->isEnabled());
    const int rows = w.trends().RecordedRows();
    // After stopping, the record label names the file written.
    EXPECT_TRUE(view.lblRecord->text().contains(QStringLiteral("site.csv")));

    QFile f(path + QStringLiteral(".csv"));
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    // The file is read as Latin-1 and split on CRLF. SkipEmptyParts drops the empty piece after
    // the last CRLF.
    const QStringList lines = QString::fromLatin1(f.readAll()).split(QStringLiteral("\r\n"), Qt::SkipEmptyParts);
    // One header line plus one line per recorded row.
    ASSERT_EQ(lines.size(), rows + 1);
    // A date column, then one column per ticked channel, separated by semicolons.
    EXPECT_EQ(lines[0], QString::fromUtf8("Date/Time;Generator Frequency (Hz);Total Active Power (kW);"
                                          "Engine Temperature (°C)"));
    for (const QString &line : lines.mid(1)) {
        const QStringList fields = line.split(u';');
        ASSERT_EQ(fields.size(), 4) << line.toStdString();
        // Timestamps are day first, with seconds; each value uses a comma as its decimal
        // separator.
        EXPECT_TRUE(QDateTime::fromString(fields[0], QStringLiteral("dd/MM/yyyy HH:mm:ss")).isValid());
        EXPECT_TRUE(fields[1].contains(u',')) << line.toStdString();
    }
}
