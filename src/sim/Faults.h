#pragma once

#include "Modbus.h"

#include <cstdint>
#include <optional>
#include <vector>

namespace tessel::sim {

struct Rejection {
    std::uint16_t start;
    std::uint8_t code;
};

// Faults a test can ask for; every "every N" counts the replies actually sent, 1-based.
struct FaultOptions {
    std::optional<std::uint64_t> silentAfter;  // answer this many requests, then none
    std::optional<std::uint64_t> unplugAfter;  // answer this many requests, then leave the line
    std::vector<Rejection> rejects;            // requests at this start get this exception
    unsigned badCrcEvery = 0;
    unsigned wrongAddressEvery = 0;            // reply carries server address 2, CRC valid for it
    unsigned truncateEvery = 0;                // reply loses its last 3 bytes
    unsigned trailingEvery = 0;                // reply is followed by 2 garbage bytes
    unsigned delayMs = 0;                      // applied by the line, not here
};

class FaultPolicy {
public:
    FaultPolicy() = default;
    explicit FaultPolicy(FaultOptions options) : options_(std::move(options)) {}

    const FaultOptions& options() const { return options_; }
    // Counts one request addressed to us and tells whether it gets an answer.
    bool answers();
    std::optional<std::uint8_t> rejection(std::uint16_t start) const;
    // Counts one reply and damages it as configured.
    void damage(Bytes& reply);
    void toggleSilence() { silenced_ = !silenced_; }
    bool silenced() const { return silenced_; }
    // The cable is pulled: the line goes away with no further word.
    bool unplugged() const { return unplugged_; }

private:
    FaultOptions options_;
    std::uint64_t requests_ = 0;
    std::uint64_t replies_ = 0;
    bool silenced_ = false;
    bool unplugged_ = false;
};

} // namespace tessel::sim
