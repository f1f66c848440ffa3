#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace tessel::sim {

// A real line carries 10 bits per byte (start, 8 data, stop).
std::int64_t wireTimeNs(std::size_t bytes, unsigned baud);

// How to put `bytes` on a simulated line: each chunk is written once the wire would
// have finished carrying it, counted from the start of the reply. Chunks hold about
// a millisecond of traffic, so the far end sees the bytes trickle in.
struct WireChunk {
    std::size_t bytes;
    std::int64_t dueNs;
};
std::vector<WireChunk> wireSchedule(std::size_t bytes, unsigned baud);

} // namespace tessel::sim
