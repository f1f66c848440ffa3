// Trends of the live values: each value read from the live block, and the
// recording of the chosen values to a CSV file.
#include "TestSupport.h"

#include "i18n/Translation.h"
#include "monitor/Trends.h"

#include <QFile>
#include <QSignalSpy>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <array>
#include <cmath>

namespace {

// Registers not set here stay zero. Trend values are computed from the fixed indexes given below.
std::array<quint16, 251> LiveBlock()
{
    std::array<quint16, 251> r{};
    r[46] = 2305;                      // generator U-N, tenths of a volt
    r[56] = 101, r[57] = 99, r[58] = 100; // active power per phase, tenths of a kW
    r[18] = 600;                       // generator frequency
    r[27] = 1802;                      // rpm
    r[28] = 85;                        // coolant, °C
    r[29] = 412;                       // oil, hundredths of a bar
    return r;
}

// Returns an empty list if the file cannot be opened. The file must end with CRLF; dropping that
// last CRLF keeps split from adding an empty last line.
QStringList FileLines(const QString &path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return {};
    QString text = QString::fromLatin1(f.readAll());
    EXPECT_TRUE(text.endsWith(QStringLiteral("\r\n")));
    text.chop(2);
    return text.split(QStringLiteral("\r\n"));
}

} // namespace

TEST(TrendChannels, ValuesAsTheMonitoringShowsThem)
{
    auto r = LiveBlock();
    struct Case {
        const char *key;
        const char *text;
    };
    // Expected texts use a decimal comma. 2305 tenths give 230,5 V, and 101 + 99 + 100 = 300
    // tenths give 30,0 kW. 600 gives 60,0, and 412 hundredths give 4,12 bar.
    const Case cases[] = {
        {"genV1", "230,5"}, {"kW", "30,0"}, {"genF", "60,0"},
        {"rpm", "1802"},    {"temp", "85"}, {"oil", "4,12"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.key);
        const TTrendChannel *channel = FindTrendChannel(QLatin1String(c.key));
        ASSERT_NE(channel, nullptr);
        EXPECT_EQ(FormatTrendValue(*channel, TrendValue(*channel, r.data())), QLatin1String(c.text));
    }
    // A sensor at its limit has no reading: no value rather than a spike.
    r[28] = 120;
    const TTrendChannel *temp = FindTrendChannel(QStringLiteral("temp"));
    EXPECT_TRUE(std::isnan(TrendValue(*temp, r.data())));
    EXPECT_EQ(FormatTrendValue(*temp, TrendValue(*temp, r.data())), QString());
}

TEST(TrendChannels, GroupsFollowTheModelsViews)
{
    EXPECT_TRUE(TrendGroupShown(TTrendGroup::Mains, 12));
    EXPECT_FALSE(TrendGroupShown(TTrendGroup::Engine, 12));
    EXPECT_FALSE(TrendGroupShown(TTrendGroup::Mains, 23));
    EXPECT_TRUE(TrendGroupShown(TTrendGroup::Engine, 3));
    EXPECT_FALSE(TrendGroupShown(TTrendGroup::Generator, 3));
    EXPECT_FALSE(TrendGroupShown(TTrendGroup::Load, 3));
    EXPECT_TRUE(TrendGroupShown(TTrendGroup::Load, 12));
}

// The language is set to English so that column headers use the English names. TearDown puts
// Portuguese back so that later tests are not affected.
class TrendRecording : public ::testing::Test {
protected:
    void SetUp() override
    {
        EnsureTestApp();
        SetCurrentLanguage(lgEnglish);
    }
    void TearDown() override { SetCurrentLanguage(lgPortuguese); }
    // Records one sample of the same live block, taken second seconds after the fixed start time.
    void poll(int second)
    {
        const auto r = LiveBlock();
        recorder.AddSample(start.addSecs(second), r.data());
    }
    QTemporaryDir dir;
    QDateTime start{QDate(2026, 3, 14), QTime(9, 30, 0)};
    TTrendRecorder recorder;
};

TEST_F(TrendRecording, FileHoldsTheTimeStampAndOneColumnPerChosenValue)
{
    recorder.SetChosen(QStringLiteral("genV1"), true);
    recorder.SetChosen(QStringLiteral("oil"), true);
    // This sample is kept in history but is not written, because recording has not started yet.
    poll(0); // before the recording: not in the file
    const QString path = dir.filePath(QStringLiteral("trend.csv"));
    QString error;
    ASSERT_TRUE(recorder.StartRecording(path, &error)) << error.toStdString();
    // Changing the choice during a recording leaves the file's columns alone.
    recorder.SetChosen(QStringLiteral("rpm"), true);
    poll(1);
    poll(2);
    recorder.StopRecording();
    poll(3);
    // Only the samples at seconds 1 and 2 were written: poll(0) came before the start and poll(3)
    // after the stop.
    EXPECT_EQ(recorder.RecordedRows(), 2);
    // Each row is a dd/MM/yyyy hh:mm:ss stamp followed by the values, all separated by semicolons.
    // The columns are only the two values chosen before recording started.
    EXPECT_EQ(FileLines(path), (QStringList{
                                   QStringLiteral("Date/Time;Generator Voltage U-N (V);Oil Pressure (bar)"),
                                   QStringLiteral("14/03/2026 09:30:01;230,5;4,12"),
                                   QStringLiteral("14/03/2026 09:30:02;230,5;4,12"),
                               }));
}

TEST_F(TrendRecording, RefusedWithoutAChoiceOrAWritableFile)
{
    QString error;
    // With no value chosen, the recorder refuses and gives an error text, and no file is created.
    EXPECT_FALSE(recorder.StartRecording(dir.filePath(QStringLiteral("a.csv")), &error));
    EXPECT_FALSE(error.isEmpty());
    EXPECT_FALSE(QFile::exists(dir.filePath(QStringLiteral("a.csv"))));

    recorder.SetChosen(QStringLiteral("rpm"), true);
    error.clear();
    // A folder that does not exist makes opening fail, and the recorder then stays idle.
    EXPECT_FALSE(recorder.StartRecording(dir.filePath(QStringLiteral("missing/b.csv")), &error));
    EXPECT_FALSE(error.isEmpty());
    EXPECT_FALSE(recorder.Recording());
}

TEST_F(TrendRecording, HistoryKeepsTheLastMinutesOfEveryValue)
{
    QSignalSpy added(&recorder, &TTrendRecorder::sampleAdded);
    // Samples come every 10 s from 0 to kHistorySeconds + 30. That makes kHistorySeconds / 10 + 4
    // samples, and each one emits sampleAdded.
    for (int s = 0; s <= TTrendRecorder::kHistorySeconds + 30; s += 10)
        poll(s);
    ASSERT_FALSE(recorder.Samples().empty());
    // The newest sample is at kHistorySeconds + 30. The sample at 30 is exactly kHistorySeconds
    // old and is kept, while those at 0, 10 and 20 are dropped.
    EXPECT_EQ(recorder.Samples().front().time, start.addSecs(30));
    EXPECT_EQ(recorder.Samples().back().values.size(), size_t(TrendChannels().size()));
    EXPECT_EQ(added.count(), TTrendRecorder::kHistorySeconds / 10 + 4);
}
