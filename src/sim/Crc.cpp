/*
 * Computes the Modbus CRC-16 bit by bit, with no table, over raw bytes or over the characters of a
 * string, and derives from it the check word the controller stores for a five-digit password.
 */
#include "Crc.h"

#include <algorithm>

namespace tessel::sim {

namespace {

std::uint16_t update(std::uint16_t crc, std::uint8_t byte)
{
    crc ^= byte;
    for (int bit = 0; bit < 8; ++bit)
        crc = (crc & 1u) ? static_cast<std::uint16_t>((crc >> 1) ^ 0xA001u) : static_cast<std::uint16_t>(crc >> 1);
    return crc;
}

} // namespace

std::uint16_t crc16Modbus(std::span<const std::uint8_t> bytes)
{
    std::uint16_t crc = 0xFFFF;
    for (std::uint8_t b : bytes)
        crc = update(crc, b);
    return crc;
}

std::uint16_t crc16Modbus(std::string_view text)
{
    std::uint16_t crc = 0xFFFF;
    for (char c : text)
        crc = update(crc, static_cast<std::uint8_t>(c));
    return crc;
}

std::optional<std::uint16_t> passwordCheckWord(std::string_view digits)
{
    // Length and digits are checked before hashing, so "1234" or "12a45" yield no word at all
    // rather than a CRC.
    if (digits.size() != 5 || !std::all_of(digits.begin(), digits.end(), [](char c) { return c >= '0' && c <= '9'; }))
        return std::nullopt;
    return crc16Modbus(digits);
}

} // namespace tessel::sim
