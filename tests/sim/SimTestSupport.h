#pragma once

// Small helpers shared by the simulator's tests: talk to a controller in memory.

#include "Content.h"
#include "Modbus.h"
#include "RegisterMap.h"
#include "Responder.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace tessel::sim::test {

// A complete controller of one model with its line.
struct Controller {
    explicit Controller(const ControllerSetup& setup = {}, FaultOptions faults = {})
        : map(std::make_unique<RegisterMap>()), line(nullptr)
    {
        buildController(*map, setup);
        line = std::make_unique<Responder>(*map, *setup.model, FaultPolicy(std::move(faults)));
    }
    // Sends one request and returns the bytes that came back (empty: no reply).
    Bytes ask(const Bytes& request)
    {
        Bytes out;
        for (const Exchange& e : line->receive(request))
            out.insert(out.end(), e.reply.begin(), e.reply.end());
        return out;
    }
    std::unique_ptr<RegisterMap> map;
    std::unique_ptr<Responder> line;
};

inline int exceptionCode(const Bytes& reply)
{
    return reply.size() == 5 && (reply[1] & 0x80) ? reply[2] : 0;
}

// The words of a normal read reply; fails the test on anything else.
inline std::vector<std::uint16_t> readWords(const Bytes& reply)
{
    std::vector<std::uint16_t> words;
    EXPECT_TRUE(crcValid(reply));
    EXPECT_GE(reply.size(), 5u);
    EXPECT_EQ(reply[1], ReadHolding) << "exception " << exceptionCode(reply);
    if (reply.size() < 5 || reply[1] != ReadHolding || reply[2] != reply.size() - 5)
        return words;
    for (std::size_t i = 3; i + 2 < reply.size(); i += 2)
        words.push_back(static_cast<std::uint16_t>((reply[i] << 8) | reply[i + 1]));
    return words;
}

inline std::vector<std::uint16_t> read(Controller& c, std::uint16_t start, std::uint16_t count)
{
    return readWords(c.ask(readRequest(start, count)));
}

} // namespace tessel::sim::test
