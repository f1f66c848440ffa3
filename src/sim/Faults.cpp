/*
 * Applies the faults a test asked for, per request and per reply. answers() counts each request
 * addressed to us and decides whether any reply is sent. rejection() picks an exception code by
 * start register. damage() counts the replies actually sent and alters them in place.
 */
#include "Faults.h"

namespace tessel::sim {

bool FaultPolicy::answers()
{
    ++requests_;
    // The pull is checked before the silence, so the request count and the pull keep advancing
    // while silenced; once set, unplugged_ stays set.
    if (options_.unplugAfter && requests_ > *options_.unplugAfter)
        unplugged_ = true;
    if (silenced_ || unplugged_)
        return false;
    return !options_.silentAfter || requests_ <= *options_.silentAfter;
}

std::optional<std::uint8_t> FaultPolicy::rejection(std::uint16_t start) const
{
    for (const Rejection& r : options_.rejects)
        if (r.start == start)
            return r.code;
    return std::nullopt;
}

void FaultPolicy::damage(Bytes& reply)
{
    ++replies_;
    const auto due = [this](unsigned every) { return every != 0 && replies_ % every == 0; };
    // With wrongAddressEvery = 3, replies 3, 6 and 9 carry address 2. The old CRC is stripped
    // first so that the new one covers the changed address. When several damages fall due on one
    // reply, they stack in this order.
    if (due(options_.wrongAddressEvery) && reply.size() >= 4) {
        reply.resize(reply.size() - 2);
        reply[0] = 2;
        appendCrc(reply);
    }
    if (due(options_.badCrcEvery) && reply.size() >= 2)
        reply.back() ^= 0xFF;
    if (due(options_.truncateEvery))
        reply.resize(reply.size() > 3 ? reply.size() - 3 : 0);
    if (due(options_.trailingEvery)) {
        reply.push_back(0xA5);
        reply.push_back(0x5A);
    }
}

} // namespace tessel::sim
