// Logo pictures: crop, drag limits, colour reduction, the palette sent and
// the bytes of the upload.
#include "display/Logo.h"

#include "TestSupport.h"

#include <QBuffer>
#include <QImage>

#include <gtest/gtest.h>

using namespace logo;

namespace {

// Every pixel a different colour, as many as asked (then repeating).
TPixelBuffer Distinct(int width, int height, int colours)
{
    // Pixel i gets colour number i % colours, with red n*97%256, green n*13%256, blue n and full
    // alpha. For example, n = 2 gives 0xFFC21A02. With 256 colours or fewer the blue byte equals
    // n, so each number gives a different colour.
    TPixelBuffer b(width, height);
    for (size_t i = 0; i < b.pixels.size(); ++i) {
        const quint32 n = quint32(i % size_t(colours));
        b.pixels[i] = 0xFF000000u | (n * 97u % 256u) << 16 | (n * 13u % 256u) << 8 | n;
    }
    return b;
}

// The image is encoded to PNG in memory, so DecodePicture receives the bytes of a real file.
QByteArray Png(const QImage &image)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes;
}

} // namespace

TEST(Logo, SmallPictureIsCentredWholeOnColourZero)
{
    const TPixelBuffer picture = Distinct(200, 100, 50);
    ASSERT_TRUE(IsSmallPicture(200, 100));
    // The logo is 342x134, so a 200x100 picture is centred at (342-200)/2 = 71 and (134-100)/2 =
    // 17. Every pixel outside the picture is 0.
    const TPixelBuffer out = CropToLogo(picture, CentredFrame(200, 100));
    ASSERT_EQ(out.width, kWidth);
    ASSERT_EQ(out.height, kHeight);
    for (int y = 0; y < kHeight; ++y)
        for (int x = 0; x < kWidth; ++x) {
            const bool inside = x >= 71 && x < 271 && y >= 17 && y < 117;
            const quint32 expected = inside ? picture.at(x - 71, y - 17) : 0u;
            ASSERT_EQ(out.at(x, y), expected) << x << "," << y;
        }
}

TEST(Logo, DraggedFrameStaysOnThePicture)
{
    struct Case {
        int width, height;
        QPoint wanted, expected;
    };
    // The frame is 342x134. For a width of 1000, x runs from 0 to 1000-342 = 658, so 900 becomes
    // 658 and -40 becomes 0. At a height of 100, y is forced to 100-134 = -34. For a 500x300
    // picture, x and y are limited to 158 and 166.
    const Case cases[] = {
        // Wider than the frame, lower than it: y always ends at 100 - 134.
        {1000, 100, {900, 0}, {658, -34}},
        {1000, 100, {-40, 60}, {0, -34}},
        {1000, 100, {300, -20}, {300, -34}},
        {500, 300, {-10, -10}, {0, 0}},
        {500, 300, {400, 250}, {158, 166}},
        {500, 300, {20, 30}, {20, 30}},
    };
    for (const Case &c : cases)
        EXPECT_EQ(ClampFrame(c.wanted, c.width, c.height), c.expected) << c.wanted.x() << "," << c.wanted.y();
    // A picture counts as small only when both of its sides fit in 342x134. One extra row, as in
    // 342x135, is enough to make it large.
    EXPECT_FALSE(IsSmallPicture(1000, 100));
    EXPECT_FALSE(IsSmallPicture(342, 135));
    EXPECT_TRUE(IsSmallPicture(342, 134));
}

TEST(Logo, CropOfALowWidePictureCentresItsRowsVertically)
{
    const TPixelBuffer picture = Distinct(1000, 100, 1000);
    // The frame starts at x = 658, so output column 0 shows picture column 658 and column 341
    // shows column 999. The rows are not placed at y = -34 but centred, starting at (134-100)/2 =
    // 17.
    const TPixelBuffer out = CropToLogo(picture, ClampFrame({900, 0}, 1000, 100));
    for (int y = 0; y < kHeight; ++y) {
        const bool inside = y >= 17 && y < 117;
        EXPECT_EQ(out.at(0, y), inside ? picture.at(658, y - 17) : 0u) << y;
        EXPECT_EQ(out.at(341, y), inside ? picture.at(999, y - 17) : 0u) << y;
    }
}

TEST(Logo, OnlyMoreThan256ColoursAreReduced)
{
    // Exactly 256 colours leave the preview unchanged, while 257 colours force a reduction to 256
    // or fewer.
    const TPixelBuffer exact = Distinct(kWidth, kHeight, 256);
    ASSERT_EQ(CountDistinctColours(exact), 256);
    EXPECT_EQ(PreviewOf(exact), exact);

    const TPixelBuffer many = Distinct(kWidth, kHeight, 257);
    ASSERT_EQ(CountDistinctColours(many), 257);
    const TPixelBuffer reduced = PreviewOf(many);
    EXPECT_NE(reduced, many);
    EXPECT_LE(CountDistinctColours(reduced), 256);
}

TEST(Logo, PreviewPaletteMergesNearColoursAndPicksTheNearestEntry)
{
    // Red differences of 16 (distance 768) merge; 17 (867) do not.
    TPixelBuffer b(4, 1);
    // ColourDistance is 3*dr² + 6*dg² + 2*db² and ignores alpha, as the check below shows. 0x10
    // merges into the entry of 0x00, because 3*16² = 768. 0x21 is 33 away from 0x00, so it opens
    // entry 1. 0x20 is 1 away from 0x21, so it takes entry 1. Each entry keeps the first colour it
    // met, and unused entries stay 0.
    b.pixels = {0xFF000000, 0xFF100000, 0xFF210000, 0xFF200000};
    TPalette palette;
    std::vector<quint8> indices;
    QuantizeForPreview(b, palette, indices);
    EXPECT_EQ(palette[0], 0xFF000000u);
    EXPECT_EQ(palette[1], 0xFF210000u);
    EXPECT_EQ(palette[2], 0u);
    EXPECT_EQ(indices, (std::vector<quint8>{0, 0, 1, 1}));
    // The red difference of 2 gives 3*4, the green difference of 1 gives 6*1 and the blue
    // difference of 1 gives 2*1. The alpha bytes, 0xFF and 0x00, add nothing.
    EXPECT_EQ(ColourDistance(0xFF0A0B0C, 0x000C0A0B), 3 * 4 + 6 * 1 + 2 * 1);
}

TEST(Logo, ColoursWithEqualKeysKeepEntriesOfTheirOwn)
{
    const quint32 blue3 = 0xFF000003, red1 = 0xFF010000;
    // These two colours share a key, yet each must get an entry of its own. Entries are filled in
    // the order the colours are met: blue3 fills the rows before row 100, so it takes entry 0.
    ASSERT_EQ(ColourKey(blue3), ColourKey(red1));
    TPixelBuffer logo(kWidth, kHeight, blue3);
    for (int x = 0; x < kWidth; ++x)
        logo.at(x, 100) = red1;
    const auto sent = QuantizeForSend(logo);
    ASSERT_TRUE(sent.has_value());
    EXPECT_EQ(sent->palette[0], blue3);
    EXPECT_EQ(sent->palette[1], red1);
    // What the controller will show is what the preview shows.
    EXPECT_EQ(Render(*sent), logo);
}

TEST(Logo, ColoursBeyondThePaletteTakeTheNearestKey)
{
    // The 256 colours fill the whole palette, so a white last pixel has no entry left. The
    // expected index is the entry whose key is nearest to white's key, and the strict < sends a
    // tie to the lowest index.
    TPixelBuffer logo = Distinct(kWidth, kHeight, 256);
    // A 257th colour, met last, takes the entry nearest by key.
    const quint32 extra = 0xFFFFFFFF;
    logo.at(kWidth - 1, kHeight - 1) = extra;
    const auto sent = QuantizeForSend(logo);
    ASSERT_TRUE(sent.has_value());
    int best = 0;
    for (int i = 1; i < kPaletteEntries; ++i)
        if (std::abs(ColourKey(sent->palette[i]) - ColourKey(extra))
            < std::abs(ColourKey(sent->palette[best]) - ColourKey(extra)))
            best = i;
    EXPECT_EQ(quint8(sent->indices.at(kPixelCount - 1)), best);
    // A buffer one row short of the logo size is refused.
    EXPECT_FALSE(QuantizeForSend(TPixelBuffer(kWidth, kHeight - 1)).has_value());
}

TEST(Logo, UploadBufferIsPaletteThenIndicesIn106Blocks)
{
    // Every pixel is 0xFF102030 except (5,0). Because colours take entries in the order met,
    // 0xFF102030 is entry 0 and 0x80A0B0C0 is entry 1.
    TPixelBuffer logo(kWidth, kHeight, 0xFF102030);
    logo.at(5, 0) = 0x80A0B0C0;
    const auto sent = QuantizeForSend(logo);
    ASSERT_TRUE(sent.has_value());
    const QByteArray buffer = UploadBuffer(*sent);
    // 46852 bytes = 1024 palette bytes (256 entries of 4 bytes) + 342*134 = 45828 index bytes,
    // which is also 106 blocks of 442 bytes.
    ASSERT_EQ(buffer.size(), 46852);
    // Entry 0: blue, green, red, alpha.
    EXPECT_EQ(buffer.left(8), QByteArray::fromHex("302010ffc0b0a080"));
    // Each pixel takes one index byte, in row order, so pixel 5 of row 0 holds 1 and pixel 6 holds
    // 0.
    EXPECT_EQ(buffer.at(kPaletteBytes + 5), char(1));
    EXPECT_EQ(buffer.at(kPaletteBytes + 6), char(0));

    QByteArray joined;
    for (int n = 1; n <= kBlockCount; ++n) {
        const QByteArray block = UploadBlock(buffer, n);
        ASSERT_EQ(block.size(), 442) << n;
        joined += block;
    }
    EXPECT_EQ(joined, buffer);
    // Block numbers run from 1 to 106, and any number outside that range gives empty bytes.
    EXPECT_TRUE(UploadBlock(buffer, 0).isEmpty());
    EXPECT_TRUE(UploadBlock(buffer, 107).isEmpty());

    // Parsing reverses the upload buffer exactly, and a buffer one byte short is refused.
    const auto back = ParseUploadBuffer(buffer);
    ASSERT_TRUE(back.has_value());
    EXPECT_EQ(back->palette, sent->palette);
    EXPECT_EQ(back->indices, sent->indices);
    EXPECT_FALSE(ParseUploadBuffer(buffer.left(46851)).has_value());

    EXPECT_EQ(StartFrame(), QByteArray::fromHex("0106697900a985f1"));
}

TEST(Logo, PicturesAreDecodedOrRefusedWithAReason)
{
    // The half-transparent pixel must decode to the very same value, 0x80FF0000, with its alpha
    // kept as stored.
    QImage image(3, 2, QImage::Format_ARGB32);
    image.fill(0xFF123456);
    image.setPixel(2, 1, 0x80FF0000);
    const auto decoded = DecodePicture(Png(image));
    ASSERT_TRUE(decoded.has_value());
    EXPECT_EQ(decoded->width, 3);
    EXPECT_EQ(decoded->height, 2);
    EXPECT_EQ(decoded->at(0, 0), 0xFF123456u);
    EXPECT_EQ(decoded->at(2, 1), 0x80FF0000u);

    QString why;
    EXPECT_FALSE(DecodePicture(QByteArray("not a picture at all"), &why).has_value());
    EXPECT_FALSE(why.isEmpty());
    // Empty input is refused as well; here no reason text is asked for.
    EXPECT_FALSE(DecodePicture(QByteArray()).has_value());
    // Too wide: refused from its header, before its pixels are decoded.
    why.clear();
    // A one-bit image keeps the PNG small, and the width alone is enough to refuse it. The reason
    // must quote the width, here kMaxPictureSide + 1.
    EXPECT_FALSE(DecodePicture(Png(QImage(kMaxPictureSide + 1, 1, QImage::Format_Mono)), &why).has_value());
    EXPECT_TRUE(why.contains(QString::number(kMaxPictureSide + 1))) << why.toStdString();
}
