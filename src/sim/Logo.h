#pragma once

#include "Responder.h"

#include <cstdint>
#include <string>
#include <vector>

namespace tessel::sim {

// The logo upload of the dark display variant: a write of 169 to register
// 27001 hands the line over, and the next 46852 bytes are the logo, a
// palette of 256 colours (blue, green, red, alpha) and one index per pixel of
// 342 x 134. Nothing is answered. A complete logo is written as an indexed
// PNG (palette and indices exactly as received); a session that hears
// nothing for the quiet time gives up, and either way the controller then
// answers Modbus again.
struct LogoOptions {
    std::string imagePath;     // where a received logo is written
    double quietSeconds = 3.0;
};

inline constexpr std::uint16_t kLogoStartRegister = 27001;
inline constexpr std::uint16_t kLogoStartValue = 169;
inline constexpr int kLogoWidth = 342;
inline constexpr int kLogoHeight = 134;
inline constexpr std::size_t kLogoPaletteBytes = 1024;
inline constexpr std::size_t kLogoBytes = kLogoPaletteBytes + std::size_t(kLogoWidth) * kLogoHeight;

// An 8-bit indexed PNG (colour type 3, with PLTE and tRNS) of width x height
// indices over a palette given as blue, green, red, alpha per entry.
std::vector<std::uint8_t> encodeIndexedPng(const std::uint8_t* paletteBgra, int entries, const std::uint8_t* indices,
                                           int width, int height);

// Sessions for controllers with the dark display; nullptr for anything else.
RawSessionFactory makeLogoFactory(const LogoOptions& options, const RegisterMap& map);

} // namespace tessel::sim
