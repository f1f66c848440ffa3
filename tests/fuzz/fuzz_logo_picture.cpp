// Pictures chosen for the logo, from anywhere: decoding never allocates
// without bound (huge sizes in a header are refused before any pixel), and
// a picture that decodes goes through the crop and the palette reduction to
// an upload buffer that reads back to the same palette and indices.
#include "FuzzSupport.h"

#include "display/Logo.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    FuzzEnsureApp();
    const QByteArray bytes(reinterpret_cast<const char *>(data), qsizetype(size));

    // The upload buffer as a controller could hand it back: any bytes of the
    // right length read, and write back unchanged.
    QByteArray buffer = bytes.left(logo::kBufferSize);
    buffer.append(QByteArray(logo::kBufferSize - buffer.size(), '\0'));
    const auto parsed = logo::ParseUploadBuffer(buffer);
    FUZZ_CHECK(parsed.has_value());
    FUZZ_CHECK(logo::UploadBuffer(*parsed) == buffer);
    FUZZ_CHECK(!logo::ParseUploadBuffer(bytes.left(logo::kBufferSize - 1)).has_value());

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

    const QPoint frame = logo::ClampFrame(logo::CentredFrame(picture->width, picture->height),
                                          picture->width, picture->height);
    const logo::TPixelBuffer cropped = logo::CropToLogo(*picture, frame);
    FUZZ_CHECK(cropped.width == logo::kWidth && cropped.height == logo::kHeight);
    const auto indexed = logo::QuantizeForSend(cropped);
    FUZZ_CHECK(indexed.has_value());
    FUZZ_CHECK(indexed->indices.size() == logo::kPixelCount);
    const QByteArray upload = logo::UploadBuffer(*indexed);
    FUZZ_CHECK(upload.size() == logo::kBufferSize);
    const auto back = logo::ParseUploadBuffer(upload);
    FUZZ_CHECK(back.has_value() && back->palette == indexed->palette && back->indices == indexed->indices);
    // A logo of 256 colours or fewer is sent exactly as it was cut.
    if (logo::CountDistinctColours(cropped) <= logo::kPaletteEntries)
        FUZZ_CHECK(logo::Render(*indexed) == cropped);
    return 0;
}
