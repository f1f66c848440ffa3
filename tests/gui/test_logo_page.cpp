// The logo on the display customization page: opening a picture, the crop
// overlay and its frame, the preview, the default screen, a failed upload.
#include "PageTestSupport.h"

#include "app/NeoDialog.h"
#include "display/DisplayPages.h"
#include "display/DisplayTexts.h"
#include "app/ShellWidgets.h"
#include "display/LogoPage.h"
#include "pages/Pages.h"

#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStackedWidget>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

namespace {

// Bit 3 of the caps19 value marks the dark display; bit 8 of the answer for register 14007 marks a
// running engine.
constexpr quint16 kDark = 1u << 3;
constexpr quint16 kEngineRunning = 1u << 8;

class LogoPage : public PageScreenFixture {
protected:
    // The fixture asks this override which pages to register; here it registers the display pages.
    void registerPages(TParameterScreen &s, TController &c) override { RegisterDisplayPages(s, c); }
    void SetUp() override
    {
        PageScreenFixture::SetUp();
        screen->resize(1200, 800);
        page = screen->findChild<TLogoPage *>();
        custom = screen->findChild<TDisplayTextPage *>();
        ASSERT_NE(page, nullptr);
        // Counts the file dialogs and answers with chosen, so no real dialog appears.
        page->askOpenPath = [this] {
            ++dialogs;
            return chosen;
        };
        page->showMessageBox = [this](const QString &m) { messages << m; };
        // The visibility checks in the tests need a window that is shown and exposed.
        screen->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(screen.get()));
        // Opens the customization entry and answers its reads, so each test starts on the page.
        screen->OpenEntry(QStringLiteral("Custom"));
        answerAll();
    }
    QString picture(int width, int height)
    {
        // Each pixel's red depends on x % 7 and its blue on y % 5, so a preview pixel tells which
        // source column and row it came from; for example, (199, 99) is qRgb(43, 90, 196).
        QImage image(width, height, QImage::Format_ARGB32);
        for (int y = 0; y < height; ++y)
            for (int x = 0; x < width; ++x)
                image.setPixel(x, y, qRgb(40 + x % 7, 90, 200 - y % 5));
        // The name carries the size, so two pictures of different sizes in one test never
        // overwrite each other.
        const QString path = dir.filePath(QStringLiteral("p%1x%2.png").arg(width).arg(height));
        EXPECT_TRUE(image.save(path));
        return path;
    }
    // "Abrir Imagem" with the engine state the controller answers.
    void open(const QString &path, bool engineRunning = false)
    {
        chosen = path;
        // The answer is 1 when the engine is stopped and kEngineRunning when it runs; the page
        // reads this before it opens the dialog.
        regs[14007] = engineRunning ? kEngineRunning : 1;
        QTest::mouseClick(page->btnLoadImage, Qt::LeftButton);
        answerAll();
    }
    // The stack holding ImagePreview; its current widget tells whether the preview or the brand
    // picture is shown.
    QStackedWidget *logoStack() const { return qobject_cast<QStackedWidget *>(page->ImagePreview->parentWidget()); }

    TLogoPage *page = nullptr;
    TDisplayTextPage *custom = nullptr;
    QTemporaryDir dir;
    QString chosen;
    int dialogs = 0;
    QStringList messages;
};

} // namespace

TEST_F(LogoPage, WithoutTheDarkDisplayNoPictureIsOpened)
{
    EXPECT_FALSE(page->btnLoadImage->isEnabled());
    identify();
    // Identification alone does not enable loading unless caps19 carries kDark.
    EXPECT_FALSE(page->btnLoadImage->isEnabled());
    EXPECT_FALSE(page->btnSendimage->isEnabled());
}

TEST_F(LogoPage, ASmallPictureIsTakenWholeAndCentred)
{
    caps19 = kDark;
    identify();
    EXPECT_TRUE(page->btnLoadImage->isEnabled());
    fake->clearLog();
    open(picture(200, 100));
    EXPECT_EQ(log().value(0), QStringLiteral("3:14000:77")) << "the engine state is read first";
    // WaitUntil allows up to 10 seconds for the send button, which turns on once the preview is
    // ready.
    ASSERT_TRUE(WaitUntil([&] { return page->btnSendimage->isEnabled(); }, 10000));
    EXPECT_EQ(dialogs, 1);
    EXPECT_FALSE(page->layImgOpen->isVisible()) << "no crop dialog for a picture that fits";
    EXPECT_EQ(logoStack()->currentWidget(), static_cast<QWidget *>(page->ImagePreview));
    const logo::TPixelBuffer &p = page->preview();
    // The 200 by 100 picture sits at columns 71 to 270 and rows 17 to 116, with black (0) around
    // it, so (270, 116) holds source pixel (199, 99).
    EXPECT_EQ(p.at(70, 50), 0u);
    EXPECT_EQ(p.at(71, 17), qRgb(40, 90, 200));
    EXPECT_EQ(p.at(270, 116), qRgb(40 + 199 % 7, 90, 200 - 99 % 5));
    EXPECT_EQ(p.at(271, 116), 0u);
}

TEST_F(LogoPage, TheFrameIsDraggedWithinAWidePictureThenCropped)
{
    caps19 = kDark;
    identify();
    open(picture(1000, 100));
    // A picture wider than the frame opens the crop overlay instead of the preview, and sending
    // stays off until the crop.
    ASSERT_TRUE(WaitUntil([&] { return page->layImgOpen->isVisible(); }, 10000));
    EXPECT_FALSE(page->btnSendimage->isEnabled());
    // A frame of 342 by 134 picture pixels fits these numbers: 329 = (1000 - 342) / 2 and -17 =
    // (100 - 134) / 2.
    EXPECT_EQ(page->framePosition(), QPoint(329, -17)) << "centred on the picture";
    // A long drag to the right and up stops at the picture's right edge;
    // y is held where the frame's bottom meets the picture's.
    QWidget *frame = page->RectSelector;
    QTest::mousePress(frame, Qt::LeftButton, {}, QPoint(20, 60));
    // The move is sent by hand with the left button held in the buttons mask. The drag is 600
    // right and 50 up, so x would reach 929 and y -67; they are held at 658 = 1000 - 342 and -34 =
    // 100 - 134.
    QMouseEvent move(QEvent::MouseMove, QPointF(620, 10), frame->mapToGlobal(QPointF(620, 10)), Qt::NoButton,
                     Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(frame, &move);
    QTest::mouseRelease(frame, Qt::LeftButton, {}, QPoint(20, 60));
    EXPECT_EQ(page->framePosition(), QPoint(658, -34));

    QTest::mouseClick(page->btnCrop, Qt::LeftButton);
    EXPECT_FALSE(page->layImgOpen->isVisible());
    EXPECT_TRUE(page->btnSendimage->isEnabled());
    // The 100 rows, centred: 17 empty rows above.
    EXPECT_EQ(page->preview().at(0, 16), 0u);
    // Preview column 0 is source column 658, where 658 % 7 is 0, and row 17 is source row 0, where
    // the blue is 200.
    EXPECT_EQ(page->preview().at(0, 17), qRgb(40 + 658 % 7, 90, 200));
}

TEST_F(LogoPage, ARunningEngineStopsBeforeTheFileDialog)
{
    caps19 = kDark;
    identify();
    open(picture(200, 100), true);
    // The file dialog never opened; the warning dialog took its place.
    EXPECT_EQ(dialogs, 0);
    auto *dialog = screen->window()->findChild<TNeoDialog *>();
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(dialog->message(), T("Não é possível a customização com o motor em funcionamento!"));
    // The screen goes back to the first parameter tab.
    EXPECT_EQ(screen->tabParam->currentWidget(), screen->TabPar0);
}

TEST_F(LogoPage, RestoreBringsTheDefaultScreenBackWithOrWithoutALink)
{
    // The first pass runs with no identified controller, the second after identify().
    for (bool linked : {false, true}) {
        SCOPED_TRACE(linked);
        caps19 = kDark;
        if (linked)
            identify();
        page->LoadPicture(picture(120, 60));
        ASSERT_TRUE(WaitUntil([&] { return page->btnSendimage->isEnabled(); }, 10000));
        // A changed field that Restore must set back.
        custom->Edit32->setText(QStringLiteral("Outra linha"));
        fake->clearLog();
        QTest::mouseClick(page->Button19, Qt::LeftButton);
        EXPECT_EQ(logoStack()->currentWidget(), static_cast<QWidget *>(page->imgBrand));
        EXPECT_TRUE(page->preview().isNull());
        EXPECT_FALSE(page->btnSendimage->isEnabled());
        // The field keeps what the controller keeps.
        EXPECT_EQ(custom->Edit32->text(), display::DefaultTopLine().left(display::kLineLength));
        // Restore writes to the controller only when there is a link.
        EXPECT_EQ(log(), linked ? QStringList{QStringLiteral("6:20000:1=31154")} : QStringList{});
    }
}

TEST_F(LogoPage, AnUploadThatCannotOpenThePortSaysSoAndSearchesAgain)
{
    caps19 = kDark;
    identify();
    page->LoadPicture(picture(120, 60));
    ASSERT_TRUE(WaitUntil([&] { return page->btnSendimage->isEnabled(); }, 10000));
    // A port path inside the temporary directory that does not exist, so opening it fails.
    link->ComPort2.setPort(dir.filePath(QStringLiteral("no-such-port")));
    QTest::mouseClick(page->btnSendimage, Qt::LeftButton);
    ASSERT_EQ(messages.size(), 1);
    EXPECT_TRUE(messages.first().startsWith(T("Erro durante o envio serial: "))) << messages.first().toStdString();
    EXPECT_FALSE(link->otaMode);
    EXPECT_FALSE(page->upload.running());
    // After the failure the link leaves raw mode and goes back to searching.
    EXPECT_NE(link->phase(), TLinkPhase::RawMode) << "back to the search";
}
