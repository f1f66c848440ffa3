/*
 * Tests how text is packed into and out of 16-bit registers, two Latin-1 characters per register
 * with the high byte first, together with the bit helpers for one register word.
 */
#include "TestSupport.h"
#include "registers/RegisterText.h"

#include <gtest/gtest.h>

TEST(RegisterText, DecodeStopsWhereTheControllerEndsTheText)
{
    struct Case {
        TRegisterValues regs;
        QString text;
    };
    const Case cases[] = {
        {{0x4100}, QStringLiteral("A")},                       // low byte 0 ends, high byte counts
        {{0x0041}, QString()},                                 // high byte 0: nothing at all
        {{0x4142, 0x4300, 0x4445}, QStringLiteral("ABC")},     // nothing after the terminator
        {{0x4142, 0x0043}, QStringLiteral("AB")},
        {{0x4142, 0x4344}, QStringLiteral("ABCD")},            // no terminator: all registers
        {{}, QString()},
        {{0xC96E, 0x7472, 0x6164, 0x6100}, QStringLiteral("Éntrada")}, // Latin-1 bytes
    };
    for (const Case &c : cases)
        EXPECT_EQ(DecodeRegisterText(c.regs), c.text) << c.text.toStdString();
}

TEST(RegisterText, EncodePairsCharactersHighByteFirst)
{
    // An odd length pads the low byte of the last register with zero, the same byte that ends the
    // text on decode.
    EXPECT_EQ(EncodeTextToRegisters(QStringLiteral("ABC")), (TRegisterValues{0x4142, 0x4300}));
    EXPECT_EQ(EncodeTextToRegisters(QStringLiteral("AB")), (TRegisterValues{0x4142}));
    EXPECT_TRUE(EncodeTextToRegisters(QString()).isEmpty());
    EXPECT_EQ(EncodeTextToRegisters(QStringLiteral("É")), (TRegisterValues{0xC900}));
    // At most 32 registers, 64 characters.
    EXPECT_EQ(EncodeTextToRegisters(QString(100, u'x')).size(), 32);
    // What is encoded decodes back.
    const QString text = QStringLiteral("Grupo Gerador 3");
    // A 15-character text makes the round trip through the zero padding byte.
    EXPECT_EQ(DecodeRegisterText(EncodeTextToRegisters(text)), text);
}

TEST(RegisterText, BitsOfAWord)
{
    // Bits count from 0 at the least significant end; a bit number past 15 tests false and leaves
    // the word unchanged when set.
    EXPECT_TRUE(TestBit(0x0008, 3));
    EXPECT_FALSE(TestBit(0x0008, 2));
    EXPECT_TRUE(TestBit(0x8000, 15));
    EXPECT_FALSE(TestBit(0xFFFF, 16)); // outside the word
    EXPECT_EQ(SetBit(0x0000, 15, true), 0x8000);
    EXPECT_EQ(SetBit(0xFFFF, 0, false), 0xFFFE);
    EXPECT_EQ(SetBit(0x1234, 4, true), 0x1234); // already set
    EXPECT_EQ(SetBit(0x1234, 16, true), 0x1234);
}
