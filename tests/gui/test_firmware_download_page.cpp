// "Baixar a última versão" on the firmware page, against a local HTTPS server.
#include "GuiTestSupport.h"
#include "HttpsTestServer.h"

#include "ControllerFixture.h"

#include "app/TextRegistry.h"
#include "firmware/FirmwarePage.h"
#include "i18n/Translation.h"
#include "widgets/NeoProgressBar.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QListWidget>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

namespace {

// Builds an image of size bytes of 0x5A whose last four bytes are 68 01 00 02. The old loader logs
// these four bytes as the signature 0x68010002. The size must be at least 4.
QByteArray MakeImage(int size)
{
    QByteArray b(size, '\x5A');
    b[size - 4] = char(0x68);
    b[size - 3] = char(0x01);
    b[size - 2] = char(0x00);
    b[size - 1] = char(0x02);
    return b;
}

// The fixture serves the cloud API over local HTTPS. The CA file is set in the environment before
// the page exists, and the download goes to a file in a temporary folder. The page is opened after
// the link is identified.
class FirmwareDownloadPage : public ControllerFixture {
protected:
    void SetUp() override
    {
        EnsureGuiApp();
        ControllerFixture::SetUp();
        ASSERT_TRUE(server.start()) << server.error().toStdString();
        qputenv("TESSEL_CA_FILE", server.caFile().toLocal8Bit());
        page = std::make_unique<TFirmwarePage>(*controller, texts, nullptr);
        page->download.config = {server.url(), QStringLiteral("key")};
        page->download.destination = dir.filePath(QStringLiteral("update_temp.bin"));
        page->resize(700, 500);
        page->show();
        identify();
        page->Open();
    }
    void TearDown() override
    {
        // The page is destroyed before the CA setting is removed and before the base fixture tears
        // down the controller.
        page.reset();
        qunsetenv("TESSEL_CA_FILE");
        ControllerFixture::TearDown();
    }
    // Returns the log lines from index from onward, so that each pass of a test sees only the
    // lines it added.
    QStringList lines(int from) const
    {
        QStringList out;
        for (int i = from; i < page->ListBoxLog->count(); ++i)
            out << page->ListBoxLog->item(i)->text();
        return out;
    }
    QColor colourOf(const QString &text) const
    {
        const auto found = page->ListBoxLog->findItems(text, Qt::MatchExactly);
        // When several items match, the colour of the last one is taken. An invalid QColor means
        // no item matched.
        return found.isEmpty() ? QColor() : found.last()->foreground().color();
    }
    void route(const HttpsTestServer::Response &link)
    {
        // The link endpoint answers with the given response, and /fw.bin always serves a 3000-byte
        // image.
        server.route("/clp/get-firmware-link", link);
        server.route("/fw.bin", {200, "OK", MakeImage(3000), 0});
    }
    bool click()
    {
        // The button is taken to be re-enabled once the download ends; the function returns false
        // if that takes more than 30 s.
        QTest::mouseClick(page->layOpenCloud, Qt::LeftButton);
        return WaitUntil([this] { return page->layOpenCloud->isEnabled(); }, 30000);
    }

    HttpsTestServer server;
    QTemporaryDir dir;
    TTextRegistry texts;
    std::unique_ptr<TFirmwarePage> page;
};

} // namespace

TEST_F(FirmwareDownloadPage, ADownloadedImageIsReadyToSendForEitherLoader)
{
    // The API answers with JSON whose "url" points at the image on the same server.
    route({200, "OK", QJsonDocument(QJsonObject{{QStringLiteral("url"), server.url(QStringLiteral("/fw.bin"))}}).toJson(), 0});
    // Opening the page has already logged the note about the latest version, before any click.
    EXPECT_TRUE(lines(0).contains(Traduzir(QStringLiteral("Última versão disponibilizada na SkyholdCloud."))));
    for (bool old : {false, true}) {
        SCOPED_TRACE(old);
        controller->oldFW = old;
        const int from = page->ListBoxLog->count();
        ASSERT_TRUE(click());
        QStringList expected = {Traduzir(QStringLiteral("Conectando a SkyholdCloud...")),
                                Traduzir(QStringLiteral("Iniciando download do arquivo..."))};
        // Only the old loader logs the size, the signature of the last four bytes and a blank line
        // before the final prompt.
        if (old)
            expected << Traduzir(QStringLiteral("Firmware carregado na memória (")) + QStringLiteral("3000 bytes)")
                     << Traduzir(QStringLiteral("Assinatura: 0x")) + QStringLiteral("68010002") << QString();
        expected << Traduzir(QStringLiteral("Clique em ENVIAR para atualizar."));
        EXPECT_EQ(lines(from), expected);
        EXPECT_EQ(colourOf(expected.first()), QColor(Qt::green));
        EXPECT_EQ(colourOf(expected.last()), QColor(Qt::cyan));
        EXPECT_TRUE(page->btnSend->isEnabled());
        EXPECT_FALSE(page->NeoProgressBar2->isVisible());
        // The image is marked as downloaded, points at the saved file and has the served size,
        // whichever loader is set.
        EXPECT_EQ(page->transfer.image.FwrMult, TFirmwareImage::kDownloadMark);
        EXPECT_EQ(page->transfer.image.FFirmwarePath, page->download.destination);
        EXPECT_EQ(page->transfer.image.filesize, 3000u);
    }
}

TEST_F(FirmwareDownloadPage, AFailureIsOneCriticalLineAndTheButtonComesBack)
{
    // A 404 from the link endpoint means that no image is ever requested.
    route({404, "Not Found", "", 0});
    const int from = page->ListBoxLog->count();
    ASSERT_TRUE(click());
    // The critical line joins the prefix with the API error, filled with the status code and the
    // reason, for example "Erro API (404): Not Found".
    const QString critical = Traduzir(QStringLiteral("ERRO CRÍTICO: ")) + Traduzir(QStringLiteral("Erro API (%1): %2")).arg(404).arg(QStringLiteral("Not Found"));
    EXPECT_EQ(lines(from), (QStringList{Traduzir(QStringLiteral("Conectando a SkyholdCloud...")), critical}));
    EXPECT_EQ(colourOf(critical), QColor(Qt::yellow));
    // After the failure the send button stays off and the progress bar stays hidden.
    EXPECT_FALSE(page->btnSend->isEnabled());
    EXPECT_FALSE(page->NeoProgressBar2->isVisible());
    EXPECT_EQ(page->transfer.image.FwrMult, TFirmwareImage::kDownloadMark) << "the mark stays, the send button stays off";
}
