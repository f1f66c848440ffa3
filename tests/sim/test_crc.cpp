/*
 * Checks the Modbus CRC-16 against fixed values: the standard nine-digit check string, two
 * complete frames whose CRC goes out low byte first, and the password check word. That word is the
 * CRC of exactly five digit characters and is empty for any other text.
 */
#include "Crc.h"
#include "Modbus.h"

#include <gtest/gtest.h>

using namespace tessel::sim;

TEST(Crc, MatchesPublishedCheckValue)
{
    EXPECT_EQ(crc16Modbus(std::string_view("123456789")), 0x4B37);
}

TEST(Crc, KnownFramesGoOutLowByteFirst)
{
    // Read of 10 registers at 0 from server 1, and the logo start frame (27001 := 169).
    Bytes read{1, 3, 0, 0, 0, 10};
    appendCrc(read);
    // The bytes 0xC5, 0xCD are the CRC 0xCDC5 sent low byte first.
    EXPECT_EQ(read, (Bytes{1, 3, 0, 0, 0, 10, 0xC5, 0xCD}));
    Bytes logo{1, 6, 105, 121, 0, 169};
    appendCrc(logo);
    EXPECT_EQ(logo, (Bytes{1, 6, 105, 121, 0, 169, 133, 241}));
    EXPECT_TRUE(crcValid(logo));
    logo[3] ^= 1;
    EXPECT_FALSE(crcValid(logo));
}

TEST(Crc, PasswordCheckWordIsCrcOfTheDigitCharacters)
{
    const struct {
        const char* password;
        std::uint16_t check;
    } cases[] = {{"12345", 0xA471}, {"00000", 0x1F7F}, {"99999", 0xD6B6}, {"54321", 0x8F82}};
    for (const auto& c : cases)
        EXPECT_EQ(passwordCheckWord(c.password), c.check) << c.password;
}

TEST(Crc, OnlyFiveDigitsMakeAPassword)
{
    for (const char* bad : {"", "1234", "123456", "12a45", " 1234", "1234 "})
        EXPECT_FALSE(passwordCheckWord(bad).has_value()) << '"' << bad << '"';
}
