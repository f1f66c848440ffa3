#pragma once

#include <cstdint>
#include <span>
#include <string_view>

namespace tessel::sim {

// One controller model of the family, as the identification block presents it.
struct ModelProfile {
    std::string_view name;
    std::uint16_t code;          // Hold[0]
    std::uint16_t firstVariant;  // Hold[1] unless told otherwise
    std::string_view idPrefix;   // start of the device identifier text
    std::uint16_t caps17;        // capability bits of Hold[17], Hold[18], Hold[19]
    std::uint16_t caps18;
    std::uint16_t caps19;
    // What the unit measures, which decides the live block's content.
    bool mains;                  // has a mains side
    bool generator;              // measures generator voltages and currents
    bool engine;                 // reads engine sensors
    bool singlePhaseMetering;    // compact metering: one voltage and one current
};

std::span<const ModelProfile> allModels();
const ModelProfile* findModel(std::string_view name);  // case-insensitive
const ModelProfile& defaultModel();

// Capability bits of the identification block.
namespace caps {
inline constexpr std::uint16_t MainsBreakerConfirm = 1u << 1;  // Hold[17]
inline constexpr std::uint16_t GenBreakerConfirm = 1u << 3;
inline constexpr std::uint16_t CtRatioPage = 1u << 5;
inline constexpr std::uint16_t auxInputs(int upTo) { return static_cast<std::uint16_t>(((1u << (upTo - 1)) - 1) << 6); }   // inputs 2..upTo
inline constexpr std::uint16_t auxOutputs(int upTo) { return static_cast<std::uint16_t>(((1u << (upTo - 1)) - 1) << 11); } // outputs 2..upTo
inline constexpr std::uint16_t GenCtPage = 1u << 0;             // Hold[18]
inline constexpr std::uint16_t MainsCtPage = 1u << 5;
inline constexpr std::uint16_t BreakerTypeSelectable = 1u << 15;
inline constexpr std::uint16_t DarkDisplay = 1u << 3;           // Hold[19]
inline constexpr std::uint16_t Snmp = 1u << 5;
inline constexpr std::uint16_t GeneratorSizePage = 1u << 15;
} // namespace caps

} // namespace tessel::sim
