// tessel logo end to end against the simulated controller's logo receiver.
#include "LogoSupport.h"
#include "TestSupport.h"

#include "display/Logo.h"

#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>

#include <gtest/gtest.h>

// Each test gets a fresh temporary directory, which holds both the pictures it makes and the file
// the simulator writes when a logo reaches it.
class CliLogo : public ::testing::Test {
protected:
    void SetUp() override { EnsureTestApp(); }
    // A picture of many colours, wider and higher than the logo.
    QString picture(int width, int height)
    {
        // The size is part of the file name, so two pictures made in one test do not overwrite
        // each other.
        const QString path = dir.filePath(QStringLiteral("picture-%1x%2.png").arg(width).arg(height));
        QImage image(width, height, QImage::Format_ARGB32);
        // Red follows x mod 256, green 3y mod 256 and blue (x+y) mod 256. Nearby columns and rows
        // differ, so a frame placed at another x or y would send different bytes.
        for (int y = 0; y < height; ++y)
            for (int x = 0; x < width; ++x)
                image.setPixel(x, y, qRgb(x % 256, (y * 3) % 256, (x + y) % 256));
        // EXPECT rather than ASSERT, because gtest's fatal assertions can only be used in
        // functions that return void.
        EXPECT_TRUE(image.save(path));
        return path;
    }
    // The simulator writes the logo it receives here; whether the file exists tells the tests
    // whether anything was sent.
    QString received() const { return dir.filePath(QStringLiteral("logo.png")); }
    QTemporaryDir dir;
};

TEST_F(CliLogo, APictureIsCroppedWhereToldReducedAndArrivesWhole)
{
    SimProcess sim;
    ASSERT_TRUE(sim.start({QStringLiteral("--dark"), QStringLiteral("--set"), QStringLiteral("14007=1"),
                           QStringLiteral("--logo-image"), received()}))
        << sim.error().toStdString();
    // The picture is 600 by 300, and the test asks for the frame at x 400.
    const QString path = picture(600, 300);
    const CliResult r = RunTessel({QStringLiteral("--lang"), QStringLiteral("en"), QStringLiteral("logo"), path,
                                   QStringLiteral("--port"), sim.port(), QStringLiteral("--x"), QStringLiteral("400"),
                                   QStringLiteral("--y"), QStringLiteral("20")});
    ASSERT_EQ(r.exitCode, 0) << r.out.toStdString() << r.err.toStdString();
    // x is held so the frame stays on the picture.
    EXPECT_TRUE(r.out.contains(QStringLiteral("frame at 258,20"))) << r.out.toStdString();
    EXPECT_TRUE(r.out.contains(QStringLiteral("reduced to 256"))) << r.out.toStdString();
    EXPECT_TRUE(r.out.contains(QStringLiteral("progress 100%"))) << r.out.toStdString();
    EXPECT_TRUE(r.out.contains(QStringLiteral("controller answers again"))) << r.out.toStdString();

    // The expected upload is rebuilt here through the logo library's own steps, for the same
    // picture and the reported frame 258,20, and must match the simulator's received buffer byte
    // for byte.
    const auto decoded = logo::LoadPicture(path);
    ASSERT_TRUE(decoded.has_value());
    const auto sent = logo::QuantizeForSend(logo::PreviewOf(logo::CropToLogo(*decoded, {258, 20})));
    ASSERT_TRUE(sent.has_value());
    // The simulator writes the file on its own schedule, so the test waits for it instead of
    // assuming it exists when tessel exits.
    ASSERT_TRUE(WaitUntil([&] { return QFileInfo::exists(received()); }, 10000));
    EXPECT_TRUE(ReceivedLogoBuffer(received()) == logo::UploadBuffer(*sent));
}

TEST_F(CliLogo, RefusalsAndTheirExitCodes)
{
    const QString path = picture(400, 200);
    const struct {
        const char *what;
        QStringList simOptions;
        QStringList args;
        int exitCode;
        QString inErr;
    } cases[] = {
        {"no logo display", {}, {path}, 3, QStringLiteral("no display for a logo")},
        {"engine running", {QStringLiteral("--dark")}, {path}, 3, QStringLiteral("engine is running")},
        {"not a picture", {QStringLiteral("--dark")}, {dir.filePath(QStringLiteral("missing.png"))}, 2,
         QStringLiteral("Could not open the picture")},
        {"frame on a small picture", {QStringLiteral("--dark")},
         {picture(100, 50), QStringLiteral("--x"), QStringLiteral("3")}, 2, QStringLiteral("fits the logo whole")},
        {"restore with a picture", {QStringLiteral("--dark")}, {path, QStringLiteral("--restore")}, 2,
         QStringLiteral("takes no picture")},
    };
    // Refusals caused by the controller's state exit with 3 and usage mistakes with 2. Each case
    // has its own simulator, and no case may upload anything.
    for (const auto &k : cases) {
        SCOPED_TRACE(k.what);
        SimProcess sim;
        // Each case adds --logo-image, so any upload would show up as the received file.
        ASSERT_TRUE(sim.start(k.simOptions + QStringList{QStringLiteral("--logo-image"), received()}));
        const CliResult r = RunTessel(QStringList{QStringLiteral("--lang"), QStringLiteral("en"), QStringLiteral("logo")}
                                      + k.args + QStringList{QStringLiteral("--port"), sim.port()});
        EXPECT_EQ(r.exitCode, k.exitCode) << r.out.toStdString() << r.err.toStdString();
        EXPECT_TRUE(r.err.contains(k.inErr)) << r.err.toStdString();
        // The file's absence shows the refusal came before any logo was sent.
        EXPECT_FALSE(QFileInfo::exists(received()));
    }
}

TEST_F(CliLogo, RestoreWritesTheDefaultScreenCommand)
{
    SimProcess sim;
    // The recording option makes the simulator log each request as a JSON line with f, start and
    // values.
    ASSERT_TRUE(sim.start(sim.recordOption() + QStringList{QStringLiteral("--dark")}));
    const CliResult r = RunTessel({QStringLiteral("logo"), QStringLiteral("--restore"), QStringLiteral("--port"), sim.port()});
    ASSERT_EQ(r.exitCode, 0) << r.err.toStdString();
    EXPECT_TRUE(r.out.contains(QStringLiteral("default screen restored"))) << r.out.toStdString();
    QStringList writes;
    for (const QString &line : sim.recorded()) {
        const QJsonObject o = QJsonDocument::fromJson(line.toUtf8()).object();
        // Only requests whose f is 6 are collected, each as start=first value, so the expected
        // write can be looked up as text.
        if (o.value(QStringLiteral("f")).toInt() == 6)
            writes << QStringLiteral("%1=%2").arg(o.value(QStringLiteral("start")).toInt())
                          .arg(o.value(QStringLiteral("values")).toArray().first().toInt());
    }
    EXPECT_TRUE(writes.contains(QStringLiteral("20000=31154"))) << writes.join(u' ').toStdString();
}

// A drawing (SVG), lettering included, is taken like a photograph: drawn at
// its own size, then cropped, reduced and sent.
TEST_F(CliLogo, AnSvgPictureIsDrawnAndArrives)
{
    SimProcess sim;
    ASSERT_TRUE(sim.start({QStringLiteral("--dark"), QStringLiteral("--set"), QStringLiteral("14007=1"),
                           QStringLiteral("--logo-image"), received()}))
        << sim.error().toStdString();
    const QString path = dir.filePath(QStringLiteral("mark.svg"));
    QFile svg(path);
    ASSERT_TRUE(svg.open(QIODevice::WriteOnly));
    // The drawing is twice the logo width and exactly the logo height: the left half is red, the
    // right half blue, with red lettering near the left edge.
    svg.write(QStringLiteral("<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"%1\" height=\"%2\">"
                             "<rect x=\"0\" y=\"0\" width=\"%3\" height=\"%2\" fill=\"#ff0000\"/>"
                             "<rect x=\"%3\" y=\"0\" width=\"%3\" height=\"%2\" fill=\"#0000ff\"/>"
                             // Lettering needs the fonts: red on red, left of the frame.
                             "<text x=\"4\" y=\"40\" font-size=\"20\" fill=\"#ff0000\">Tessel</text></svg>")
                  .arg(2 * logo::kWidth)
                  .arg(logo::kHeight)
                  .arg(logo::kWidth)
                  .toUtf8());
    svg.close();
    // The frame starts 171 into the drawing, so it crosses the middle where red meets blue.
    const CliResult r = RunTessel({QStringLiteral("--lang"), QStringLiteral("en"), QStringLiteral("logo"), path,
                                   QStringLiteral("--port"), sim.port(), QStringLiteral("--x"), QStringLiteral("171")});
    ASSERT_EQ(r.exitCode, 0) << r.out.toStdString() << r.err.toStdString();
    EXPECT_TRUE(r.out.contains(QStringLiteral("progress 100%"))) << r.out.toStdString();
    // Both conditions are needed so that a file that exists but is still empty is not read too
    // early.
    ASSERT_TRUE(WaitUntil([&] { return QFileInfo::exists(received()) && !ReceivedLogoBuffer(received()).isEmpty(); },
                          10000));
    // The frame straddles the two halves: red on the left, blue on the right.
    const QImage got(received());
    // Colours are compared exactly, so reduction must keep pure red and pure blue; the red
    // lettering must not change the left sample.
    EXPECT_EQ(QColor(got.pixel(20, logo::kHeight / 2)), QColor(Qt::red));
    EXPECT_EQ(QColor(got.pixel(logo::kWidth - 20, logo::kHeight / 2)), QColor(Qt::blue));
}
