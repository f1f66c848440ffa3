/*
 * Turns picture bytes into the 342 x 134 logo and into the byte stream the controller takes.
 * DecodePicture and LoadPicture give 0xAARRGGBB pixels. CentredFrame and ClampFrame place the
 * selection frame, and CropToLogo cuts the framed part out. PreviewOf approximates what the
 * display will show. QuantizeForSend builds the exact palette and the per-pixel indices,
 * UploadBuffer serialises them, UploadBlock splits the result into 442-byte blocks, and StartFrame
 * is the write frame that opens the transfer. ParseUploadBuffer and Render work the other way,
 * from received bytes back to pixels.
 */
#include "display/Logo.h"

#include "registers/Password.h"
#include "settings/CheckedFile.h"

#include <QBuffer>
#include <QHash>
#include <QImage>
#include <QImageReader>
#include <QSet>

#include <algorithm>
#include <cstdlib>
#include <limits>

namespace logo {

namespace {

// These take the channels of a 0xAARRGGBB value.
int Red(quint32 c) { return int((c >> 16) & 0xFF); }
int Green(quint32 c) { return int((c >> 8) & 0xFF); }
int Blue(quint32 c) { return int(c & 0xFF); }
int Alpha(quint32 c) { return int(c >> 24); }

} // namespace

std::optional<TPixelBuffer> DecodePicture(const QByteArray &bytes, QString *error)
{
    const auto fail = [error](const QString &why) -> std::optional<TPixelBuffer> {
        if (error)
            *error = why;
        return std::nullopt;
    };
    // The bytes are copied because QBuffer works on a non-const QByteArray.
    QByteArray data = bytes;
    QBuffer device(&data);
    device.open(QIODevice::ReadOnly);
    QImageReader reader(&device);
    // The size is known from the header: a huge picture is refused before
    // any pixel is decoded.
    const QSize size = reader.size();
    // The size is invalid when the header does not state it; the same limits are then checked on
    // the decoded image.
    if (size.isValid()
        && (size.width() > kMaxPictureSide || size.height() > kMaxPictureSide
            || qint64(size.width()) * size.height() > kMaxPicturePixels))
        return fail(QStringLiteral("%1 x %2").arg(size.width()).arg(size.height()));
    // The allocation limit is in megabytes at 4 bytes per pixel: 25,000,000 x 4 / 1,048,576
    // truncates to 95, and adding 1 gives 96.
    reader.setAllocationLimit(int(kMaxPicturePixels * 4 / (1024 * 1024)) + 1);
    QImage image;
    if (!reader.read(&image) || image.isNull())
        return fail(reader.errorString());
    if (image.width() > kMaxPictureSide || image.height() > kMaxPictureSide
        || qint64(image.width()) * image.height() > kMaxPicturePixels)
        return fail(QStringLiteral("%1 x %2").arg(image.width()).arg(image.height()));
    // After conversion each scanline is a run of 32-bit 0xAARRGGBB words that can be copied
    // straight into the buffer.
    image = image.convertToFormat(QImage::Format_ARGB32);
    TPixelBuffer out(image.width(), image.height());
    for (int y = 0; y < image.height(); ++y) {
        const auto *row = reinterpret_cast<const quint32 *>(image.constScanLine(y));
        // Row y lands at offset y x width, matching TPixelBuffer::at.
        std::copy(row, row + image.width(), out.pixels.begin() + qsizetype(y) * image.width());
    }
    return out;
}

std::optional<TPixelBuffer> LoadPicture(const QString &path, QString *error)
{
    const TCheckedFile file = readCheckedFile(TFileKind::Picture, path);
    if (!file.ok()) {
        if (error)
            *error = file.error;
        return std::nullopt;
    }
    return DecodePicture(file.bytes, error);
}

bool IsSmallPicture(int width, int height)
{
    // A 300 x 100 picture fits; 343 x 100 does not.
    return width <= kWidth && height <= kHeight;
}

QPoint CentredFrame(int width, int height)
{
    // Integer division truncates toward zero: 1000 x 500 gives (329, 183), and 200 x 100 gives
    // (-71, -17).
    return {(width - kWidth) / 2, (height - kHeight) / 2};
}

QPoint ClampFrame(QPoint wanted, int width, int height)
{
    int x = std::max(0, wanted.x());
    int y = std::max(0, wanted.y());
    // The right and bottom corrections come after the clamp at 0, so they win. On a picture 200
    // wide, x ends at -142.
    if (x + kWidth > width)
        x = width - kWidth;
    if (y + kHeight > height)
        y = height - kHeight;
    return {x, y};
}

TPixelBuffer CropToLogo(const TPixelBuffer &picture, QPoint frame)
{
    TPixelBuffer out(kWidth, kHeight, 0);
    const int left = std::max(frame.x(), 0);
    const int top = std::max(frame.y(), 0);
    // The overlap of the frame and the picture. For frame (-71, -17) on a 200 x 100 picture, it
    // spans 0..200 by 0..100, and dx 71, dy 17 centre it again.
    const int right = std::min(frame.x() + kWidth, picture.width);
    const int bottom = std::min(frame.y() + kHeight, picture.height);
    const int w = right - left;
    const int h = bottom - top;
    // With no overlap the result is the all-zero logo.
    if (w <= 0 || h <= 0)
        return out;
    const int dx = (kWidth - w) / 2;
    const int dy = (kHeight - h) / 2;
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            out.at(dx + x, dy + y) = picture.at(left + x, top + y);
    return out;
}

int CountDistinctColours(const TPixelBuffer &picture)
{
    QSet<quint32> seen;
    for (quint32 c : picture.pixels)
        seen.insert(c);
    return int(seen.size());
}

int ColourDistance(quint32 a, quint32 b)
{
    const int dr = Red(a) - Red(b);
    const int dg = Green(a) - Green(b);
    const int db = Blue(a) - Blue(b);
    // Green weighs most. The largest value is 11 x 255² = 715275, well inside int.
    return 3 * dr * dr + 6 * dg * dg + 2 * db * db;
}

void QuantizeForPreview(const TPixelBuffer &picture, TPalette &palette, std::vector<quint8> &indices)
{
    palette.fill(0);
    int used = 0;
    for (quint32 c : picture.pixels) {
        // Entries are taken in the order colours are met. Entries that stay unused remain 0 and
        // are still searched when pixels are mapped below.
        if (used == kPaletteEntries)
            break;
        bool near = false;
        for (int i = 0; i < used && !near; ++i)
            near = ColourDistance(c, palette[i]) < kPreviewMinDistance;
        if (!near)
            palette[used++] = c;
    }
    indices.assign(picture.pixels.size(), 0);
    // Pictures repeat colours: each colour's nearest entry is found once.
    QHash<quint32, quint8> nearest;
    for (size_t p = 0; p < picture.pixels.size(); ++p) {
        const quint32 c = picture.pixels[p];
        auto it = nearest.constFind(c);
        if (it == nearest.constEnd()) {
            int best = 0;
            int bestDistance = std::numeric_limits<int>::max();
            for (int i = 0; i < kPaletteEntries; ++i) {
                const int d = ColourDistance(c, palette[i]);
                // Strict less-than keeps the lowest index on a tie.
                if (d < bestDistance) {
                    bestDistance = d;
                    best = i;
                }
            }
            it = nearest.insert(c, quint8(best));
        }
        indices[p] = *it;
    }
}

TPixelBuffer PreviewOf(const TPixelBuffer &logo)
{
    // With 256 colours or fewer, QuantizeForSend can give each colour its own entry, so the
    // preview is the logo itself.
    if (CountDistinctColours(logo) <= kPaletteEntries)
        return logo;
    TPalette palette;
    std::vector<quint8> indices;
    QuantizeForPreview(logo, palette, indices);
    TPixelBuffer out(logo.width, logo.height);
    for (size_t p = 0; p < indices.size(); ++p)
        out.pixels[p] = palette[indices[p]];
    return out;
}

int ColourKey(quint32 argb)
{
    // Example: opaque pure blue is 255 x 3 + 255 = 1020, and opaque pure red is 255 x 9 + 255 =
    // 2550.
    return Blue(argb) * 3 + Green(argb) * 7 + Red(argb) * 9 + Alpha(argb);
}

std::optional<TIndexedLogo> QuantizeForSend(const TPixelBuffer &logo)
{
    if (logo.width != kWidth || logo.height != kHeight)
        return std::nullopt;
    TIndexedLogo out;
    // Every index starts at 0 before the pixels are mapped.
    out.indices = QByteArray(kPixelCount, '\0');
    // Entries are told apart by their exact colour: colours that merely share
    // a key (pure blue 3 and red 1) keep entries of their own.
    QHash<quint32, int> entryOf;
    int used = 0;
    // The first 256 distinct colours in row order each get an entry.
    for (quint32 c : logo.pixels) {
        if (used == kPaletteEntries)
            break;
        if (!entryOf.contains(c)) {
            entryOf.insert(c, used);
            out.palette[used++] = c;
        }
    }
    for (int p = 0; p < kPixelCount; ++p) {
        const quint32 c = logo.pixels[size_t(p)];
        int index = entryOf.value(c, -1);
        if (index < 0) {
            // More colours than entries: the nearest key stands in.
            const int key = ColourKey(c);
            int bestDistance = std::numeric_limits<int>::max();
            for (int i = 0; i < kPaletteEntries; ++i) {
                // The absolute difference of the keys; strict less-than keeps the lowest index on
                // a tie.
                const int d = std::abs(ColourKey(out.palette[i]) - key);
                if (d < bestDistance) {
                    bestDistance = d;
                    index = i;
                }
            }
            // Cached, so later pixels of the same colour skip the search.
            entryOf.insert(c, index);
        }
        out.indices[p] = char(quint8(index));
    }
    return out;
}

QByteArray UploadBuffer(const TIndexedLogo &logo)
{
    QByteArray out;
    out.reserve(kBufferSize);
    for (quint32 c : logo.palette)
        for (int shift = 0; shift < 32; shift += 8)
            out.append(char((c >> shift) & 0xFF));
    out.append(logo.indices.left(kPixelCount));
    // Indices are cut or zero-padded to exactly kPixelCount, so the buffer is 46852 bytes whatever
    // the input.
    out.append(QByteArray(kPixelCount - std::min<int>(kPixelCount, int(logo.indices.size())), '\0'));
    return out;
}

std::optional<TIndexedLogo> ParseUploadBuffer(const QByteArray &buffer)
{
    if (buffer.size() != kBufferSize)
        return std::nullopt;
    TIndexedLogo out;
    for (int i = 0; i < kPaletteEntries; ++i) {
        quint32 c = 0;
        for (int b = 0; b < 4; ++b)
            c |= quint32(quint8(buffer.at(i * 4 + b))) << (8 * b);
        out.palette[i] = c;
    }
    // The 45828 bytes after the palette are the indices.
    out.indices = buffer.mid(kPaletteBytes);
    return out;
}

TPixelBuffer Render(const TIndexedLogo &logo)
{
    TPixelBuffer out(kWidth, kHeight);
    // Short indices leave the remaining pixels at 0.
    const int n = std::min<int>(kPixelCount, int(logo.indices.size()));
    for (int p = 0; p < n; ++p)
        out.pixels[size_t(p)] = logo.palette[quint8(logo.indices.at(p))];
    return out;
}

QByteArray UploadBlock(const QByteArray &buffer, int n)
{
    if (n < 1 || n > kBlockCount)
        return {};
    // Blocks are numbered from 1: n = 1 is bytes 0..441, and n = 106 is the last 442 bytes, ending
    // at 46852.
    return buffer.mid(qsizetype(n - 1) * kBlockSize, kBlockSize);
}

QByteArray StartFrame()
{
    QByteArray f;
    // A Modbus RTU write-single-register frame: unit 1, function 6, then register and value high
    // byte first.
    f.append(char(1));
    f.append(char(6));
    f.append(char(kStartRegister >> 8));
    f.append(char(kStartRegister & 0xFF));
    f.append(char(kStartValue >> 8));
    f.append(char(kStartValue & 0xFF));
    // The CRC over the six bytes goes out low byte first, as RTU frames carry it.
    const quint16 crc = Crc16Modbus(f);
    f.append(char(crc & 0xFF));
    f.append(char(crc >> 8));
    return f;
}

} // namespace logo
