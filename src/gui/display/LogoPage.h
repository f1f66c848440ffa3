#pragma once

#include "display/Logo.h"
#include "display/LogoUpload.h"

#include <QObject>
#include <QPoint>

#include <functional>

class QLabel;
class QPushButton;
class QScrollArea;
class QWidget;
class TController;
class TDisplayTextPage;
class TNeoProgressBar;
class TParameterScreen;
class TPicture;

// The logo on the display customization page: open a picture, choose the
// 342 x 134 window of it in the crop overlay, see it as the controller will
// show it, send it, or bring the controller's own screen back.
class TLogoPage : public QObject {
    Q_OBJECT
public:
    TLogoPage(TParameterScreen &screen, TController &controller, TDisplayTextPage &texts);

    TLogoUpload upload;

    // The file dialog; empty means cancelled.
    std::function<QString()> askOpenPath;
    // A plain message box.
    std::function<void(const QString &message)> showMessageBox;

    TPicture *imgBrand = nullptr;
    QLabel *ImagePreview = nullptr;
    QPushButton *btnLoadImage = nullptr;
    QPushButton *btnSendimage = nullptr;
    QPushButton *Button19 = nullptr;
    TNeoProgressBar *NeoProgressBar3 = nullptr;
    // The crop overlay.
    QWidget *layImgOpen = nullptr;
    QScrollArea *scrollImg = nullptr;
    QLabel *ImageOrg = nullptr;
    QWidget *RectSelector = nullptr;
    QPushButton *btnCrop = nullptr;

    void btnLoadImageClick();
    // A picture chosen: the overlay opens, or a small picture is taken whole.
    bool LoadPicture(const QString &path);
    void btnCropClick();
    void btnSendimageClick();
    void Button19Click();
    // The logo as previewed (and as it would be sent).
    const logo::TPixelBuffer &preview() const { return m_preview; }
    QPoint framePosition() const;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void buildOverlay();
    void OpenPictureDialog();
    void ShowPreview(const logo::TPixelBuffer &logo);
    void layoutOverlay();

    TParameterScreen &m_screen;
    TController &m_controller;
    TDisplayTextPage &m_texts;
    logo::TPixelBuffer m_picture;
    logo::TPixelBuffer m_preview;
    bool FDragging = false;
    QPoint FLastPos;
};
