/*
 * Converts a byte count into wire time at 10 bits a byte, and splits a reply into chunks of about
 * a millisecond with cumulative due times.
 */
#include "Pacing.h"

#include <algorithm>

namespace tessel::sim {

std::int64_t wireTimeNs(std::size_t bytes, unsigned baud)
{
    return static_cast<std::int64_t>(bytes) * 10 * 1'000'000'000LL / baud;
}

std::vector<WireChunk> wireSchedule(std::size_t bytes, unsigned baud)
{
    // At 9600 baud this gives max(1, 0) = 1 byte a chunk; at 115200 it gives 11 bytes, the first
    // due after 954861 ns.
    const std::size_t perMs = std::max<std::size_t>(1, baud / 10 / 1000);
    std::vector<WireChunk> chunks;
    for (std::size_t sent = 0; sent < bytes;) {
        const std::size_t n = std::min(perMs, bytes - sent);
        sent += n;
        chunks.push_back({n, wireTimeNs(sent, baud)});
    }
    return chunks;
}

} // namespace tessel::sim
