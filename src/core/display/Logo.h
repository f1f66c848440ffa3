#pragma once

#include <QByteArray>
#include <QPoint>
#include <QString>

#include <array>
#include <optional>
#include <vector>

// The start-screen logo of the dark display variant: a 342 x 134 window of
// any picture, reduced to at most 256 colours, sent as a palette of 256
// 32-bit colours (blue, green, red, alpha) followed by one palette index per
// pixel. Everything here works on plain pixel buffers, without a window.
namespace logo {

inline constexpr int kWidth = 342;
inline constexpr int kHeight = 134;
inline constexpr int kPixelCount = kWidth * kHeight;           // 45828
inline constexpr int kPaletteEntries = 256;
inline constexpr int kPaletteBytes = kPaletteEntries * 4;      // 1024
inline constexpr int kBufferSize = kPaletteBytes + kPixelCount; // 46852
inline constexpr int kBlockSize = 442;
inline constexpr int kBlockCount = kBufferSize / kBlockSize;    // 106
static_assert(kBlockCount * kBlockSize == kBufferSize);
// Preview palette: a colour joins unless an entry is nearer than this.
inline constexpr int kPreviewMinDistance = 800;
// The largest picture accepted, in pixels (about 100 MB of 32-bit pixels).
inline constexpr qint64 kMaxPicturePixels = 25'000'000;
inline constexpr int kMaxPictureSide = 16384;

// Write of 169 to register 27001: the controller takes the next 46852 bytes
// as its logo.
inline constexpr quint16 kStartRegister = 27001;
inline constexpr quint16 kStartValue = 169;
// "Restore the default screen" on the option register 20000: the command's
// number 96690 does not fit a register; a 16-bit write of it carries 31154,
// which is what controllers in the field act on.
inline constexpr quint16 kRestoreRegister = 20000;
inline constexpr quint16 kRestoreValue = quint16(96690 - 65536);

// A picture as 32-bit pixels 0xAARRGGBB, row by row from the top.
struct TPixelBuffer {
    int width = 0;
    int height = 0;
    std::vector<quint32> pixels;

    TPixelBuffer() = default;
    TPixelBuffer(int w, int h, quint32 fill = 0) : width(w), height(h), pixels(size_t(w) * size_t(h), fill) {}
    quint32 at(int x, int y) const { return pixels[size_t(y) * size_t(width) + size_t(x)]; }
    quint32 &at(int x, int y) { return pixels[size_t(y) * size_t(width) + size_t(x)]; }
    bool isNull() const { return width <= 0 || height <= 0; }
    bool operator==(const TPixelBuffer &) const = default;
};

using TPalette = std::array<quint32, kPaletteEntries>;

// What goes to the controller: the palette and one index per pixel.
struct TIndexedLogo {
    TPalette palette{};
    QByteArray indices; // kPixelCount bytes, row by row
};

// Decodes a picture file's bytes (any format the graphics layer reads) into
// 32-bit pixels. A picture larger than the limits above, or bytes that are no
// picture, give nothing and the reason.
std::optional<TPixelBuffer> DecodePicture(const QByteArray &bytes, QString *error = nullptr);
// Reads a picture file through the checked reader (a regular file within the
// picture size cap) and decodes it.
std::optional<TPixelBuffer> LoadPicture(const QString &path, QString *error = nullptr);

// The picture fits the logo whole: it is taken without the crop dialog.
bool IsSmallPicture(int width, int height);
// The selection frame centred on a picture (negative on a side where the
// picture is smaller than the frame).
QPoint CentredFrame(int width, int height);
// Where a dragged frame may go: not left of or above the picture, and not
// past its right or bottom edge (which wins on a picture smaller than the frame).
QPoint ClampFrame(QPoint wanted, int width, int height);
// The part of the picture under the frame, unscaled, centred in a 342 x 134
// logo cleared to 0.
TPixelBuffer CropToLogo(const TPixelBuffer &picture, QPoint frame);

int CountDistinctColours(const TPixelBuffer &picture);
// 3 x dR² + 6 x dG² + 2 x dB²; alpha is ignored.
int ColourDistance(quint32 a, quint32 b);
// A palette of colours at least kPreviewMinDistance apart, met row by row,
// and every pixel on its nearest entry (the lowest index on a tie).
void QuantizeForPreview(const TPixelBuffer &picture, TPalette &palette, std::vector<quint8> &indices);
// The logo as the controller will show it: unchanged with 256 colours or
// fewer, otherwise reduced for the preview.
TPixelBuffer PreviewOf(const TPixelBuffer &logo);

// The palette of the exact colours of the logo, in the order met row by row
// (the first 256); a pixel whose colour did not get an entry takes the entry
// whose colour key (3 blue + 7 green + 9 red + alpha) is nearest, the lowest
// index on a tie. A logo that is not 342 x 134 gives nothing.
std::optional<TIndexedLogo> QuantizeForSend(const TPixelBuffer &logo);
int ColourKey(quint32 argb);

// Palette (blue, green, red, alpha per entry) followed by the indices.
QByteArray UploadBuffer(const TIndexedLogo &logo);
// The inverse, for checking what a controller received; nothing unless the
// buffer is exactly kBufferSize bytes.
std::optional<TIndexedLogo> ParseUploadBuffer(const QByteArray &buffer);
// The pixels an indexed logo stands for.
TPixelBuffer Render(const TIndexedLogo &logo);
// Block n (1..106) of the upload buffer.
QByteArray UploadBlock(const QByteArray &buffer, int n);
// The 8-byte frame that opens the upload: 1, 6, 105, 121, 0, 169, 133, 241.
QByteArray StartFrame();

} // namespace logo
