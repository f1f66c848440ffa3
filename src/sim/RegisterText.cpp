/*
 * Converts between UTF-8 source text and the controller's Latin-1 register text, and packs or
 * unpacks that text two bytes per register with the first byte in the high half.
 */
#include "RegisterText.h"

namespace tessel::sim {

std::string utf8ToLatin1(std::string_view utf8)
{
    std::string out;
    for (std::size_t i = 0; i < utf8.size(); ++i) {
        const auto c = static_cast<unsigned char>(utf8[i]);
        if (c < 0x80) {
            out += static_cast<char>(c);
        } else if ((c & 0xE0) == 0xC0 && i + 1 < utf8.size()) {
            // The continuation byte is taken as is: é (C3 A9) gives 0xE9, while U+0100 (C4 80)
            // lies beyond Latin-1 and becomes '?'.
            const unsigned code = ((c & 0x1Fu) << 6) | (static_cast<unsigned char>(utf8[++i]) & 0x3Fu);
            out += code < 0x100 ? static_cast<char>(code) : '?';
        } else {
            // Beyond Latin-1: the controller's font has no such character.
            while (i + 1 < utf8.size() && (static_cast<unsigned char>(utf8[i + 1]) & 0xC0) == 0x80)
                ++i;
            // Three- and four-byte sequences, stray continuation bytes and a lead byte at the very
            // end each become a single '?' once their continuation bytes are skipped.
            out += '?';
        }
    }
    return out;
}

std::string latin1ToUtf8(std::string_view latin1)
{
    std::string out;
    for (char ch : latin1) {
        const auto c = static_cast<unsigned char>(ch);
        if (c < 0x80) {
            out += static_cast<char>(c);
        } else {
            // Bytes from 0x80 up take two UTF-8 bytes: 0xE9 becomes C3 A9.
            out += static_cast<char>(0xC0 | (c >> 6));
            out += static_cast<char>(0x80 | (c & 0x3F));
        }
    }
    return out;
}

namespace {

std::vector<std::uint16_t> pack(std::string bytes, std::size_t registers, char fill)
{
    // Longer texts are cut to the field; "ABC" in two zero-filled registers gives 0x4142, 0x4300.
    bytes.resize(registers * 2, fill);
    std::vector<std::uint16_t> words(registers);
    for (std::size_t r = 0; r < registers; ++r)
        words[r] = static_cast<std::uint16_t>((static_cast<unsigned char>(bytes[2 * r]) << 8)
                                              | static_cast<unsigned char>(bytes[2 * r + 1]));
    return words;
}

} // namespace

std::vector<std::uint16_t> packText(std::string_view utf8, std::size_t registers)
{
    return pack(utf8ToLatin1(utf8), registers, '\0');
}

std::vector<std::uint16_t> packTextBlankPadded(std::string_view utf8, std::size_t registers)
{
    return pack(utf8ToLatin1(utf8), registers, ' ');
}

std::string unpackText(const std::vector<std::uint16_t>& words)
{
    std::string latin1;
    for (std::uint16_t w : words) {
        for (int shift : {8, 0}) {
            const char c = static_cast<char>((w >> shift) & 0xFF);
            // A field with no zero byte is read whole, so blank-padded text comes back with its
            // trailing blanks.
            if (c == '\0')
                return latin1ToUtf8(latin1);
            latin1 += c;
        }
    }
    return latin1ToUtf8(latin1);
}

} // namespace tessel::sim
