// The simulated controller's registers must look like a real unit's: consistent
// identification, defaults inside their limits, readable blocks the suite chains.

#include "Registers.h"
#include "RegisterText.h"
#include "SimTestSupport.h"

#include <algorithm>
#include <array>
#include <optional>
#include <set>

using namespace tessel::sim;
using namespace tessel::sim::test;

namespace {

// Only the model is set. findModel returns nullptr for an unknown name, as the TesselX check
// shows, so callers assert the model before using it.
ControllerSetup setupFor(const char* model)
{
    ControllerSetup s;
    s.model = findModel(model);
    return s;
}

} // namespace

TEST(ControllerContent, ModelCodesAndFirstVariants)
{
    const struct {
        const char* name;
        std::uint16_t code, variant;
    } models[] = {{"TesselA", 26625, 100}, {"TesselB", 26627, 300}, {"TesselC", 26628, 200},
                  {"TesselD", 26629, 400}, {"TesselE", 26631, 830}, {"CorvelF", 26896, 100}};
    for (const auto& m : models) {
        ASSERT_NE(findModel(m.name), nullptr) << m.name;
        Controller c(setupFor(m.name));
        // read goes through the full request and reply path and returns an empty vector for an
        // exception or a malformed reply, so the size assertion stops the test before the indexing
        // below.
        const auto hold = read(c, reg::Hold, reg::HoldCount);
        ASSERT_EQ(hold.size(), 25u);
        EXPECT_EQ(hold[0], m.code) << m.name;
        EXPECT_EQ(hold[1], m.variant) << m.name;
        EXPECT_EQ(hold[2], 42) << m.name;
        EXPECT_EQ(hold[12], 0) << m.name;
        EXPECT_NE(hold[24], 0) << m.name;
    }
    EXPECT_EQ(findModel("tessela"), findModel("TesselA"));
    EXPECT_EQ(findModel("TesselX"), nullptr);
}

TEST(ControllerContent, CapabilitiesFitWhatEachModelIs)
{
    for (const ModelProfile& m : allModels()) {
        Controller c(ControllerSetup{&m});
        const std::uint16_t c17 = c.map->hold(17), c18 = c.map->hold(18), c19 = c.map->hold(19);
        // No mains side: no mains breaker to confirm and no mains current transformer.
        if (!m.mains) {
            EXPECT_FALSE(c17 & caps::MainsBreakerConfirm) << m.name;
            EXPECT_FALSE(c18 & caps::MainsCtPage) << m.name;
        }
        // Without generator metering there are no breakers or transformers at all.
        if (!m.generator) {
            EXPECT_EQ(c17 & 0x3Fu, 0u) << m.name;
            EXPECT_EQ(c18, 0u) << m.name;
            EXPECT_FALSE(c19 & caps::GeneratorSizePage) << m.name;
        }
        // Every model has auxiliary input 2 and output 2; the bits run without gaps.
        const unsigned inputs = (c17 >> 6) & 0x1F, outputs = (c17 >> 11) & 0x1F;
        // Word 17 packs two 5-bit masks: auxiliary inputs in bits 6 to 10 and outputs in bits 11
        // to 15. Bit 0 of each mask must be set.
        EXPECT_TRUE(inputs & 1 && outputs & 1) << m.name;
        // x & (x + 1) is zero only when the set bits run up from bit 0 without a gap: 0b00111 &
        // 0b01000 = 0 passes, while 0b00101 & 0b00110 = 0b00100 fails.
        EXPECT_EQ(inputs & (inputs + 1), 0u) << m.name;
        EXPECT_EQ(outputs & (outputs + 1), 0u) << m.name;
        EXPECT_FALSE(c19 & caps::DarkDisplay) << m.name;
    }
    Controller dark(ControllerSetup{findModel("TesselD"), 0, 42, true});
    EXPECT_TRUE(dark.map->hold(19) & caps::DarkDisplay);
}

TEST(ControllerContent, DateAndDeviceIdentifier)
{
    Controller c(ControllerSetup{findModel("TesselE"), 831, 7});
    // Word 3 packs a date: bits 9 to 15 hold 24, bits 5 to 8 hold 1 and bits 0 to 4 hold 15, so
    // the word is 24*512 + 1*32 + 15 = 12335.
    const std::uint16_t date = c.map->hold(3);
    EXPECT_EQ(date >> 9, 24);
    EXPECT_EQ((date >> 5) & 0x0F, 1);
    EXPECT_EQ(date & 0x1F, 15);
    // Ten words carry 20 characters, high byte first, so the 18-character identifier fills nine
    // words and leaves the tenth without text.
    const auto id = read(c, reg::DeviceId, 10);
    EXPECT_EQ(unpackText(id), "TSE831-0007-240115");
    EXPECT_EQ(id.back() & 0xFF, 0) << "the identifier is zero-terminated inside its 20 characters";
}

// Every block the suite reads in its chains must be there, at the length it asks for.
TEST(ControllerContent, EveryBlockTheSuiteReadsIsReadable)
{
    const struct {
        std::uint16_t start, count;
    } blocks[] = {{10001, 25}, {3301, 10}, {5080, 10}, {37000, 20}, {5001, 70}, {5071, 70},  {1201, 105},
                  {2201, 105}, {4000, 75}, {3001, 15}, {3101, 15},  {3201, 10}, {14080, 16}, {14080, 17},
                  {5029, 1},   {14000, 77}, {7102, 2}, {7000, 2},   {8202, 2},  {8000, 2},   {18000, 20},
                  {3400, 16},  {3416, 16}, {3240, 30}, {32109, 5},  {3270, 15}, {3285, 15},  {32100, 9}};
    // Every model must serve every block at full length. read yields an empty vector for an
    // exception or a malformed reply, so any block not served in full fails the size check.
    for (const ModelProfile& m : allModels()) {
        Controller c(ControllerSetup{&m});
        for (const auto& b : blocks)
            EXPECT_EQ(read(c, b.start, b.count).size(), b.count) << m.name << " " << b.start << " x " << b.count;
    }
}

TEST(ControllerContent, ParameterDefaultsLieWithinTheirLimits)
{
    // Parameter k sits at register 5000 + k, its minimum at 1200 + k and its maximum at 2200 + k.
    // The two 70-word reads cover parameters 1 to 140, but limits exist only for 1 to 105.
    Controller c;
    std::vector<std::uint16_t> params = read(c, 5001, 70), upper = read(c, 5071, 70);
    params.insert(params.end(), upper.begin(), upper.end());
    const auto mins = read(c, 1201, 105), maxs = read(c, 2201, 105);
    ASSERT_EQ(params.size(), 140u);
    ASSERT_EQ(mins.size(), 105u);
    ASSERT_EQ(maxs.size(), 105u);
    for (int k = 1; k <= 105; ++k) {
        EXPECT_LE(mins[k - 1], maxs[k - 1]) << "parameter " << k;
        EXPECT_GE(params[k - 1], mins[k - 1]) << "parameter " << k;
        EXPECT_LE(params[k - 1], maxs[k - 1]) << "parameter " << k;
    }
    // Selections index the name lists the controller sends.
    const std::uint16_t inputs = c.map->hold(13), outputs = c.map->hold(14), engines = c.map->hold(15);
    // Hold element 15 holds the last engine-type index. Parameter 29's maximum must equal it, so
    // every allowed value selects an existing name.
    EXPECT_EQ(maxs[29 - 1], engines);
    std::set<std::uint16_t> used;
    for (int n = 1; n <= 6; ++n) {
        // params[33 + 3n - 1] is parameter 33 + 3n, i.e. 36, 39, ..., 51 for inputs 1 to 6.
        // Outputs use parameters 55 to 60.
        const std::uint16_t function = params[33 + 3 * n - 1];
        EXPECT_LE(function, inputs);
        EXPECT_LE(params[54 + n - 1], outputs);
        // One function on at most one input.
        EXPECT_TRUE(function == 0 || used.insert(function).second) << "input " << n;
    }
    // Past the limit tables and the parameter table there is nothing.
    for (std::uint16_t r : {1306, 2306, 5141, 5000})
        EXPECT_EQ(exceptionCode(c.ask(readRequest(r, 1))), 2) << r;
}

TEST(ControllerContent, NameListsMatchTheirCountsAndEndThere)
{
    Controller c;
    const struct {
        std::uint16_t first, regs;
        int holdElement;
        std::size_t expected;
    } lists[] = {{reg::InputNames, 15, 13, 15}, {reg::OutputNames, 15, 14, 12}, {reg::EngineNames, 10, 15, 10}};
    for (const auto& l : lists) {
        const int names = c.map->hold(l.holdElement) + 1;
        EXPECT_EQ(std::size_t(names), l.expected);
        for (int i = 0; i < names; ++i) {
            // Each name has its own start register: name i is read at first + i with the full name
            // length, not as an offset into one long block.
            const auto words = read(c, static_cast<std::uint16_t>(l.first + i), l.regs);
            ASSERT_EQ(words.size(), l.regs);
            EXPECT_FALSE(unpackText(words).empty()) << l.first + i;
            EXPECT_NE(std::find(words.begin(), words.end(), 0) - words.begin(), 0) << "name starts with text";
        }
        // Exception 2 is required both one start past the last name and for a read one word longer
        // than a name, so each start serves exactly one name.
        EXPECT_EQ(exceptionCode(c.ask(readRequest(static_cast<std::uint16_t>(l.first + names), l.regs))), 2)
            << "past the last name of list " << l.first;
        EXPECT_EQ(exceptionCode(c.ask(readRequest(l.first, static_cast<std::uint16_t>(l.regs + 1)))), 2)
            << "longer than a name";
    }
    // Latin-1 on the wire: "Sem Função" holds ç (0xE7) and ã (0xE3).
    const auto none = read(c, reg::InputNames, 15);
    // Characters pair high byte first: 'S''e' | 'm'' ' | 'F''u' | 'n''ç' | 'ã''o'. So word 3 is
    // 0x6E,0xE7 and word 4 is 0xE3,0x6F.
    EXPECT_EQ(unpackText(none), "Sem Função");
    EXPECT_EQ(none[3], 0x6EE7);
    EXPECT_EQ(none[4], 0xE36F);
}

// The name lists answer in the display language last commanded at 19108
// (2200 Portuguese, 2201 English, 2202 Spanish), numbered extra names included.
TEST(ControllerContent, NameListsAnswerInTheCommandedLanguage)
{
    ControllerSetup setup;
    // Raising the input list's last index to 16 makes input name 16 readable, as a numbered name
    // in each language.
    setup.lastName[0] = 16;  // one input name past the controller's own list
    Controller c(setup);
    const struct {
        std::uint16_t command;
        const char* input1;
        const char* output3;
        const char* engine0;
        const char* extraInput;
    } cases[] = {
        {2201, "Emergency Stop", "Engine Running", "Conventional", "Input Function 16"},
        {2202, "Parada de Emergencia", "Motor en Marcha", "Convencional", "Función Entrada 16"},
        {2200, "Parada de Emergência", "Motor em Funcionamento", "Convencional", "Função Entrada 16"},
    };
    for (const auto& k : cases) {
        SCOPED_TRACE(k.command);
        // A single-register write is answered by an exact echo. Asserting this first keeps the
        // reads below from being judged in a language that never took effect.
        ASSERT_EQ(c.ask(writeSingleRequest(reg::Command, k.command)), writeSingleRequest(reg::Command, k.command));
        EXPECT_EQ(unpackText(read(c, reg::InputNames + 1, 15)), k.input1);
        EXPECT_EQ(unpackText(read(c, reg::OutputNames + 3, 15)), k.output3);
        EXPECT_EQ(unpackText(read(c, reg::EngineNames, 10)), k.engine0);
        EXPECT_EQ(unpackText(read(c, reg::InputNames + 16, 15)), k.extraInput);
    }
    // The heartbeat leaves the language alone.
    c.ask(writeSingleRequest(reg::Command, 2201));
    // English is commanded just after the loop leaves Portuguese in force, so English still being
    // served after command 20 shows that the language was kept.
    c.ask(writeSingleRequest(reg::Command, 20));
    EXPECT_EQ(unpackText(read(c, reg::InputNames + 1, 15)), "Emergency Stop");
}

// Hold[13..15] say how many names each list has; the lists, and the limits of the
// parameters that select a name, follow whatever they are set to.
TEST(ControllerContent, NameListsFollowTheirCountsInHold)
{
    // Each case gives an optional last index per list and the number of names that must then be
    // readable. nullopt keeps the model's own list: 15 inputs and 10 engine types.
    const struct {
        std::array<std::optional<std::uint16_t>, 3> last;
        std::size_t names[3];  // names that can be read: inputs, outputs, engine types
    } cases[] = {
        {{0, 30, 2}, {1, 31, 3}},
        {{std::nullopt, 3, std::nullopt}, {15, 4, 10}},
        {{40, 0, 60}, {41, 1, 39}},  // engine types own the starts 3201..3239 only
    };
    const struct {
        std::uint16_t first, regs;
        std::vector<int> selectingParams;
    } lists[] = {{reg::InputNames, 15, {36, 39, 42, 45, 48, 51}},
                 {reg::OutputNames, 15, {55, 56, 57, 58, 59, 60}},
                 {reg::EngineNames, 10, {29}}};
    for (const auto& k : cases) {
        ControllerSetup setup;
        setup.lastName = k.last;
        Controller c(setup);
        for (int i = 0; i < 3; ++i) {
            const std::size_t names = k.names[i];
            const auto& l = lists[i];
            EXPECT_EQ(c.map->hold(13 + i), k.last[i].value_or(static_cast<std::uint16_t>(names - 1))) << l.first;
            const auto lastName = read(c, static_cast<std::uint16_t>(l.first + names - 1), l.regs);
            ASSERT_EQ(lastName.size(), l.regs) << l.first << " name " << names - 1;
            EXPECT_FALSE(unpackText(lastName).empty());
            // Start 3240, right after the engine list, begins a block the suite reads, so the
            // past-the-end check runs only for lists under 39 names.
            if (names < 39) {
                EXPECT_EQ(exceptionCode(c.ask(readRequest(static_cast<std::uint16_t>(l.first + names), l.regs))), 2)
                    << l.first << " past " << names << " names";
            }
            for (int p : l.selectingParams) {
                // The limit at 2200 + p follows the readable count, not the hold value: it is 38
                // for engine types in the third case. The parameter at 5000 + p must not exceed
                // it.
                EXPECT_EQ(c.map->value(static_cast<std::uint16_t>(2200 + p)), names - 1) << "limit of parameter " << p;
                EXPECT_LE(c.map->value(static_cast<std::uint16_t>(5000 + p)), names - 1) << "parameter " << p;
            }
        }
    }
}

TEST(ControllerContent, LogsReadNewestFirstAsTheHeaderSays)
{
    Controller c;
    const struct {
        std::uint16_t header, records, size;
    } logs[] = {{reg::FaultHeader, reg::FaultRecords, 100}, {reg::EventHeader, reg::EventRecords, 200}};
    for (const auto& log : logs) {
        const auto header = read(c, log.header, 2);
        ASSERT_EQ(header.size(), 2u);
        // Header word 0 holds the write pointer in its high byte and the record count in its low
        // byte. The low byte of word 1 is the capacity.
        const int pointer = header[0] >> 8, count = header[0] & 0xFF;
        EXPECT_EQ(header[1] & 0xFF, log.size);
        ASSERT_GT(count, 2);
        // The walk the suite does: back from the write pointer, wrapping to count - 1.
        std::uint32_t previous = UINT32_MAX;
        int cursor = pointer;
        for (int n = 0; n < count; ++n) {
            // Step back before reading, since the pointer names the slot written next. Wrapping
            // goes to count - 1, not to the capacity: pointer 2 with count 5 reads slots 1, 0, 4,
            // 3, 2.
            cursor = cursor > 0 ? cursor - 1 : count - 1;
            const auto rec = read(c, static_cast<std::uint16_t>(log.records + cursor), 2);
            ASSERT_EQ(rec.size(), 2u);
            // Each record starts with a 32-bit time, high word first. Walking from newest to
            // oldest, it must fall strictly.
            const std::uint32_t t = (std::uint32_t(rec[0]) << 16) | rec[1];
            EXPECT_LT(t, previous) << "slot " << cursor;
            EXPECT_GT(t, 1'600'000'000u) << "a plausible clock reading";
            previous = t;
        }
        EXPECT_EQ(exceptionCode(c.ask(readRequest(static_cast<std::uint16_t>(log.records + log.size), 2))), 2);
    }
    // A fault's snapshot shows the genset at that instant: the high-temperature fault
    // (code 17) is hot.
    bool sawHot = false;
    for (int e = 0; e < 6; ++e) {
        const auto snap = read(c, static_cast<std::uint16_t>(reg::Snapshots + e), 20);
        ASSERT_EQ(snap.size(), 20u);
        sawHot |= snap[1] > 100;
    }
    EXPECT_TRUE(sawHot);
}

TEST(ControllerContent, CurvesAndHolidaysAreConsistent)
{
    Controller c;
    const auto curves = read(c, reg::Curves, 75);
    ASSERT_EQ(curves.size(), 75u);
    const auto curve = [&](int n) { return std::vector<std::uint16_t>(curves.begin() + 25 * n, curves.begin() + 25 * n + 25); };
    const auto t = curve(0), p = curve(1), l = curve(2);
    EXPECT_TRUE(std::is_sorted(t.rbegin(), t.rend())) << "temperature sensor resistance falls as it warms";
    EXPECT_TRUE(std::is_sorted(p.begin(), p.end()));
    EXPECT_TRUE(std::is_sorted(l.begin(), l.end()));
    EXPECT_LE(*std::max_element(curves.begin(), curves.end()), 9000) << "within the 900 ohm scale";

    const auto holidays = read(c, reg::Holidays, 17);
    ASSERT_EQ(holidays.size(), 17u);
    const auto dates = std::count_if(holidays.begin(), holidays.begin() + 15, [](std::uint16_t d) { return d != 0; });
    EXPECT_EQ(holidays[16], dates);
    for (int i = 0; i < dates; ++i) {
        EXPECT_NE(holidays[i], 0) << "dates fill from slot 0 without gaps";
        // Dates are month * 32 + day: d % 32 is the day, at least 1, and d / 32 is the month, 1 to
        // 12. The value 33 in slot 0 is month 1, day 1.
        EXPECT_TRUE(holidays[i] % 32 >= 1 && holidays[i] / 32 >= 1 && holidays[i] / 32 <= 12) << holidays[i];
    }
    EXPECT_EQ(holidays[0], 1 + 32 * 1);
}

TEST(ControllerContent, ScheduleDaysFollowTheDisplayVariant)
{
    Controller light, dark(ControllerSetup{&defaultModel(), 0, 42, true});
    // Light variants keep a list index (Monday to Friday = 1), dark ones a day bit set.
    EXPECT_EQ(light.map->value(5121), 1);
    EXPECT_EQ(dark.map->value(5121), 0x3E);
    EXPECT_LE(light.map->value(5125), 10);
    EXPECT_LE(dark.map->value(5129), 0x7F);
}

// The live block is driven directly on a map, without a Responder. initialise fills it, and update
// advances it by the elapsed amount given.
TEST(ControllerContent, LiveBlockMovesButStaysAtTheOperatingPoint)
{
    RegisterMap map;
    buildController(map, {});
    LiveBlock live(defaultModel());
    live.initialise(map);
    const auto before = map.values(reg::Live, reg::LiveCount);
    const std::uint32_t runBefore = (std::uint32_t(before[1]) << 16) | before[2];
    const std::uint32_t energyBefore = (std::uint32_t(before[73]) << 16) | before[74];
    live.update(map, 10.0);
    const auto after = map.values(reg::Live, reg::LiveCount);

    int moved = 0;
    for (int k : {11, 12, 13, 15, 16, 17, 19, 20, 21, 27, 43, 46, 56, 69}) {
        moved += after[k] != before[k];
        // Each watched element may drift by 2% of its old value plus 4, e.g. ±48 around 2200, yet
        // more than three of the fourteen must change.
        EXPECT_NEAR(after[k], before[k], before[k] / 50.0 + 4) << "element " << k;
    }
    EXPECT_GT(moved, 3) << "monitoring should look alive";
    EXPECT_EQ((std::uint32_t(after[1]) << 16) | after[2], runBefore + 10) << "the engine runs, its hours count";
    EXPECT_GT((std::uint32_t(after[73]) << 16) | after[74], energyBefore);

    // Generator on load: currents and powers belong to that side; the load fits the
    // nominal power (parameter 87, in fives of kVA, apparent power in tenths).
    EXPECT_TRUE(after[7] & (1u << 4));
    EXPECT_TRUE(after[7] & (1u << 8));
    // Load in percent is the sum of the phase powers in tenths * 2 / parameter 87, since (sum /
    // 10) / (p * 5) * 100 reduces to sum * 2 / p. Three phases at 300 with p = 30 give 1800 / 30 =
    // 60.
    const int load = (after[69] + after[70] + after[71]) * 2 / map.value(5087);
    EXPECT_GT(load, 30);
    EXPECT_LT(load, 100);
    EXPECT_NEAR(after[18], 600, 2) << "60 Hz";
}

TEST(ControllerContent, LiveBlockFollowsWhatTheModelMeasures)
{
    for (const ModelProfile& m : allModels()) {
        RegisterMap map;
        buildController(map, ControllerSetup{&m});
        auto live = map.values(reg::Live, reg::LiveCount);
        // Mains voltage reads nonzero exactly when the model has a mains side and the initial
        // status word marks mains available.
        EXPECT_EQ(live[11] != 0, m.mains && (live[7] & reg::status::MainsAvailable)) << m.name << " mains voltage";
        EXPECT_EQ(live[27] != 0, m.engine) << m.name << " engine speed";
        EXPECT_EQ(live[19] != 0, m.mains || m.generator) << m.name << " load current, where there is a breaker";

        // Whatever the status word claims, a side the model does not measure reads 0.
        map.setValue(reg::Live + reg::StatusElement, 0xFFFF);
        LiveBlock(m).update(map, 1.0);
        live = map.values(reg::Live, reg::LiveCount);
        EXPECT_EQ(live[11] != 0, m.mains) << m.name << " mains voltage";
        EXPECT_EQ(live[15] != 0, m.generator) << m.name << " generator voltage";
        EXPECT_EQ(live[27] != 0, m.engine) << m.name << " engine speed";
        // Compact metering: one voltage and one current, phase 1.
        for (int k : {16, 17, 20, 21, 47, 48, 70, 71})
            EXPECT_EQ(live[k] == 0, m.singlePhaseMetering || !m.generator) << m.name << " element " << k;
    }
}
