/*
 * Builds the logo part of the display customization page into widgets owned by TDisplayTextPage: a
 * stacked logo area showing either the brand picture or a preview, three buttons with a progress
 * bar, and a crop overlay laid over tabCustomImage. A click on btnLoadImage checks the engine
 * state, opens a file, and LoadPicture decodes it into m_picture. A draggable RectSelector then
 * marks the window that btnCropClick cuts into m_preview, and btnSendimageClick hands m_preview to
 * upload. The event filter serves two widgets: it re-lays the overlay when the tab resizes and
 * drives the frame drag. Button states follow the controller's identification, the link's reset
 * and the upload's signals.
 */
#include "LogoPage.h"

#include "DisplayPages.h"

#include "app/NeoDialog.h"
#include "app/ShellWidgets.h"
#include "app/SuiteDialogs.h"
#include "app/TextRegistry.h"
#include "i18n/Translation.h"
#include "link/ControllerConnection.h"
#include "pages/ParameterScreen.h"
#include "registers/Controller.h"
#include "widgets/NeoProgressBar.h"

#include <QEvent>
#include <QGridLayout>
#include <QImage>
#include <QLabel>
#include <QMouseEvent>
#include <QPixmap>
#include <QPushButton>
#include <QScrollArea>
#include <QStackedWidget>
#include <QTimer>
#include <QVBoxLayout>

namespace {

// Copies the buffer row by row into the image's scan lines; this takes pixels to be width * height
// ARGB32 values in row order, so row y starts at y * width (width 342, row 2 starts at 684). The
// offset is widened to qsizetype before multiplying.
QImage ToImage(const logo::TPixelBuffer &b)
{
    QImage image(b.width, b.height, QImage::Format_ARGB32);
    for (int y = 0; y < b.height; ++y)
        std::copy_n(b.pixels.begin() + qsizetype(y) * b.width, b.width,
                    reinterpret_cast<quint32 *>(image.scanLine(y)));
    return image;
}


} // namespace

// The page's parent is the screen, so it lives as long as the screen does. askOpenPath and
// showMessageBox get their real dialogs here; they are public members a caller may replace, and
// every use checks that they are set.
TLogoPage::TLogoPage(TParameterScreen &screen, TController &controller, TDisplayTextPage &texts)
    : QObject(&screen), upload(controller), m_screen(screen), m_controller(controller), m_texts(texts)
{
    TTextRegistry &reg = screen.texts();
    askOpenPath = [this] {
        return AskOpenFile(m_texts.tabCustomImage, QStringLiteral("*.png *.jpg *.jpeg *.bmp *.gif *.svg;;*"));
    };
    showMessageBox = [this](const QString &message) {
        ShowSuiteMessage(m_texts.tabCustomImage, message);
    };

    // The simulated display's logo: the product picture, or the custom one.
    auto *area = new QStackedWidget(m_texts.logoArea);
    area->setGeometry(0, 0, logo::kWidth, logo::kHeight);
    imgBrand = new TPicture(QStringLiteral(":/assets/brand.svg"), area);
    imgBrand->setObjectName(QStringLiteral("imgBrand"));
    ImagePreview = new QLabel(area);
    ImagePreview->setObjectName(QStringLiteral("ImagePreview"));
    ImagePreview->setFixedSize(logo::kWidth, logo::kHeight);
    area->addWidget(imgBrand);
    area->addWidget(ImagePreview);
    // The brand picture shows until ShowPreview switches the stack to a preview.
    area->setCurrentWidget(imgBrand);

    auto *col = new QVBoxLayout(m_texts.logoControls);
    col->setContentsMargins(0, 8, 0, 0);
    // Two rows: the three captions side by side are wider than the display
    // they sit under, in every language.
    auto *row = new QGridLayout;
    btnLoadImage = DisplayPageButton(reg, m_texts.logoControls, "btnLoadImage", TextoFixo("Abrir Imagem"));
    btnSendimage = DisplayPageButton(reg, m_texts.logoControls, "btnSendimage", TextoFixo("Enviar Imagem"));
    Button19 = DisplayPageButton(reg, m_texts.logoControls, "Button19", TextoFixo("Restaurar Tela Padrão"));
    row->addWidget(btnLoadImage, 0, 0);
    row->addWidget(btnSendimage, 0, 1);
    row->addWidget(Button19, 1, 0, 1, 2);
    col->addLayout(row);
    NeoProgressBar3 = new TNeoProgressBar(m_texts.logoControls);
    NeoProgressBar3->setObjectName(QStringLiteral("NeoProgressBar3"));
    NeoProgressBar3->setMinimumHeight(12);
    NeoProgressBar3->setMin(0);
    NeoProgressBar3->setMax(100);
    col->addWidget(NeoProgressBar3);
    // Both start off: loading is turned on only by an identification of the black model, and
    // sending only by a crop.
    btnLoadImage->setEnabled(false);
    btnSendimage->setEnabled(false);

    // Must run before the connections below, since btnCrop is created there and is still null
    // before.
    buildOverlay();

    connect(btnLoadImage, &QPushButton::clicked, this, &TLogoPage::btnLoadImageClick);
    connect(btnSendimage, &QPushButton::clicked, this, &TLogoPage::btnSendimageClick);
    connect(Button19, &QPushButton::clicked, this, &TLogoPage::Button19Click);
    connect(btnCrop, &QPushButton::clicked, this, &TLogoPage::btnCropClick);
    // Only the dark display shows a logo; each identification decides anew.
    connect(&controller, &TController::identified, this,
            [this] { btnLoadImage->setEnabled(m_controller.blackModel()); });
    // After a disconnect a preview already made can still be sent later, so only loading is turned
    // off and the overlay is closed.
    connect(&controller.link(), &TControllerConnection::resetToDisconnected, this, [this] {
        btnLoadImage->setEnabled(false);
        btnSendimage->setEnabled(!m_preview.isNull());
        layImgOpen->hide();
    });
    connect(&upload, &TLogoUpload::progress, this, [this](int percent) { NeoProgressBar3->setValue(percent); });
    // Once the port belongs to the upload, neither a new picture nor a second send may start.
    connect(&upload, &TLogoUpload::portHandedOver, this, [this] {
        btnSendimage->setEnabled(false);
        btnLoadImage->setEnabled(false);
    });
    connect(&upload, &TLogoUpload::failed, this, [this](const QString &message) {
        if (showMessageBox)
            showMessageBox(message);
    });
}

// The overlay is a child of the tab, hidden until a large picture is loaded. ImageOrg is handed to
// the scroll area, and with widgetResizable off it keeps the picture's own size, so RectSelector,
// its child, moves in picture pixels. The filter is installed on both RectSelector (drag) and the
// tab (resize).
void TLogoPage::buildOverlay()
{
    layImgOpen = new QWidget(m_texts.tabCustomImage);
    layImgOpen->setObjectName(QStringLiteral("layImgOpen"));
    layImgOpen->setAttribute(Qt::WA_StyledBackground);
    layImgOpen->setStyleSheet(QStringLiteral("QWidget#layImgOpen { background: rgba(16, 17, 20, 235); }"
                                             "QScrollArea { background: #000000; border: 1px solid #3A3B42; }"));
    auto *col = new QVBoxLayout(layImgOpen);
    col->setContentsMargins(24, 24, 24, 24);
    scrollImg = new QScrollArea(layImgOpen);
    scrollImg->setObjectName(QStringLiteral("scrollImg"));
    scrollImg->setWidgetResizable(false);
    scrollImg->setAlignment(Qt::AlignCenter);
    ImageOrg = new QLabel;
    ImageOrg->setObjectName(QStringLiteral("ImageOrg"));
    scrollImg->setWidget(ImageOrg);
    RectSelector = new QWidget(ImageOrg);
    RectSelector->setObjectName(QStringLiteral("RectSelector"));
    RectSelector->setAttribute(Qt::WA_StyledBackground);
    RectSelector->setStyleSheet(QStringLiteral("QWidget#RectSelector { border: 2px solid #FF0000; background: transparent; }"));
    RectSelector->setCursor(Qt::SizeAllCursor);
    RectSelector->setFixedSize(logo::kWidth, logo::kHeight);
    RectSelector->installEventFilter(this);
    col->addWidget(scrollImg, 1);
    btnCrop = DisplayPageButton(m_screen.texts(), layImgOpen, "btnCrop", TextoFixo("Recortar Imagem"));
    col->addWidget(btnCrop, 0, Qt::AlignHCenter);
    m_texts.tabCustomImage->installEventFilter(this);
    layImgOpen->hide();
}

// Covers the whole tab and raises the overlay above the page's other widgets.
void TLogoPage::layoutOverlay()
{
    layImgOpen->setGeometry(m_texts.tabCustomImage->rect());
    layImgOpen->raise();
}

// The frame's top-left in picture pixels, because ImageOrg is sized to the picture and not scaled.
QPoint TLogoPage::framePosition() const
{
    return RectSelector->pos();
}

void TLogoPage::btnLoadImageClick()
{
    // decide ignores its bool and reads FisEngineRunning when it runs. With a running engine it
    // shows a dialog, moves the tab to TabPar0 and opens no file.
    const auto decide = [this](bool) {
        if (m_controller.FisEngineRunning) {
            TNeoDialog::Show(m_screen.window(), QStringLiteral("Tessel Suite"),
                             Traduzir(QStringLiteral("Não é possível a customização com o motor em funcionamento!")));
            m_screen.tabParam->setCurrentWidget(m_screen.TabPar0);
            return;
        }
        OpenPictureDialog();
    };
    // The engine state of the last monitoring tick may be old: ask now.
    if (m_controller.Active())
        upload.ReadEngineState(decide);
    else
        decide(false);
}

// An empty path, whether from a cancel or a missing hook, leaves everything as it was.
void TLogoPage::OpenPictureDialog()
{
    const QString path = askOpenPath ? askOpenPath() : QString();
    if (!path.isEmpty())
        LoadPicture(path);
}

// On failure the reason goes to the message box, m_picture is kept and false is returned. On
// success true is returned before the deferred step below has run.
bool TLogoPage::LoadPicture(const QString &path)
{
    QString why;
    std::optional<logo::TPixelBuffer> picture = logo::LoadPicture(path, &why);
    if (!picture) {
        if (showMessageBox)
            showMessageBox(Traduzir(QStringLiteral("Não foi possível abrir a imagem: ")) + why);
        return false;
    }
    m_picture = std::move(*picture);
    ImageOrg->setPixmap(QPixmap::fromImage(ToImage(m_picture)));
    ImageOrg->resize(m_picture.width, m_picture.height);
    const bool imagemPequena = logo::IsSmallPicture(m_picture.width, m_picture.height);
    // Puts the frame at a valid spot until the deferred step centres it.
    RectSelector->move(0, 0);
    RectSelector->show();
    // Centred once the picture control has its size, as a deferred step.
    QTimer::singleShot(0, this, [this, imagemPequena] {
        RectSelector->move(logo::CentredFrame(m_picture.width, m_picture.height));
        if (imagemPequena) {
            btnCropClick();
        } else {
            layoutOverlay();
            layImgOpen->show();
        }
    });
    return true;
}

// Used both by the overlay's button and directly for small pictures. It crops m_picture at the
// frame's current position and turns the result into the preview.
void TLogoPage::btnCropClick()
{
    ShowPreview(logo::PreviewOf(logo::CropToLogo(m_picture, framePosition())));
    btnSendimage->setEnabled(true);
    layImgOpen->hide();
}

// The stacked widget is found as ImagePreview's parent, as built in the constructor. A null
// preview clears the label and brings the brand picture back.
void TLogoPage::ShowPreview(const logo::TPixelBuffer &preview)
{
    m_preview = preview;
    auto *area = qobject_cast<QStackedWidget *>(ImagePreview->parentWidget());
    if (m_preview.isNull()) {
        ImagePreview->clear();
        area->setCurrentWidget(imgBrand);
        return;
    }
    ImagePreview->setPixmap(QPixmap::fromImage(ToImage(m_preview)));
    area->setCurrentWidget(ImagePreview);
}

// Ignored without a preview or while an upload runs, so a second click cannot start a parallel
// upload.
void TLogoPage::btnSendimageClick()
{
    if (m_preview.isNull() || upload.running())
        return;
    NeoProgressBar3->setValue(0);
    upload.Start(m_preview);
}

// Clears the preview so the brand picture returns and sending turns off, then has the controller
// restore its default screen and resets the text lines.
void TLogoPage::Button19Click()
{
    ShowPreview({});
    btnSendimage->setEnabled(false);
    upload.RestoreDefaultScreen();
    m_texts.RestoreDefaultLines();
}

bool TLogoPage::eventFilter(QObject *watched, QEvent *event)
{
    // Returns false after handling the resize so the tab still handles it itself.
    if (watched == m_texts.tabCustomImage) {
        if (event->type() == QEvent::Resize && layImgOpen->isVisible())
            layoutOverlay();
        return false;
    }
    if (watched != RectSelector)
        return false;
    switch (event->type()) {
    case QEvent::MouseButtonPress: {
        auto *e = static_cast<QMouseEvent *>(event);
        if (e->button() != Qt::LeftButton)
            return false;
        // The press point is in the frame's own coordinates. Grabbing the mouse keeps move and
        // release events coming even when the cursor leaves the frame.
        FDragging = true;
        FLastPos = e->position().toPoint();
        RectSelector->grabMouse();
        return true;
    }
    case QEvent::MouseMove: {
        if (!FDragging)
            return false;
        auto *e = static_cast<QMouseEvent *>(event);
        // The cursor moved by (cursor − press point) relative to the frame, so that amount is
        // added to the frame's position. With a press at (10,5), a move to (14,5) and the frame at
        // (100,40), wanted is (104,40). ClampFrame then keeps it inside the picture.
        const QPoint wanted = e->position().toPoint() - FLastPos + RectSelector->pos();
        RectSelector->move(logo::ClampFrame(wanted, m_picture.width, m_picture.height));
        return true;
    }
    case QEvent::MouseButtonRelease:
        if (!FDragging)
            return false;
        // Ends the drag and releases the grab; a release without a drag passes through.
        FDragging = false;
        RectSelector->releaseMouse();
        return true;
    default:
        return false;
    }
}
