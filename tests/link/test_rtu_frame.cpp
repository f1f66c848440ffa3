/*
 * Checks the RTU framing layer with no line at all. Small helpers build read, single-write and
 * multiple-write requests, framed() appends a CRC to hand-made reply bytes, and parse() hands them
 * to rtu::ParseReply. The tests compare encoded requests with reference frames and judge a table
 * of replies against their request by status, reply kind, bytes consumed and resync flag. They
 * also check the decoded values and exception codes, and that prefixes and single-byte damage
 * behave.
 */
#include "link/RtuFrame.h"

#include <gtest/gtest.h>

#include <initializer_list>
#include <vector>

namespace {

using Bytes = std::vector<quint8>;

rtu::Request read(quint16 start, quint16 count)
{
    rtu::Request r;
    r.function = rtu::fnReadHolding;
    r.start = start;
    r.count = count;
    return r;
}

rtu::Request writeSingle(quint16 reg, quint16 value)
{
    rtu::Request r;
    r.function = rtu::fnWriteSingle;
    r.start = reg;
    r.count = 1;
    r.values = {value};
    return r;
}

// count comes from the number of values, cast to 16 bits.
rtu::Request writeMultiple(quint16 start, const TRegisterValues &values)
{
    rtu::Request r;
    r.function = rtu::fnWriteMultiple;
    r.start = start;
    r.count = quint16(values.size());
    r.values = values;
    return r;
}

// Appends the CRC, low byte first.
Bytes framed(std::initializer_list<int> body)
{
    Bytes b;
    for (int v : body)
        b.push_back(quint8(v));
    // The CRC covers the body only. For {1,3,0,0,0,10} it is 0xCDC5, so the frame ends C5 CD, as
    // in the first reference frame.
    const quint16 crc = rtu::Crc16(b.data(), b.size());
    b.push_back(quint8(crc & 0xFF));
    b.push_back(quint8(crc >> 8));
    return b;
}

Bytes bytesOf(const QByteArray &a)
{
    return Bytes(a.begin(), a.end());
}

rtu::ParseResult parse(const rtu::Request &r, const Bytes &b)
{
    return rtu::ParseReply(r, b.data(), b.size());
}

} // namespace

TEST(RtuFrame, RequestsCarryTheStandardCrc)
{
    // Reference frames of the Modbus RTU specification's examples.
    EXPECT_EQ(bytesOf(rtu::EncodeRequest(read(0, 10))),
              (Bytes{0x01, 0x03, 0x00, 0x00, 0x00, 0x0A, 0xC5, 0xCD}));
    EXPECT_EQ(bytesOf(rtu::EncodeRequest(read(0, 1))),
              (Bytes{0x01, 0x03, 0x00, 0x00, 0x00, 0x01, 0x84, 0x0A}));
    // 19108 is 0x4AA4, so the register bytes are 4A A4. The CRC is checked separately on the next
    // lines.
    const Bytes single = bytesOf(rtu::EncodeRequest(writeSingle(19108, 20)));
    EXPECT_EQ(Bytes(single.begin(), single.end() - 2), (Bytes{0x01, 0x06, 0x4A, 0xA4, 0x00, 0x14}));
    // Running the CRC over a frame that already ends with its own CRC, low byte first, yields
    // zero.
    EXPECT_EQ(rtu::Crc16(single.data(), single.size()), 0) << "a frame with its CRC checks to zero";
    // 5001 is 0x1389. Then come a count of 2 and a byte count of 4, and each value is sent high
    // byte first: 00 01, 02 03.
    const Bytes multi = bytesOf(rtu::EncodeRequest(writeMultiple(5001, {1, 0x0203})));
    EXPECT_EQ(Bytes(multi.begin(), multi.end() - 2),
              (Bytes{0x01, 0x10, 0x13, 0x89, 0x00, 0x02, 0x04, 0x00, 0x01, 0x02, 0x03}));
}

TEST(RtuFrame, RepliesAreJudgedAgainstTheirRequest)
{
    // consumed, resync and values are checked only when the status is Complete.
    struct Case {
        const char *what;
        rtu::Request request;
        Bytes bytes;
        rtu::ParseStatus status;
        TServerReply reply;
        std::size_t consumed;
        bool resync;
    };
    const auto Need = rtu::ParseStatus::NeedMore;
    const auto Done = rtu::ParseStatus::Complete;
    Bytes badCrc = framed({1, 3, 4, 0, 7, 0, 8});
    // This flips the low bit of the CRC's high byte.
    badCrc.back() ^= 0x01;
    Bytes overLong = framed({1, 3, 4, 0, 7, 0, 8});
    // The two trailing bytes must be left unconsumed: the case expects 9.
    overLong.push_back(0xAA);
    overLong.push_back(0x55);
    // A 2-register read's reply is address, function, byte count 4, four data bytes and two CRC
    // bytes, 9 in all. An exception reply is address, function | 0x80, code and CRC, 5 in all. A
    // write is echoed in 8 bytes, so 7 bytes still need more. Mismatches of address, function or
    // byte count consume 0. A lone 0xFF is already a complete, unmatched answer.
    const Case cases[] = {
        {"nothing yet", read(5001, 2), {}, Need, srNone, 0, false},
        {"address only", read(5001, 2), {1}, Need, srNone, 0, false},
        {"read, partial", read(5001, 2), {1, 3, 4, 0, 7}, Need, srNone, 0, false},
        {"read, normal", read(5001, 2), framed({1, 3, 4, 0, 7, 0, 8}), Done, srNormalReply, 9, false},
        {"read, bytes after the frame", read(5001, 2), overLong, Done, srNormalReply, 9, false},
        {"read, bad CRC", read(5001, 2), badCrc, Done, srInvalidFrame, 9, true},
        {"read, byte count of another read", read(5001, 2), framed({1, 3, 2, 0, 7}), Done,
         srUnexpectedReply, 0, true},
        {"read, another server", read(5001, 2), framed({2, 3, 4, 0, 7, 0, 8}), Done, srUnmatchedReply,
         0, true},
        {"read, noise for an address", read(5001, 2), {0xFF}, Done, srUnmatchedReply, 0, true},
        {"read, another function", read(5001, 2), framed({1, 4, 4, 0, 7, 0, 8}), Done,
         srUnexpectedReply, 0, true},
        {"read, exception of another function", read(5001, 2), framed({1, 0x86, 2}), Done,
         srUnexpectedReply, 0, true},
        {"read, exception, partial", read(5001, 2), {1, 0x83, 2}, Need, srNone, 0, false},
        {"read, exception", read(5001, 2), framed({1, 0x83, 2}), Done, srExceptionReply, 5, false},
        {"read, exception with bad CRC", read(5001, 2), {1, 0x83, 2, 0, 0}, Done, srInvalidFrame, 5, true},
        {"single write, echo", writeSingle(19108, 20), framed({1, 6, 0x4A, 0xA4, 0, 20}), Done,
         srNormalReply, 8, false},
        {"single write, partial echo", writeSingle(19108, 20), {1, 6, 0x4A, 0xA4, 0, 20, 0}, Need,
         srNone, 0, false},
        {"single write, other value", writeSingle(19108, 20), framed({1, 6, 0x4A, 0xA4, 0, 21}), Done,
         srUnexpectedReply, 8, true},
        {"single write, other register", writeSingle(19108, 20), framed({1, 6, 0x4A, 0xA5, 0, 20}),
         Done, srUnexpectedReply, 8, true},
        {"multiple write, echo", writeMultiple(5001, {1, 2}), framed({1, 16, 0x13, 0x89, 0, 2}), Done,
         srNormalReply, 8, false},
        {"multiple write, other count", writeMultiple(5001, {1, 2}), framed({1, 16, 0x13, 0x89, 0, 3}),
         Done, srUnexpectedReply, 8, true},
        {"multiple write, exception", writeMultiple(5001, {1, 2}), framed({1, 0x90, 3}), Done,
         srExceptionReply, 5, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        const rtu::ParseResult r = parse(c.request, c.bytes);
        EXPECT_EQ(r.status, c.status);
        if (c.status == Need)
            continue;
        EXPECT_EQ(r.reply, c.reply) << ServerReplyName(r.reply);
        EXPECT_EQ(r.consumed, c.consumed);
        EXPECT_EQ(r.resync, c.resync);
        // Values are present exactly when the reply is a normal reply to a read.
        EXPECT_EQ(r.values.isEmpty(), r.reply != srNormalReply || c.request.function != rtu::fnReadHolding);
    }
}

TEST(RtuFrame, ReadValuesAndExceptionCodesAreDecoded)
{
    // Six data bytes give three registers, high byte first: 68 01 is 26625 and FF FE is 65534.
    const rtu::ParseResult normal = parse(read(10001, 3), framed({1, 3, 6, 0x68, 0x01, 0, 0, 0xFF, 0xFE}));
    EXPECT_EQ(normal.values, (TRegisterValues{26625, 0, 65534}));

    struct Case {
        int code;
        TServerException exception;
    };
    // Codes 1, 2 and 6 map to named exceptions. Both 0 and 11 fall to seOther.
    for (const Case &c : {Case{1, seIllegalFunction}, Case{2, seIllegalDataAddress}, Case{6, seServerDeviceBusy},
                          Case{0, seOther}, Case{11, seOther}}) {
        SCOPED_TRACE(c.code);
        const rtu::ParseResult r = parse(read(1, 1), framed({1, 0x83, c.code}));
        EXPECT_EQ(r.exceptionCode, c.code);
        EXPECT_EQ(rtu::ExceptionFromCode(r.exceptionCode), c.exception);
    }
}

// Every prefix of a reply that is still on its way only asks for more bytes,
// and no byte string, however damaged, is read past its end.
TEST(RtuFrame, PrefixesWaitAndNothingReadsPastTheBytes)
{
    // The byte count 50 covers 25 registers, so the whole frame is 3 + 50 + 2 = 55 bytes.
    const Bytes reply = framed({1, 3, 50, 0x68, 0x01, 0, 2, 0, 42, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0,
                                0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0,
                                0, 0, 0, 0, 0});
    // Every length from 0 to 54 must ask for more.
    for (std::size_t n = 0; n < reply.size(); ++n) {
        const rtu::ParseResult r = rtu::ParseReply(read(10001, 25), reply.data(), n);
        EXPECT_EQ(r.status, rtu::ParseStatus::NeedMore) << n;
    }
    EXPECT_EQ(parse(read(10001, 25), reply).reply, srNormalReply);

    // Every single-byte corruption of the frame is told apart from a normal reply.
    for (std::size_t i = 0; i < reply.size(); ++i) {
        Bytes damaged = reply;
        // XOR with 0x10 changes one bit at position i. Over the loop this reaches the address,
        // function, byte count, data and both CRC bytes.
        damaged[i] ^= 0x10;
        const rtu::ParseResult r = parse(read(10001, 25), damaged);
        EXPECT_EQ(r.status, rtu::ParseStatus::Complete) << i;
        EXPECT_NE(r.reply, srNormalReply) << i;
        // Whatever the damage, the parser never claims more bytes than it was given.
        EXPECT_LE(r.consumed, damaged.size()) << i;
    }
}
