/*
 * Drives a simulated Controller with Modbus frames through ask and checks the replies and the
 * register map. A table of requests checks the reply shape: exception replies carry the function
 * code with 0x80 set, single writes are echoed, multiple writes return their header, and reads
 * return two bytes per register. Other tests write and read back parameter, text and network
 * blocks. They also check that refused writes change nothing, that commands on 19108, 20000 and
 * 37541 set their target registers, and that front-panel keys, alarm resets and the password
 * registers update the status and identification words.
 */
#include "Crc.h"
#include "Registers.h"
#include "RegisterText.h"
#include "SimTestSupport.h"

using namespace tessel::sim;
using namespace tessel::sim::test;

namespace {

// Takes the frame by value and appends the CRC to that copy, so a header cut from a request can be
// turned into an expected reply.
Bytes withCrc(Bytes b)
{
    appendCrc(b);
    return b;
}

// Consecutive values from first; the cast wraps at 16 bits.
std::vector<std::uint16_t> seq(std::uint16_t first, std::size_t n)
{
    std::vector<std::uint16_t> v(n);
    for (std::size_t i = 0; i < n; ++i)
        v[i] = static_cast<std::uint16_t>(first + i);
    return v;
}

// Exception code expected, or 0 for a normal reply.
struct Case {
    const char* what;
    Bytes request;
    int exception;
};

} // namespace

TEST(RequestHandling, AnswersOrRefusesAsARealControllerWould)
{
    // 54 registers, each set to 10: the size of the first parameter block and of the limits write.
    const std::vector<std::uint16_t> block1(54, 10);
    // Counts outside 1..125 for reads are refused with code 3. Addresses outside a block are
    // refused with code 2, as are read-only or write-only targets. Unsupported functions (4, 5,
    // 17) are refused with code 1. "past 140" runs from 5105 to 5141, one register too far.
    const Case cases[] = {
        {"identification", readRequest(10001, 25), 0},
        {"max count", readRequest(5001, 125), 0},
        {"count 0", readRequest(10001, 0), 3},
        {"count 126", readRequest(5001, 126), 3},
        {"runs past identification", readRequest(10001, 26), 2},
        {"before identification", readRequest(10000, 1), 2},
        {"write-only command register", readRequest(19108, 1), 2},
        {"nothing at 0", readRequest(0, 1), 2},
        {"read input registers", withCrc({1, 4, 0x27, 0x11, 0, 1}), 1},
        {"write single coil", withCrc({1, 5, 0, 1, 0xFF, 0}), 1},
        {"report server id", withCrc({1, 17}), 1},
        {"heartbeat", writeSingleRequest(19108, 20), 0},
        {"language", writeSingleRequest(19108, 2201), 0},
        {"restart", writeSingleRequest(19108, 55449), 0},
        {"maintenance done", writeSingleRequest(19108, 1104), 0},
        {"unknown command", writeSingleRequest(19108, 999), 3},
        {"language out of range", writeSingleRequest(19108, 2203), 3},
        {"update mode", writeSingleRequest(40010, 29576), 0},
        {"update mode, wrong key", writeSingleRequest(40010, 1), 3},
        {"display unlock", writeSingleRequest(12901, 112), 0},
        {"identification is read-only", writeSingleRequest(10013, 0), 2},
        {"limits are read-only", writeMultipleRequest(1201, block1), 2},
        {"names are read-only", writeSingleRequest(3001, 0), 2},
        {"log record is read-only", writeSingleRequest(7000, 0), 2},
        {"log header is read-only", writeSingleRequest(7102, 0), 2},
        {"live block is read-only", writeSingleRequest(14000, 0), 2},
        {"parameter block 1", writeMultipleRequest(5001, block1), 0},
        {"parameter block 3 past 140", writeMultipleRequest(5105, seq(1, 37)), 2},
        {"write 124 registers", writeMultipleRequest(5001, std::vector<std::uint16_t>(124, 0)), 3},
        {"holidays", writeMultipleRequest(14080, std::vector<std::uint16_t>(17, 0)), 0},
        {"display texts", writeMultipleRequest(16000, std::vector<std::uint16_t>(32, 0x2020)), 0},
        {"wifi credentials", writeMultipleRequest(29000, std::vector<std::uint16_t>(40, 0x2020)), 0},
        {"clock", writeMultipleRequest(12039, std::vector<std::uint16_t>{1801, 2073, 773}), 0},
        {"curve", writeMultipleRequest(4050, std::vector<std::uint16_t>(25, 100)), 0},
    };
    // One controller serves the whole table, so a write made by an earlier case, such as the
    // display unlock, is still in place for the cases after it.
    Controller c;
    for (const Case& k : cases) {
        const Bytes reply = c.ask(k.request);
        ASSERT_FALSE(reply.empty()) << k.what;
        EXPECT_TRUE(crcValid(reply)) << k.what;
        EXPECT_EQ(reply[0], 1) << k.what;
        EXPECT_EQ(exceptionCode(reply), k.exception) << k.what;
        if (k.exception) {
            EXPECT_EQ(reply[1], k.request[1] | 0x80) << k.what;
        } else if (k.request[1] == WriteSingle) {
            EXPECT_EQ(reply, k.request) << k.what << ": write single echoes";
        } else if (k.request[1] == WriteMultiple) {
            EXPECT_EQ(reply, withCrc(Bytes(k.request.begin(), k.request.begin() + 6))) << k.what;
        } else {
            // Bytes 4 and 5 of the request hold the register count, high byte first. A read of 25
            // registers must therefore report 50 data bytes.
            EXPECT_EQ(reply[2], 2 * ((k.request[4] << 8) | k.request[5])) << k.what;
        }
    }
}

TEST(RequestHandling, WriteMultipleWithInconsistentByteCountIsRefused)
{
    Controller c;
    Bytes bad = writeMultipleRequest(5001, std::vector<std::uint16_t>{1, 2});
    // Drops the CRC so the patched frame gets a fresh one, leaving the count mismatch as the only
    // fault.
    bad.resize(bad.size() - 2);
    bad[5] = 3;  // three registers announced, four bytes sent
    appendCrc(bad);
    EXPECT_EQ(exceptionCode(c.ask(bad)), 3);
    // Nothing from the refused frame reached 5001.
    EXPECT_NE(c.map->value(5001), 1);
}

TEST(RequestHandling, OtherServerAddressesAreIgnored)
{
    Controller c;
    // Address 0 also gets no reply, and a write to another server is not applied either.
    for (std::uint8_t address : {0, 2, 247})
        EXPECT_TRUE(c.ask(readRequest(10001, 25, address)).empty()) << int(address);
    EXPECT_TRUE(c.ask(writeSingleRequest(5060, 7, 2)).empty());
    EXPECT_NE(c.map->value(5060), 7) << "a write to another server changes nothing here";
    EXPECT_EQ(read(c, 10001, 1).size(), 1u) << "still answering its own address";
}

TEST(RequestHandling, WritesAreVisibleInLaterReads)
{
    // Packs the string into n registers for the text blocks.
    const auto text = [](const char* s, std::size_t n) { return packText(s, n); };
    const struct {
        const char* what;
        std::uint16_t start;
        std::vector<std::uint16_t> values;
    } writes[] = {
        {"parameter 60", 5060, {5}},
        {"parameter block 2", 5055, seq(300, 50)},
        {"parameter block 3", 5105, seq(7, 35)},
        {"holidays", 14080, seq(33, 17)},
        {"pressure curve", 4025, seq(100, 25)},
        {"network", 32100, {2561, 43200, 255, 65535, 65024, 10, 2056, 2056, 20}},
        {"snmp server", 32109, {2561, 43200, 1161, 1162, 0}},
        {"snmp identification", 3240, text("Usina Norte", 6)},
        {"read community", 3270, text("leitura", 4)},
        {"write community", 3285, text("escrita", 4)},
    };
    Controller c;
    for (const auto& w : writes) {
        const Bytes request = w.values.size() == 1 ? writeSingleRequest(w.start, w.values[0])
                                                   : writeMultipleRequest(w.start, w.values);
        ASSERT_EQ(exceptionCode(c.ask(request)), 0) << w.what;
        EXPECT_EQ(read(c, w.start, static_cast<std::uint16_t>(w.values.size())), w.values) << w.what;
    }
    // Reading the full 30-register field still gives only "Usina Norte": only 6 registers were
    // written, and the text ends at its terminator.
    EXPECT_EQ(unpackText(read(c, 3240, 30)), "Usina Norte") << "a shorter text ends at its terminator";
}

TEST(RequestHandling, RefusedBlockWriteChangesNothing)
{
    Controller c;
    const auto before = read(c, 5100, 41);
    // The 42 registers from 5100 would end at 5141. The read-back of 41 registers covers
    // 5100..5140, so it would show any partial write.
    EXPECT_EQ(exceptionCode(c.ask(writeMultipleRequest(5100, seq(1000, 42)))), 2);  // 5141 does not exist
    EXPECT_EQ(read(c, 5100, 41), before);
    // This block also covers the command register 19108. Because it is refused, no command may be
    // recorded.
    EXPECT_EQ(exceptionCode(c.ask(writeMultipleRequest(19107, std::vector<std::uint16_t>{0, 20}))), 2);
    EXPECT_FALSE(c.map->lastCommand().has_value());
}

TEST(RequestHandling, DisplayTextsAreWrittenThroughTheirWriteBlock)
{
    Controller c;
    // Two 16-register lines make the 32-register block written at 16000. The read side at 3400
    // shows the top line first and the bottom line at 3416.
    std::vector<std::uint16_t> lines = packTextBlankPadded("Hospital Central", 16);
    const auto bottom = packTextBlankPadded("Sala do Gerador", 16);
    lines.insert(lines.end(), bottom.begin(), bottom.end());
    // Saves the factory lines so the restore command can be checked against them.
    const auto factory = read(c, 3400, 32);
    // The display is unlocked before the text block is written.
    ASSERT_EQ(exceptionCode(c.ask(writeSingleRequest(12901, 112))), 0);
    ASSERT_EQ(exceptionCode(c.ask(writeMultipleRequest(16000, lines))), 0);
    EXPECT_EQ(read(c, 3400, 16), std::vector<std::uint16_t>(lines.begin(), lines.begin() + 16));
    EXPECT_EQ(read(c, 3416, 16), bottom);
    EXPECT_EQ(exceptionCode(c.ask(writeSingleRequest(3400, 0))), 2) << "the read side is not written directly";
    // "Restore the default screen" (96690 on a 16-bit register) brings the factory lines back.
    ASSERT_EQ(exceptionCode(c.ask(writeSingleRequest(20000, static_cast<std::uint16_t>(96690 - 65536)))), 0);
    EXPECT_EQ(read(c, 3400, 32), factory);
}

TEST(RequestHandling, CommandsTakeEffect)
{
    Controller c;
    std::vector<std::pair<std::uint16_t, std::uint16_t>> hooked;
    // The hook records every command write as a (register, value) pair, in order.
    c.map->setCommandHook([&](std::uint16_t r, std::uint16_t v) { hooked.emplace_back(r, v); });

    const struct {
        std::uint16_t reg, value;
        std::uint16_t readBack;  // register whose value the command sets
        std::uint16_t expected;
    } commands[] = {
        {20000, 22800, 37008, 0}, {20000, 22801, 37008, 1}, {20000, 21800, 37009, 0},
        {20000, 28811, 37017, 1}, {20000, 28810, 37017, 0},
        {37541, 1500, 14002, static_cast<std::uint16_t>((1500u * 3600u) & 0xFFFF)},
        {37541, 1500, 14001, static_cast<std::uint16_t>((1500u * 3600u) >> 16)},
    };
    for (const auto& k : commands) {
        ASSERT_EQ(exceptionCode(c.ask(writeSingleRequest(k.reg, k.value))), 0) << k.reg << " := " << k.value;
        EXPECT_EQ(c.map->value(k.readBack), k.expected) << k.reg << " := " << k.value;
    }

    // Both the command register and the update-mode key reach the hook. lastCommand keeps only the
    // value written to 19108.
    ASSERT_EQ(exceptionCode(c.ask(writeSingleRequest(19108, 20))), 0);
    EXPECT_EQ(c.map->lastCommand(), 20);
    ASSERT_FALSE(hooked.empty());
    EXPECT_EQ(hooked.back(), std::make_pair(std::uint16_t(19108), std::uint16_t(20)));
    ASSERT_EQ(exceptionCode(c.ask(writeSingleRequest(40010, 29576))), 0);
    EXPECT_EQ(hooked.back(), std::make_pair(std::uint16_t(40010), std::uint16_t(29576)));
}

// The front-panel keys act on the status word (14007) as the panel would: mode keys
// always, the others only in Manual mode; breakers are interlocked.
TEST(RequestHandling, FrontPanelKeysDriveTheStatusWord)
{
    namespace st = reg::status;
    // Steps run in order on one controller, and each one starts from the status the step before
    // left. The first step shows the start state: Auto, with the engine running and the generator
    // breaker closed.
    const struct {
        const char* what;
        std::uint16_t key;
        std::uint16_t set, clear;  // status bits that must be set and clear afterwards
    } steps[] = {
        {"stop refused in Auto", 6, st::Auto | st::EngineRunning | st::GenBreaker, st::Manual},
        {"Manual", 2, st::Manual | st::EngineRunning, st::Auto | st::Inhibited},
        {"mains breaker on", 9, st::MainsBreaker | st::Bus, st::GenBreaker},
        {"engine stop", 6, st::MainsBreaker, st::EngineRunning | st::GenAvailable},
        {"generator breaker needs the generator", 7, st::MainsBreaker, st::GenBreaker},
        {"engine start", 5, st::EngineRunning | st::GenAvailable, 0},
        {"generator breaker on", 7, st::GenBreaker | st::Bus, st::MainsBreaker},
        {"generator breaker off", 8, 0, st::GenBreaker | st::MainsBreaker | st::Bus},
        {"Inhibited", 3, st::Inhibited, st::Manual | st::Auto},
        {"start refused when Inhibited", 5, 0, 0},
        {"Auto", 1, st::Auto, st::Manual | st::Inhibited},
    };
    Controller c;
    for (const auto& step : steps) {
        ASSERT_EQ(exceptionCode(c.ask(writeSingleRequest(19108, step.key))), 0) << step.what;
        // live[7] is the status word at 14007, live[19] is the load current at 14019, and live[27]
        // is the engine speed at 14027.
        const auto live = read(c, 14000, 77);
        ASSERT_EQ(live.size(), 77u);
        EXPECT_EQ(live[7] & step.set, step.set) << step.what;
        EXPECT_EQ(live[7] & step.clear, 0) << step.what;
        EXPECT_EQ(live[27] != 0, (live[7] & st::EngineRunning) != 0) << step.what << ": engine speed follows";
        EXPECT_EQ(live[19] != 0, (live[7] & (st::GenBreaker | st::MainsBreaker)) != 0) << step.what << ": load current follows";
    }
}

TEST(RequestHandling, MaintenanceDoneAndResetClearTheirAlarms)
{
    Controller c;
    // A fault and its status bit are set by hand, so the test can check that servicing leaves them
    // alone.
    c.map->setValue(14003, 0x0400);  // fault bit 58
    c.map->setValue(14007, c.map->value(14007) | reg::status::Fault);
    ASSERT_NE(read(c, 14006, 1).at(0) & reg::WarnMaintenanceDue, 0) << "a controller that is due for service";
    ASSERT_EQ(exceptionCode(c.ask(writeSingleRequest(19108, 1104))), 0);
    // Reads 14003..14007: index 3 is the warning word at 14006, and index 4 is the status word at
    // 14007.
    const auto afterService = read(c, 14003, 5);
    EXPECT_EQ(afterService[3], 0) << "maintenance warning gone";
    EXPECT_EQ(afterService[4] & reg::status::Warning, 0) << "no warning left";
    EXPECT_NE(afterService[4] & reg::status::Fault, 0) << "the fault is still there";
    // Command 4 clears the fault word at 14003 and the Fault status bit.
    ASSERT_EQ(exceptionCode(c.ask(writeSingleRequest(19108, 4))), 0);
    const auto afterReset = read(c, 14003, 5);
    EXPECT_EQ(afterReset[0], 0);
    EXPECT_EQ(afterReset[4] & reg::status::Fault, 0);
}

TEST(RequestHandling, PasswordIsSetAndClearedThroughItsRegisters)
{
    Controller c;
    // A five-digit password gives a check word; dereferencing assumes the conversion succeeds.
    const std::uint16_t check = *passwordCheckWord("54321");
    // The check word written to 37543 only becomes pending. 37544 := 1 makes it active, and 37545
    // := 0 clears it. Any other value on either register is refused with code 3 and changes
    // nothing. 10013 shows the active check word, or 0 when there is none.
    ASSERT_EQ(exceptionCode(c.ask(writeSingleRequest(37543, check))), 0);
    EXPECT_EQ(read(c, 10013, 1).at(0), 0) << "only pending until switched on";
    EXPECT_EQ(exceptionCode(c.ask(writeSingleRequest(37544, 2))), 3);
    ASSERT_EQ(exceptionCode(c.ask(writeSingleRequest(37544, 1))), 0);
    EXPECT_EQ(read(c, 10013, 1).at(0), check);
    EXPECT_EQ(exceptionCode(c.ask(writeSingleRequest(37545, 1))), 3);
    ASSERT_EQ(exceptionCode(c.ask(writeSingleRequest(37545, 0))), 0);
    EXPECT_EQ(read(c, 10013, 1).at(0), 0);
}
