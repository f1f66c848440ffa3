/*
 * Tests the command-line parser, the register map that buildFromOptions fills from its result, and
 * the pacing that spreads a reply over the wire. The parse and failure helpers call parseOptions
 * directly and flag a test failure when the outcome is wrong, so each test reads only the options
 * or the error text. The register tests check that presets land in holding registers and that the
 * option order is respected, with --hold applied after --set. The pacing test checks wireSchedule
 * and wireTimeNs against the time of ten bits per byte.
 */
#include "Crc.h"
#include "Options.h"
#include "Pacing.h"
#include "Registers.h"

#include <gtest/gtest.h>

#include <numeric>

using namespace tessel::sim;

namespace {

// Expects success, but still returns whatever parseOptions left in the options, so one bad case
// fails with its error text and does not stop the test.
SimOptions parse(std::vector<std::string> args)
{
    SimOptions o;
    std::string error;
    EXPECT_TRUE(parseOptions(args, o, error)) << error;
    return o;
}

// Returns the error text so a case can search it for a phrase; a parse that succeeds is flagged
// here.
std::string failure(std::vector<std::string> args)
{
    SimOptions o;
    std::string error;
    EXPECT_FALSE(parseOptions(args, o, error));
    return error;
}

} // namespace

TEST(Options, ModelVariantAndIdentificationPresets)
{
    RegisterMap map;
    // Each option has its own holding register: --unit 7 goes to hold(2), --password goes to
    // hold(12) as the check word given, and --dark sets a capability bit in hold(19).
    buildFromOptions(map, parse({"--model", "TesselC", "--unit", "7", "--dark", "--password", "12345"}));
    EXPECT_EQ(map.hold(0), 26628);
    EXPECT_EQ(map.hold(1), 200);
    EXPECT_EQ(map.hold(2), 7);
    EXPECT_EQ(map.hold(12), 0xA471);
    EXPECT_TRUE(map.hold(19) & caps::DarkDisplay);

    RegisterMap other;
    buildFromOptions(other, parse({"--model", "TesselE", "--variant", "840"}));
    EXPECT_EQ(other.hold(1), 840);
}

TEST(Options, HoldIsAppliedAfterSetAndPresetsBecomeReadable)
{
    RegisterMap map;
    // The map is built with --hold 13=0 and, in the same call, --set values on several registers,
    // including read-only and write-only ones, so the test can show which of the two options is
    // applied last.
    buildFromOptions(map, parse({"--hold", "13=0", "--set", "10014=5", "--set", "5001=0x00FF", "--set", "19108=3",
                                 "--set", "600=9"}));
    EXPECT_EQ(map.hold(13), 0) << "--hold wins over --set on the same element";
    EXPECT_EQ(map.value(5001), 0xFF);
    std::vector<std::uint16_t> out;
    EXPECT_EQ(map.read(19108, 1, out), Status::Ok);
    EXPECT_EQ(out.at(0), 3);
    EXPECT_EQ(map.read(600, 1, out), Status::Ok);
    EXPECT_EQ(out.at(0), 9);
    EXPECT_EQ(map.read(10001, 25, out), Status::Ok) << "identification stays read-only but readable";
    EXPECT_EQ(map.write(10014, std::vector<std::uint16_t>{1}), Status::IllegalAddress);
    // Hold[13] sets the number of input names, and each name takes 15 registers. With one name,
    // 3001..3015 is readable, but 3002..3016 runs one register past the end and is refused.
    EXPECT_EQ(map.read(3001, 15, out), Status::Ok) << "Hold[13] = 0: exactly one input name";
    EXPECT_EQ(map.read(3002, 15, out), Status::IllegalAddress);
}

TEST(Options, FaultOptions)
{
    EXPECT_EQ(parse({"--unplug-after", "4"}).faults.unplugAfter, std::optional<std::uint64_t>(4));
    EXPECT_EQ(parse({"--loader-unplug", "3"}).loader.unplugBlock, 3u);
    // A --reject without ":code" takes exception code 2, as 3301 shows; "19108:6" sets code 6.
    const SimOptions o = parse({"--silent-after", "0", "--reject", "3301", "--reject", "19108:6", "--bad-crc-every",
                                "5", "--delay-ms", "30", "--wire-baud", "9600"});
    ASSERT_TRUE(o.faults.silentAfter.has_value());
    EXPECT_EQ(*o.faults.silentAfter, 0u);
    ASSERT_EQ(o.faults.rejects.size(), 2u);
    EXPECT_EQ(o.faults.rejects[0].start, 3301);
    EXPECT_EQ(o.faults.rejects[0].code, 2);
    EXPECT_EQ(o.faults.rejects[1].code, 6);
    EXPECT_EQ(o.faults.badCrcEvery, 5u);
    EXPECT_EQ(o.faults.delayMs, 30u);
    EXPECT_EQ(o.wireBaud, 9600u);
}

TEST(Options, BadArgumentsAreRefusedWithAReason)
{
    // Each bad argument is paired with a phrase its error must contain, so the message also has to
    // give the reason.
    const struct {
        std::vector<std::string> args;
        const char* mentions;
    } cases[] = {
        {{"--password", "1234"}, "five digits"},
        {{"--password", "12a45"}, "five digits"},
        {{"--model", "Tessel"}, "known model (TesselA, TesselB"},
        {{"--hold", "25=1"}, "0 to 24"},
        {{"--hold", "3"}, "I=V"},
        {{"--unit", "65536"}, "65535"},
        {{"--bad-crc-every", "0"}, "from 1"},
        {{"--variant", "010x"}, "number"},
        {{"--link"}, "expects a value"},
        {{"--frobnicate"}, "unknown option"},
    };
    for (const auto& c : cases) {
        const std::string error = failure(c.args);
        EXPECT_NE(error.find(c.mentions), std::string::npos) << c.args[0] << ": " << error;
    }
}

TEST(Pacing, ScheduleCarriesEveryByteAtTheWireRate)
{
    for (unsigned baud : {9600u, 115200u, 921600u}) {
        for (std::size_t bytes : {1u, 8u, 255u}) {
            const auto chunks = wireSchedule(bytes, baud);
            const std::size_t total = std::accumulate(chunks.begin(), chunks.end(), std::size_t{0},
                                                      [](std::size_t s, const WireChunk& c) { return s + c.bytes; });
            EXPECT_EQ(total, bytes);
            // The last chunk is due at the time ten bits per byte take at the baud rate. For 8
            // bytes at 115200 that is 80e9 / 115200, which is 694444 ns after integer division, as
            // checked at the end.
            EXPECT_EQ(chunks.back().dueNs, std::int64_t(bytes) * 10 * 1'000'000'000 / baud) << baud << " " << bytes;
            std::int64_t previous = 0;
            for (const WireChunk& c : chunks) {
                // Due times must strictly increase, so no chunk is empty or scheduled together
                // with the one before it.
                EXPECT_GT(c.dueNs, previous);
                // One byte at 9600 baud takes about 1.04 ms, which is under the 1.1 ms cap. Two
                // bytes would take 2.08 ms, so at that rate each chunk must hold a single byte.
                EXPECT_LE(wireTimeNs(c.bytes, baud), 1'100'000) << "about a millisecond per chunk at most";
                previous = c.dueNs;
            }
        }
    }
    EXPECT_EQ(wireTimeNs(8, 115200), 694444);
}
