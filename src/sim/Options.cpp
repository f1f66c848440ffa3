/*
 * Turns the command line into SimOptions, and those options into a register map and a raw-session
 * factory. parseOptions walks the arguments once. Each argument is looked up first among the
 * flags, then among the valued options, whose setters either write into the options or return a
 * reason; the first failure stops parsing. buildFromOptions starts from the model's content, then
 * applies the --set presets, then the --hold elements. makeRawSessions tries the loader factory
 * before the logo one.
 */
#include "Options.h"

#include "Crc.h"
#include "Registers.h"

#include <charconv>
#include <cstdint>
#include <type_traits>
#include <functional>
#include <map>

namespace tessel::sim {

namespace {

// Decimal, or hexadecimal with 0x; never octal.
bool parseNumber(std::string_view text, std::uint64_t max, std::uint64_t& out)
{
    // A bare "0x" is too short to count as a prefix, so it is parsed as decimal and fails at the
    // 'x'. Because base 10 is used otherwise, "010" reads as 10, never 8.
    int base = 10;
    if (text.size() > 2 && text[0] == '0' && (text[1] == 'x' || text[1] == 'X')) {
        text.remove_prefix(2);
        base = 16;
    }
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), out, base);
    // Several things reject the text: an empty string, a sign (from_chars takes none for
    // unsigned), overflow of 64 bits, and trailing characters such as "12abc". A value above max
    // is also rejected, so "0x1F" with max 16 fails even though it parses to 31.
    return !text.empty() && ec == std::errc{} && end == text.data() + text.size() && out <= max;
}

bool parsePair(std::string_view text, char separator, std::uint64_t maxKey, std::uint64_t maxValue, std::uint64_t& key,
               std::uint64_t& value)
{
    // The text is split at the first separator only. "19108=20" gives key 19108 and value 20,
    // while "5=6=7" fails because "6=7" is not a number.
    const auto at = text.find(separator);
    return at != std::string_view::npos && parseNumber(text.substr(0, at), maxKey, key)
        && parseNumber(text.substr(at + 1), maxValue, value);
}

} // namespace

bool parseOptions(const std::vector<std::string>& args, SimOptions& o, std::string& error)
{
    // Options that take a value, each turning it into a setting or a reason why not.
    using Setter = std::function<std::string(const std::string&)>;
    // Builds a setter bound to the target by reference, with an inclusive range check and a cast
    // to the target's own type. For example, --variant 0 is refused because its minimum is 1.
    const auto number = [](auto& target, std::uint64_t min, std::uint64_t max) {
        return [&target, min, max](const std::string& v) -> std::string {
            std::uint64_t n = 0;
            if (!parseNumber(v, max, n) || n < min)
                return "expects a number from " + std::to_string(min) + " to " + std::to_string(max);
            target = static_cast<std::remove_reference_t<decltype(target)>>(n);
            return {};
        };
    };
    // These two counts are parsed into locals, and the loop copies them into the faults only after
    // their setter has succeeded.
    std::uint64_t silentAfter = 0;
    std::uint64_t unplugAfter = 0;
    const std::map<std::string, Setter> valued = {
        {"--model", [&](const std::string& v) -> std::string {
             // The model pointer is overwritten even when the lookup fails, and the error then
             // lists every known name, as in "expects a known model (TesselA, TesselB, ...)".
             o.setup.model = findModel(v);
             if (o.setup.model)
                 return {};
             std::string known;
             for (const ModelProfile& m : allModels())
                 known += (known.empty() ? "" : ", ") + std::string(m.name);
             return "expects a known model (" + known + ")";
         }},
        {"--variant", number(o.setup.variant, 1, 65535)},
        {"--unit", number(o.setup.unit, 0, 65535)},
        {"--password", [&](const std::string& v) -> std::string {
             // Only the check word derived from the text is stored; the five digits themselves are
             // not kept.
             const auto check = passwordCheckWord(v);
             if (!check)
                 return "expects exactly five digits";
             o.setup.passwordCheck = *check;
             return {};
         }},
        {"--hold", [&](const std::string& v) -> std::string {
             std::uint64_t i = 0, value = 0;
             // The upper bound on the index comes from reg::HoldCount. The pairs are stored in
             // command-line order and applied in that order later.
             if (!parsePair(v, '=', reg::HoldCount - 1, 65535, i, value))
                 return "expects I=V with I from 0 to 24";
             o.holds.emplace_back(static_cast<int>(i), static_cast<std::uint16_t>(value));
             return {};
         }},
        {"--set", [&](const std::string& v) -> std::string {
             std::uint64_t r = 0, value = 0;
             if (!parsePair(v, '=', 65535, 65535, r, value))
                 return "expects REG=V";
             // Any 16-bit register and value is accepted. Repeated pairs for one register are
             // applied in order, so the last one wins.
             o.presets.emplace_back(static_cast<std::uint16_t>(r), static_cast<std::uint16_t>(value));
             return {};
         }},
        {"--reject", [&](const std::string& v) -> std::string {
             // The code defaults to 2 when there is no colon. "40010:4" rejects 40010 with code 4,
             // "40010" uses code 2, and a code of 0 is refused.
             std::uint64_t start = 0, code = 2;
             const bool ok = v.find(':') == std::string::npos ? parseNumber(v, 65535, start)
                                                               : parsePair(v, ':', 65535, 255, start, code);
             if (!ok || code == 0)
                 return "expects START or START:CODE";
             o.faults.rejects.push_back({static_cast<std::uint16_t>(start), static_cast<std::uint8_t>(code)});
             return {};
         }},
        {"--silent-after", number(silentAfter, 0, UINT64_MAX)},
        {"--unplug-after", number(unplugAfter, 0, UINT64_MAX)},
        {"--bad-crc-every", number(o.faults.badCrcEvery, 1, 1000000)},
        {"--wrong-address-every", number(o.faults.wrongAddressEvery, 1, 1000000)},
        {"--truncate-every", number(o.faults.truncateEvery, 1, 1000000)},
        {"--trailing-every", number(o.faults.trailingEvery, 1, 1000000)},
        {"--delay-ms", number(o.faults.delayMs, 0, 600000)},
        {"--wire-baud", number(o.wireBaud, 50, 4000000)},
        {"--link", [&](const std::string& v) -> std::string {
             // The path is stored before the check, but an empty path still fails the parse.
             o.link = v;
             return v.empty() ? "expects a path" : "";
         }},
        {"--loader", [&](const std::string& v) -> std::string {
             if (v == "current")
                 o.loader.kind = LoaderKind::Current;
             else if (v == "old")
                 o.loader.kind = LoaderKind::Old;
             else
                 return "expects old or current";
             return {};
         }},
        {"--loader-drop", number(o.loader.dropBlock, 1, 1000000)},
        {"--loader-error", number(o.loader.errorBlock, 1, 1000000)},
        {"--loader-unplug", number(o.loader.unplugBlock, 1, 1000000)},
        {"--loader-quiet-ms", [&](const std::string& v) -> std::string {
             // Milliseconds become seconds, so 3000 gives 3.0. Values under 100 ms are refused.
             std::uint64_t ms = 0;
             if (!parseNumber(v, 600000, ms) || ms < 100)
                 return "expects a number from 100 to 600000";
             o.loader.quietSeconds = double(ms) / 1000.0;
             return {};
         }},
        {"--loader-image", [&](const std::string& v) -> std::string {
             o.loader.imagePath = v;
             return v.empty() ? "expects a path" : "";
         }},
        {"--logo-image", [&](const std::string& v) -> std::string {
             o.logo.imagePath = v;
             return v.empty() ? "expects a path" : "";
         }},
        {"--record", [&](const std::string& v) -> std::string {
             o.recordPath = v;
             return v.empty() ? "expects a path" : "";
         }},
    };
    // Flags take no value, so repeating one only sets it again. They are looked up before the
    // valued options.
    const std::map<std::string, bool*> flags = {
        {"--dark", &o.setup.dark},
        {"--verbose", &o.verbose},
        {"--die-with-parent", &o.dieWithParent},
        {"--help", &o.help},
        {"--version", &o.version},
        {"--loader-refuse", &o.loader.refuseSignature},
        {"--loader-silent", &o.loader.silent},
    };

    // A valued option always takes the next argument, even one that looks like an option. For
    // example, "--unit --dark" fails with "--unit expects a number from 0 to 65535, got '--dark'".
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string& a = args[i];
        if (const auto f = flags.find(a); f != flags.end()) {
            *f->second = true;
            continue;
        }
        const auto v = valued.find(a);
        if (v == valued.end()) {
            error = "unknown option '" + a + "'";
            return false;
        }
        // A valued option given as the last argument has nothing to take, so it is an error rather
        // than a default.
        if (i + 1 >= args.size()) {
            error = a + " expects a value";
            return false;
        }
        if (const std::string why = v->second(args[++i]); !why.empty()) {
            error = a + " " + why + ", got '" + args[i] + "'";
            return false;
        }
        // The copy happens after each successful occurrence, so the last --silent-after or
        // --unplug-after given wins.
        if (a == "--silent-after")
            o.faults.silentAfter = silentAfter;
        if (a == "--unplug-after")
            o.faults.unplugAfter = unplugAfter;
    }
    // This is done after the loop, so the logo upload uses the loader's quiet time wherever
    // --loader-quiet-ms appeared.
    o.logo.quietSeconds = o.loader.quietSeconds;
    // A controller with the old loader has no device identifier block: the
    // suite tells the two loaders apart by it and by the loader generation.
    if (o.loader.kind == LoaderKind::Old)
        o.faults.rejects.push_back({reg::DeviceId, 2});
    // These reject entries are appended after any --reject given on the command line.
    return true;
}

void buildFromOptions(RegisterMap& map, const SimOptions& o)
{
    // The name lists and the selections of their names follow Hold[13..15].
    ControllerSetup setup = o.setup;
    // Hold elements in the name-count range shape the name lists before the content is built. They
    // are set once more with the other holds at the end.
    for (const auto& [i, v] : o.holds)
        if (i >= kFirstNameCountElement && i < kFirstNameCountElement + int(setup.lastName.size()))
            setup.lastName[i - kFirstNameCountElement] = v;
    buildController(map, setup);
    // This runs after the content is built and before --hold, so "--hold 24=V" can still override
    // it.
    if (o.loader.kind == LoaderKind::Old)
        map.setHold(24, 0);  // no loader generation: the old loader
    for (const auto& [r, v] : o.presets) {
        // A register that was not Read is widened to ReadWrite, and that includes one that did not
        // exist before. A read-only register takes the value but keeps its access.
        map.setValue(r, v);
        // A preset register is readable; one that did not exist becomes writable too.
        if (map.access(r) != Access::Read)
            map.setAccess(r, Access::ReadWrite);
    }
    // Applied last, so the holds win over the model's content, the presets and the old loader's
    // Hold[24].
    for (const auto& [i, v] : o.holds)
        map.setHold(i, v);
}

RawSessionFactory makeRawSessions(const SimOptions& options, const RegisterMap& map)
{
    // Each factory is built once. For every request the loader is asked first, and the logo
    // factory only when the loader returns no session.
    return [loader = makeLoaderFactory(options.loader, map), logo = makeLogoFactory(options.logo, map)](const Request& r) {
        std::unique_ptr<RawSession> session = loader(r);
        return session ? std::move(session) : logo(r);
    };
}

std::string usageText()
{
    // The text printed for --help; the option names here are the keys of the two tables in
    // parseOptions.
    return "Usage: tessel-sim [options]\n"
           "Simulated generator-set controller answering Modbus RTU (server address 1) on a pseudo-terminal.\n"
           "The first line on stdout is the path to open. For tests, demonstrations and training.\n"
           "\n"
           "Controller:\n"
           "  --model NAME            TesselA (default), TesselB, TesselC, TesselD, TesselE, CorvelF\n"
           "  --variant N             hardware variant (Hold[1]); default: the model's first\n"
           "  --unit N                unit number (Hold[2]), default 42\n"
           "  --dark                  dark display variant (bit 3 of Hold[19])\n"
           "  --password NNNNN        protect the parameters with this five-digit password\n"
           "  --set REG=V             preset register REG (repeatable)\n"
           "  --hold I=V              set identification element I, 0..24 (repeatable, applied last);\n"
           "                          13..15 also cut or extend the name lists to V + 1 names\n"
           "  --link PATH             symlink PATH to the line (replaced if it is a symlink)\n"
           "  --record FILE           append one JSON line per request to this controller, answered or not,\n"
           "                          with the time it came in milliseconds since 1970 (\"ms\")\n"
           "  --verbose               log requests to stderr\n"
           "  --die-with-parent       exit when the parent process dies\n"
           "  --help                  this help\n"
           "  --version               print the program version\n"
           "\n"
           "Firmware loader:\n"
           "  Entered by 40010 := 29576, or by the old loader's announcement at 33001.\n"
           "  --loader old|current    current (default): text commands, 4096-byte blocks, any baud rate;\n"
           "                          old: announcement frame and \"*?#\" packet dialogue (no generation in\n"
           "                          Hold[24], no device identifier block)\n"
           "  --loader-image FILE     write the image received to FILE when a transfer ends\n"
           "  --loader-refuse         refuse the image's signature\n"
           "  --loader-drop N         never acknowledge block (old: frame) N, 1-based\n"
           "  --loader-error N        current loader: answer block N with ERR:CRC\n"
           "  --loader-unplug N       pull the cable when block (old: frame) N arrives\n"
           "  --loader-silent         the loader never answers\n"
           "  --loader-quiet-ms N     a loader (or logo upload) without progress for N ms (default 3000)\n"
           "                          gives up; the controller then answers Modbus again\n"
           "Logo (dark display only; entered by 27001 := 169, then 46852 bytes of palette and indices):\n"
           "  --logo-image FILE       write a complete logo received to FILE as an indexed PNG\n"
           "  --die-with-parent       exit when the parent process dies\n"
           "\n"
           "Faults:\n"
           "  --silent-after N        answer the first N requests, then nothing (SIGUSR1 toggles silence)\n"
           "  --unplug-after N        answer the first N requests, then pull the cable: the line and its\n"
           "                          link disappear and the simulator exits\n"
           "  --reject START[:CODE]   answer requests at START with exception CODE (default 2; repeatable)\n"
           "  --bad-crc-every N       corrupt the CRC of every Nth reply\n"
           "  --wrong-address-every N send every Nth reply from server address 2\n"
           "  --truncate-every N      cut the last 3 bytes of every Nth reply\n"
           "  --trailing-every N      follow every Nth reply by 2 garbage bytes\n"
           "  --delay-ms N            delay every reply by N ms\n"
           "  --wire-baud N           pace traffic as a line of N baud (10 bits a byte)\n";
}

} // namespace tessel::sim
