// Pictures chosen for the logo, from anywhere: decoding never allocates
// without bound (huge sizes in a header are refused before any pixel), and
// a picture that decodes can be cut to a whole logo. What follows the cut
// works on the fixed-size logo whatever the file held; its own tests cover it.
#include "FuzzSupport.h"

#include "display/Logo.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    FuzzEnsureApp();
    const QByteArray bytes(reinterpret_cast<const char *>(data), qsizetype(size));

    QString why;
    const auto picture = logo::DecodePicture(bytes, &why);
    if (!picture) {
        FUZZ_CHECK(!why.isEmpty());
        return 0;
    }
    FUZZ_CHECK(!picture->isNull());
    FUZZ_CHECK(picture->width <= logo::kMaxPictureSide && picture->height <= logo::kMaxPictureSide);
    FUZZ_CHECK(qint64(picture->width) * picture->height <= logo::kMaxPicturePixels);
    FUZZ_CHECK(picture->pixels.size() == size_t(picture->width) * size_t(picture->height));

    // The frame over any decoded picture cuts a whole logo from inside it.
    const QPoint frame = logo::ClampFrame(logo::CentredFrame(picture->width, picture->height),
                                          picture->width, picture->height);
    const logo::TPixelBuffer cropped = logo::CropToLogo(*picture, frame);
    FUZZ_CHECK(cropped.width == logo::kWidth && cropped.height == logo::kHeight);
    FUZZ_CHECK(cropped.pixels.size() == size_t(logo::kPixelCount));
    return 0;
}
