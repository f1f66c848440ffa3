/*
 * Builds Modbus RTU request frames and judges received bytes against the request they answer.
 * EncodeRequest and ParseReply share Crc16, whose result travels low byte first. While the bytes
 * so far are a valid prefix of the awaited frame, ParseReply returns a default ParseResult
 * (NeedMore, nothing consumed). Otherwise it returns a Complete result built by decided, with
 * resync set whenever the bytes were not the awaited reply.
 */
#include "RtuFrame.h"

namespace rtu {

namespace {

constexpr std::size_t kExceptionLength = 5; // address, function | 0x80, code, CRC
constexpr std::size_t kEchoLength = 8;      // address, function, 2 x 2 bytes, CRC

quint16 be16(const quint8 *p) { return quint16((p[0] << 8) | p[1]); }

// frameLength must be at least 2 and within the buffer. The stored CRC is compared low byte first,
// matching how EncodeRequest appends it.
bool crcHolds(const quint8 *data, std::size_t frameLength)
{
    const quint16 crc = Crc16(data, frameLength - 2);
    return data[frameLength - 2] == (crc & 0xFF) && data[frameLength - 1] == (crc >> 8);
}

// Builds only Complete results; NeedMore is the default-constructed ParseResult.
ParseResult decided(TServerReply reply, std::size_t consumed, bool resync)
{
    ParseResult r;
    r.status = ParseStatus::Complete;
    r.reply = reply;
    r.consumed = consumed;
    r.resync = resync;
    return r;
}

void appendBe16(QByteArray &out, quint16 v)
{
    out.append(char(v >> 8));
    out.append(char(v & 0xFF));
}

} // namespace

quint16 Crc16(const quint8 *data, std::size_t size)
{
    quint16 crc = 0xFFFF;
    for (std::size_t i = 0; i < size; ++i) {
        crc ^= data[i];
        for (int bit = 0; bit < 8; ++bit)
            crc = (crc & 1) ? quint16((crc >> 1) ^ 0xA001) : quint16(crc >> 1);
    }
    return crc;
}

QByteArray EncodeRequest(const Request &request)
{
    QByteArray out;
    // Nine bytes cover the longest fixed part: address, function, start, count, byte count and the
    // two CRC bytes.
    out.reserve(9 + 2 * request.values.size());
    out.append(char(request.address));
    out.append(char(request.function));
    appendBe16(out, request.start);
    switch (request.function) {
    case fnWriteSingle:
        // value(0) yields 0 on an empty list, so a single write without a value sends zero.
        appendBe16(out, request.values.value(0));
        break;
    case fnWriteMultiple:
        appendBe16(out, request.count);
        out.append(char(request.count * 2));
        for (quint16 v : request.values)
            appendBe16(out, v);
        break;
    default:
        // Reads send start and count; reading 10 registers from 0 at address 1 gives 01 03 00 00
        // 00 0A and two CRC bytes.
        appendBe16(out, request.count);
        break;
    }
    const quint16 crc = Crc16(reinterpret_cast<const quint8 *>(out.constData()), std::size_t(out.size()));
    out.append(char(crc & 0xFF));
    out.append(char(crc >> 8));
    return out;
}

TServerException ExceptionFromCode(quint8 code)
{
    // Codes 1 to 6 map onto TServerException by value; any other code, 0 included, becomes
    // seOther.
    return (code >= 1 && code <= 6) ? TServerException(code) : seOther;
}

ParseResult ParseReply(const Request &request, const quint8 *data, std::size_t size)
{
    if (size < 1)
        return {};
    // Another server's frame, or noise where the address should be.
    if (data[0] != request.address)
        return decided(srUnmatchedReply, 0, true);
    if (size < 2)
        return {};

    const quint8 function = data[1];
    // An exception reply always has five bytes, so its CRC can be checked as soon as five are in.
    if (function == (request.function | 0x80)) {
        if (size < kExceptionLength)
            return {};
        if (!crcHolds(data, kExceptionLength))
            return decided(srInvalidFrame, kExceptionLength, true);
        ParseResult r = decided(srExceptionReply, kExceptionLength, false);
        r.exceptionCode = data[2];
        return r;
    }
    if (function != request.function)
        return decided(srUnexpectedReply, 0, true);

    if (function == fnReadHolding) {
        if (size < 3)
            return {};
        const std::size_t bytes = data[2];
        // A byte count that is not the one asked for cannot be trusted to
        // delimit the frame either.
        if (bytes != std::size_t(request.count) * 2)
            return decided(srUnexpectedReply, 0, true);
        // For count 2 the byte count must be 4 and the frame is 3 + 4 + 2 = 9 bytes; with only 7
        // received the result is NeedMore.
        const std::size_t length = 3 + bytes + 2;
        if (size < length)
            return {};
        if (!crcHolds(data, length))
            return decided(srInvalidFrame, length, true);
        ParseResult r = decided(srNormalReply, length, false);
        r.values.resize(request.count);
        for (int i = 0; i < request.count; ++i)
            r.values[i] = be16(data + 3 + 2 * i);
        return r;
    }

    // Writes: the reply echoes the address and either the value or the count.
    if (size < kEchoLength)
        return {};
    if (!crcHolds(data, kEchoLength))
        return decided(srInvalidFrame, kEchoLength, true);
    // A single write echoes the value written, a multiple write the register count.
    const quint16 echoedWord = request.function == fnWriteSingle ? request.values.value(0) : request.count;
    // A frame whose echo does not match still has a valid CRC, so all 8 bytes count as consumed,
    // yet resync is asked for.
    if (be16(data + 2) != request.start || be16(data + 4) != echoedWord)
        return decided(srUnexpectedReply, kEchoLength, true);
    return decided(srNormalReply, kEchoLength, false);
}

} // namespace rtu
