#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace tessel::sim {

// Texts in registers: two 8-bit Latin-1 characters per register, the first in the
// high byte, ended by a zero byte. The sources hold UTF-8, the wire holds Latin-1.

std::string utf8ToLatin1(std::string_view utf8);
std::string latin1ToUtf8(std::string_view latin1);

// Packs the text into exactly `registers` words, zero-filled; a text that fills the
// field completely carries no terminator (the field length ends it).
std::vector<std::uint16_t> packText(std::string_view utf8, std::size_t registers);

// As packText, but pads with blanks instead of zeros (display lines are sent that way).
std::vector<std::uint16_t> packTextBlankPadded(std::string_view utf8, std::size_t registers);

// Reads a text back until the first zero byte, as UTF-8.
std::string unpackText(const std::vector<std::uint16_t>& words);

} // namespace tessel::sim
