// Logo upload end to end: the suite's upload against the simulated
// controller's logo receiver on a pseudo-terminal.
#include "LinkedController.h"
#include "LogoSupport.h"
#include "TestSupport.h"

#include "display/Logo.h"
#include "display/LogoUpload.h"
#include "i18n/Translation.h"
#include "link/ControllerConnection.h"
#include "registers/Controller.h"

#include <QFileInfo>
#include <QImage>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <optional>

namespace {


// A logo of more than 256 colours, reduced as the window previews it.
logo::TPixelBuffer SampleLogo()
{
    // Builds a 500 by 200 picture whose three varying bytes are x % 256, y and (x * y) % 256. The
    // (x % 256, y) pairs alone give 256 × 200 distinct pixels, well over 256 colours.
    logo::TPixelBuffer picture(500, 200);
    for (int y = 0; y < picture.height; ++y)
        for (int x = 0; x < picture.width; ++x)
            picture.at(x, y) = 0xFF000000u | quint32(x % 256) << 16 | quint32(y) << 8 | quint32((x * y) % 256);
    // Crops to the centred frame first and then reduces, so the result matches what the window
    // would show and later send.
    return logo::PreviewOf(logo::CropToLogo(picture, logo::CentredFrame(picture.width, picture.height)));
}

// The lambda passed to LinkedController::start builds the upload on the controller and routes its
// progress, failed and finished signals into the fields below.
struct Bench : LinkedController {
    std::unique_ptr<TLogoUpload> upload;
    QList<int> progress;
    QStringList failures;
    // Stays empty until finished fires, so tests can wait on has_value() to know the upload is
    // over.
    std::optional<TLogoOutcome> outcome;

    // Handed to the simulator with --logo-image. The file should exist only after a complete
    // upload.
    QString received() const { return dir.filePath(QStringLiteral("logo.png")); }

    bool start(const QStringList &options)
    {
        return LinkedController::start(options + QStringList{QStringLiteral("--logo-image"), received()}, [this] {
            upload = std::make_unique<TLogoUpload>(*controller);
            QObject::connect(upload.get(), &TLogoUpload::progress, [this](int p) { progress << p; });
            QObject::connect(upload.get(), &TLogoUpload::failed, [this](const QString &m) { failures << m; });
            QObject::connect(upload.get(), &TLogoUpload::finished, [this](TLogoOutcome o) { outcome = o; });
        });
    }
    // Pumps events for up to 10 s until ReadEngineState calls back. It returns false on a timeout
    // and when the callback reports a failed read.
    bool engineState()
    {
        std::optional<bool> answered;
        upload->ReadEngineState([&](bool ok) { answered = ok; });
        return WaitUntil([&] { return answered.has_value(); }, 10000) && *answered;
    }
    // The values written to one register, in order.
    QList<int> writesTo(int reg) const
    {
        QList<int> values;
        for (const QString &line : sim.recorded()) {
            const QJsonObject o = QJsonDocument::fromJson(line.toUtf8()).object();
            if (o.value(QStringLiteral("start")).toInt() == reg)
                for (const QJsonValue v : o.value(QStringLiteral("values")).toArray())
                    values << v.toInt();
        }
        return values;
    }
};

} // namespace

class Logo : public ::testing::Test {
protected:
    void SetUp() override
    {
        EnsureTestApp();
        SetCurrentLanguage(lgEnglish);
    }
};

TEST_F(Logo, AnUploadedLogoArrivesByteForByteAndTheControllerIsFoundAgain)
{
    Bench b;
    // --dark gives a controller with a logo screen; without it the refusal test below gets "no
    // screen". The engine also reads as stopped here, so Refusal is empty.
    ASSERT_TRUE(b.start({QStringLiteral("--dark"), QStringLiteral("--set"), QStringLiteral("14007=1")}));
    ASSERT_TRUE(b.engineState());
    EXPECT_FALSE(b.controller->FisEngineRunning);
    EXPECT_TRUE(b.upload->Refusal().isEmpty()) << b.upload->Refusal().toStdString();

    const logo::TPixelBuffer preview = SampleLogo();
    // Start lends the port to raw traffic, which is why otaMode is set right after it.
    ASSERT_TRUE(b.upload->Start(preview));
    EXPECT_TRUE(b.link->otaMode);
    ASSERT_TRUE(WaitUntil([&] { return b.outcome.has_value(); }, 30000));
    EXPECT_EQ(*b.outcome, TLogoOutcome::Done) << b.failures.join(u'\n').toStdString();
    // Entry 0 comes before any block, so entry i follows block i and the list holds one more value
    // than there are blocks.
    EXPECT_EQ(b.progress.size(), 1 + logo::kBlockCount);
    EXPECT_EQ(b.progress.value(1), 1);
    EXPECT_EQ(b.progress.value(53), 50);
    EXPECT_EQ(b.progress.last(), 100);
    EXPECT_FALSE(b.link->otaMode);

    ASSERT_TRUE(WaitUntil([&] { return QFileInfo::exists(b.received()); }, 10000));
    // The expected bytes are rebuilt independently from the same preview. They are then compared
    // with the upload's own buffer and with what the simulator saved.
    const QByteArray expected = logo::UploadBuffer(*logo::QuantizeForSend(preview));
    EXPECT_EQ(b.upload->buffer(), expected);
    EXPECT_TRUE(ReceivedLogoBuffer(b.received()) == expected) << "the controller got the palette and indices sent";
    EXPECT_TRUE(b.foundAgain());

    // The start frame went out as a write of 169 to 27001.
    EXPECT_EQ(b.writesTo(27001), QList<int>{169});
}

TEST_F(Logo, AFailedUploadEndsInTheSearchAndTheControllerIsFoundAgain)
{
    Bench b;
    ASSERT_TRUE(b.start({QStringLiteral("--dark")}));
    // The raw port cannot be opened.
    b.link->ComPort2.setPort(b.dir.filePath(QStringLiteral("no-such-port")));
    // Start still returns true here; the failure arrives later through failed and finished.
    ASSERT_TRUE(b.upload->Start(SampleLogo()));
    ASSERT_TRUE(WaitUntil([&] { return b.outcome.has_value(); }, 10000));
    EXPECT_EQ(*b.outcome, TLogoOutcome::Failed);
    ASSERT_EQ(b.failures.size(), 1);
    // The prefix goes through Traduzir, so it matches in the English set in SetUp.
    EXPECT_TRUE(b.failures.first().startsWith(Traduzir(QStringLiteral("Erro durante o envio serial: "))))
        << b.failures.first().toStdString();
    EXPECT_FALSE(b.link->otaMode);
    EXPECT_TRUE(b.foundAgain()) << "the window is not left without a link";
    EXPECT_FALSE(QFileInfo::exists(b.received()));
}

TEST_F(Logo, RefusalsAndTheDefaultScreen)
{
    {
        Bench b;
        ASSERT_TRUE(b.start({}));
        EXPECT_EQ(b.upload->Refusal(), QStringLiteral("Este controlador não possui tela para logotipo."));
    }
    Bench b;
    ASSERT_TRUE(b.start({QStringLiteral("--dark")}));
    // The simulator's engine runs unless told otherwise.
    ASSERT_TRUE(b.engineState());
    EXPECT_EQ(b.upload->Refusal(), QStringLiteral("Não é possível a customização com o motor em funcionamento!"));

    // A nonzero return is required before polling the recorded writes for register 20000.
    ASSERT_NE(b.upload->RestoreDefaultScreen(), 0u);
    ASSERT_TRUE(WaitUntil([&] { return !b.writesTo(20000).isEmpty(); }, 10000));
    // 96690 does not fit a register: 31154 is what the controller acts on.
    EXPECT_EQ(b.writesTo(20000), QList<int>{31154});
}
