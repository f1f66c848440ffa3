/*
 * Implements the Modbus RTU side of the simulator: building and checking CRC-framed frames,
 * decoding requests, answering holding-register reads and writes against the register map, and
 * cutting a raw byte stream into frames. FrameParser gathers bytes through feed() and hands out
 * one frame per next() call. RequestHandler takes a decoded Request and returns the reply bytes,
 * an exception reply, or nothing when the request is for another address. Register words travel
 * big-endian, while the CRC goes low byte first.
 */
#include "Modbus.h"

#include "Crc.h"

#include <algorithm>

namespace tessel::sim {

namespace {

std::uint16_t word(std::span<const std::uint8_t> b, std::size_t at)
{
    return static_cast<std::uint16_t>((b[at] << 8) | b[at + 1]);
}

void putWord(Bytes& b, std::uint16_t w)
{
    b.push_back(static_cast<std::uint8_t>(w >> 8));
    b.push_back(static_cast<std::uint8_t>(w & 0xFF));
}

Bytes header(std::uint8_t address, std::uint8_t function, std::uint16_t start)
{
    Bytes b{address, function};
    putWord(b, start);
    return b;
}

} // namespace

// Four bytes is the least a frame can hold: address, function and the two CRC bytes. The CRC
// covers everything before its own two bytes.
bool crcValid(std::span<const std::uint8_t> frame)
{
    if (frame.size() < 4)
        return false;
    const std::uint16_t crc = crc16Modbus(frame.first(frame.size() - 2));
    return frame[frame.size() - 2] == (crc & 0xFF) && frame[frame.size() - 1] == (crc >> 8);
}

void appendCrc(Bytes& frame)
{
    const std::uint16_t crc = crc16Modbus(frame);
    frame.push_back(static_cast<std::uint8_t>(crc & 0xFF));
    frame.push_back(static_cast<std::uint8_t>(crc >> 8));
}

Request decodeRequest(std::span<const std::uint8_t> frame)
{
    // Frames under 4 bytes give a default Request. Frames under 8 bytes set only the address and
    // function, and hasRange stays false.
    Request r;
    if (frame.size() < 4)
        return r;
    r.address = frame[0];
    r.function = frame[1];
    if (frame.size() < 8)
        return r;
    r.hasRange = true;
    r.start = word(frame, 2);
    r.count = word(frame, 4);
    // A write single carries its value where other functions carry the count, so the value moves
    // into values and count becomes 1.
    if (r.function == WriteSingle) {
        r.values = {r.count};
        r.count = 1;
    } else if (r.function == WriteMultiple && frame.size() >= 9) {
        r.byteCount = frame[6];
        // Reads whole words only, stopping before the CRC and after byteCount/2 words. A frame
        // shorter than its byte count yields fewer values, which handle() then refuses.
        for (std::size_t at = 7; at + 1 < frame.size() - 2 && r.values.size() < r.byteCount / 2u; at += 2)
            r.values.push_back(word(frame, at));
    }
    return r;
}

Bytes exceptionReply(std::uint8_t address, std::uint8_t function, std::uint8_t code)
{
    Bytes b{address, static_cast<std::uint8_t>(function | 0x80), code};
    appendCrc(b);
    return b;
}

Bytes readRequest(std::uint16_t start, std::uint16_t count, std::uint8_t address)
{
    Bytes b = header(address, ReadHolding, start);
    putWord(b, count);
    appendCrc(b);
    return b;
}

Bytes writeSingleRequest(std::uint16_t reg, std::uint16_t value, std::uint8_t address)
{
    Bytes b = header(address, WriteSingle, reg);
    putWord(b, value);
    appendCrc(b);
    return b;
}

Bytes writeMultipleRequest(std::uint16_t start, std::span<const std::uint16_t> values, std::uint8_t address)
{
    Bytes b = header(address, WriteMultiple, start);
    putWord(b, static_cast<std::uint16_t>(values.size()));
    b.push_back(static_cast<std::uint8_t>(values.size() * 2));
    for (std::uint16_t v : values)
        putWord(b, v);
    appendCrc(b);
    return b;
}

std::string describeAsJson(const Request& r)
{
    // Reads report only start and count. Writes also list the decoded values, as an empty list
    // when none were decoded.
    std::string s = "{\"f\":" + std::to_string(r.function);
    if (r.hasRange)
        s += ",\"start\":" + std::to_string(r.start) + ",\"count\":" + std::to_string(r.count);
    if (r.function == WriteSingle || r.function == WriteMultiple) {
        s += ",\"values\":[";
        for (std::size_t i = 0; i < r.values.size(); ++i)
            s += (i ? "," : "") + std::to_string(r.values[i]);
        s += "]";
    }
    return s + "}";
}

std::size_t requestLength(std::span<const std::uint8_t> b)
{
    // Returns the full frame length, CRC included, either from the function code alone or from a
    // byte count inside the frame. kLengthNeedsMoreBytes means that byte count has not arrived
    // yet.
    if (b.size() < 2)
        return kLengthNeedsMoreBytes;
    switch (b[1]) {
    case 1: case 2: case 3: case 4: case 5: case 6: case 8:
        return 8;
    case 7: case 11: case 12: case 17:
        return 4;
    case 15: case 16:
        // The byte count sits at offset 6: writing 2 registers takes 9 + 4 = 13 bytes.
        return b.size() < 7 ? kLengthNeedsMoreBytes : 9u + b[6];
    case 20: case 21:
        return b.size() < 3 ? kLengthNeedsMoreBytes : 5u + b[2];
    case 22:
        return 10;
    case 24:
        return 6;
    case 23:
        return b.size() < 11 ? kLengthNeedsMoreBytes : 13u + b[10];
    default:
        // Codes not listed here have no known length; next() then tries to frame them by CRC.
        return kLengthUnknown;
    }
}

// ---- request handler ----------------------------------------------------------

std::optional<Bytes> RequestHandler::handle(const Request& r)
{
    // Requests for another address get no reply at all, not even an exception.
    if (r.address != address_)
        return std::nullopt;
    const auto fail = [&](Status s) { return exceptionReply(address_, r.function, static_cast<std::uint8_t>(s)); };

    switch (r.function) {
    case ReadHolding: {
        // 125 words keep the reply's byte count, at most 250, within its single byte.
        if (r.count < 1 || r.count > 125)
            return fail(Status::IllegalValue);
        std::vector<std::uint16_t> words;
        // Map failures become exception replies, with the map's status as the exception code.
        if (const Status s = map_.read(r.start, r.count, words); s != Status::Ok)
            return fail(s);
        Bytes b{address_, r.function, static_cast<std::uint8_t>(words.size() * 2)};
        for (std::uint16_t w : words)
            putWord(b, w);
        appendCrc(b);
        return b;
    }
    case WriteSingle:
    case WriteMultiple: {
        // A count over 123, a byte count that is not twice the count, or fewer decoded values than
        // counted are refused as an illegal value before the map is touched.
        if (r.function == WriteMultiple
            && (r.count < 1 || r.count > 123 || r.byteCount != r.count * 2 || r.values.size() != r.count))
            return fail(Status::IllegalValue);
        if (const Status s = map_.write(r.start, r.values); s != Status::Ok)
            return fail(s);
        // Write single echoes the request; write multiple answers start and count.
        Bytes b = header(address_, r.function, r.start);
        putWord(b, r.function == WriteSingle ? r.values.front() : r.count);
        appendCrc(b);
        return b;
    }
    default:
        return fail(Status::IllegalFunction);
    }
}

// ---- frame parser ---------------------------------------------------------------

void FrameParser::feed(std::span<const std::uint8_t> bytes)
{
    buffer_.insert(buffer_.end(), bytes.begin(), bytes.end());
}

bool FrameParser::validAt(std::size_t offset, std::size_t length) const
{
    return offset + length <= buffer_.size() && crcValid(std::span(buffer_).subspan(offset, length));
}

void FrameParser::drop(std::size_t n)
{
    buffer_.erase(buffer_.begin(), buffer_.begin() + static_cast<std::ptrdiff_t>(n));
    // dropped_ counts the bytes discarded as noise; bytes taken as frames are not counted.
    dropped_ += n;
}

Bytes FrameParser::take(std::size_t n)
{
    Bytes frame(buffer_.begin(), buffer_.begin() + static_cast<std::ptrdiff_t>(n));
    buffer_.erase(buffer_.begin(), buffer_.begin() + static_cast<std::ptrdiff_t>(n));
    return frame;
}

void FrameParser::dropPartial()
{
    drop(buffer_.size());
}

bool FrameParser::mayFrameByCrc() const
{
    // Request function codes run 1..127; the high bit marks an exception reply.
    return buffer_[0] == address_ && buffer_[1] >= 1 && buffer_[1] <= 127;
}

// Tries every length from 4 up to the buffered bytes, capped at kMaxCrcFramed.
std::optional<Bytes> FrameParser::takeCrcFramed()
{
    // The shortest stretch with a valid CRC is the frame.
    for (std::size_t n = 4; n <= std::min(buffer_.size(), kMaxCrcFramed); ++n)
        if (validAt(0, n))
            return take(n);
    return std::nullopt;
}

bool FrameParser::skipToLaterRequest()
{
    // Only requests framed by their length are trusted to mark the bytes before them as noise.
    for (std::size_t offset = 1; offset + 4 <= buffer_.size(); ++offset) {
        // A candidate needs at least 4 bytes. A valid one drops everything before it, so an
        // incomplete head cannot hold back a complete request behind it.
        const std::size_t n = requestLength(std::span(buffer_).subspan(offset));
        if (n != kLengthNeedsMoreBytes && n != kLengthUnknown && validAt(offset, n)) {
            drop(offset);
            return true;
        }
    }
    return false;
}

std::optional<Bytes> FrameParser::next()
{
    // Each pass either returns a frame, drops bytes and tries again, or leaves an incomplete head
    // to wait for more data.
    while (buffer_.size() >= 4) {
        const std::size_t length = requestLength(buffer_);
        if (length == kLengthUnknown) {
            // Unknown codes not addressed to us, or with the exception bit set, are dropped one
            // byte at a time to regain sync.
            if (!mayFrameByCrc()) {
                drop(1);
                continue;
            }
            if (auto frame = takeCrcFramed())
                return frame;
            // No CRC match within kMaxCrcFramed bytes means the head cannot start a frame.
            if (buffer_.size() >= kMaxCrcFramed) {
                drop(1);
                continue;
            }
        } else if (length != kLengthNeedsMoreBytes && buffer_.size() >= length) {
            // Taken whole even past the 256 bytes of an RTU frame (a write of 124
            // registers is 257), so that it is refused with an exception, not lost.
            if (validAt(0, length))
                return take(length);
            // A complete frame with a bad CRC costs only its first byte, so a real frame starting
            // inside it can still be found.
            drop(1);
            continue;
        }
        // The head is still incomplete.
        if (!skipToLaterRequest())
            return std::nullopt;
    }
    // Fewer than 4 bytes are buffered, which is not enough for any frame yet.
    return std::nullopt;
}

} // namespace tessel::sim
