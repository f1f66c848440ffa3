#pragma once

#include "RegisterMap.h"

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <utility>
#include <vector>

namespace tessel::sim {

using Bytes = std::vector<std::uint8_t>;

inline constexpr std::uint8_t kServerAddress = 1;
// Longest request taken on its CRC alone, for functions without a length rule (the
// short identification and vendor requests a master may try). Any longer and noise
// would pass for such a request too often.
inline constexpr std::size_t kMaxCrcFramed = 16;

enum Function : std::uint8_t {
    ReadHolding = 3,
    WriteSingle = 6,
    WriteMultiple = 16,
};

// A request as it came in: address, function and, where the function has them,
// start, count and the words written.
struct Request {
    std::uint8_t address = 0;
    std::uint8_t function = 0;
    bool hasRange = false;            // start and count are meaningful
    std::uint16_t start = 0;
    std::uint16_t count = 0;
    std::uint8_t byteCount = 0;       // write multiple only
    std::vector<std::uint16_t> values;
};

// Frame helpers (a frame includes address and CRC).
bool crcValid(std::span<const std::uint8_t> frame);
void appendCrc(Bytes& frame);
Request decodeRequest(std::span<const std::uint8_t> frame);
Bytes exceptionReply(std::uint8_t address, std::uint8_t function, std::uint8_t code);
Bytes readRequest(std::uint16_t start, std::uint16_t count, std::uint8_t address = kServerAddress);
Bytes writeSingleRequest(std::uint16_t reg, std::uint16_t value, std::uint8_t address = kServerAddress);
Bytes writeMultipleRequest(std::uint16_t start, std::span<const std::uint16_t> values, std::uint8_t address = kServerAddress);

// One JSON line describing a request, e.g. {"f":6,"start":19108,"count":1,"values":[20]}.
std::string describeAsJson(const Request& request);

// Length of the request starting at bytes[0], from its function code.
inline constexpr std::size_t kLengthNeedsMoreBytes = 0;
inline constexpr std::size_t kLengthUnknown = static_cast<std::size_t>(-1);
std::size_t requestLength(std::span<const std::uint8_t> bytes);

// Server side of Modbus RTU for one register map: functions 3, 6 and 16.
class RequestHandler {
public:
    explicit RequestHandler(RegisterMap& map, std::uint8_t address = kServerAddress) : map_(map), address_(address) {}
    std::uint8_t address() const { return address_; }
    // The reply, or nothing for a frame addressed to another server.
    std::optional<Bytes> handle(const Request& request);

private:
    RegisterMap& map_;
    std::uint8_t address_;
};

// Cuts the byte stream into CRC-valid request frames. After raw traffic or line
// noise it resynchronises: a frame whose CRC fails is given up one byte at a time,
// and a complete request found further on makes the bytes before it garbage.
// Functions it cannot frame by length are framed by their CRC, but only where the
// head is a request to this server and only up to kMaxCrcFramed bytes: in noise,
// some stretch of any length up to a full frame passes a 16-bit CRC every few
// hundred bytes.
class FrameParser {
public:
    explicit FrameParser(std::uint8_t address = kServerAddress) : address_(address) {}
    void feed(std::span<const std::uint8_t> bytes);
    std::optional<Bytes> next();
    // The line has been quiet long enough that no partial frame can still complete.
    void dropPartial();
    bool hasPartial() const { return !buffer_.empty(); }
    // Hands over whatever is buffered, for a protocol that takes the line over.
    Bytes takeRemaining() { return std::exchange(buffer_, {}); }
    std::size_t droppedBytes() const { return dropped_; }

private:
    bool validAt(std::size_t offset, std::size_t length) const;
    bool mayFrameByCrc() const;
    std::optional<Bytes> takeCrcFramed();
    bool skipToLaterRequest();
    void drop(std::size_t n);
    Bytes take(std::size_t n);

    std::uint8_t address_;
    Bytes buffer_;
    std::size_t dropped_ = 0;
};

} // namespace tessel::sim
