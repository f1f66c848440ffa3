#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string_view>

namespace tessel::sim {

// CRC-16/MODBUS: initial value 0xFFFF, reflected polynomial 0xA001, no final xor.
// On the wire the low byte goes first.
std::uint16_t crc16Modbus(std::span<const std::uint8_t> bytes);
std::uint16_t crc16Modbus(std::string_view text);

// The controller keeps only this 16-bit check word of a five-digit user password:
// the CRC above over the five digit characters. Anything but exactly five digits
// is not a password.
std::optional<std::uint16_t> passwordCheckWord(std::string_view digits);

} // namespace tessel::sim
