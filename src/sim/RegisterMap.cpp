/*
 * Models the controller's holding registers for Modbus requests. read() first routes a start to a
 * record list and otherwise checks each register's access in the flat 65536-word space. write()
 * checks access and then values for the whole block before storing anything. Each stored word then
 * passes through applyEffect(), which turns command writes into changes elsewhere in the same
 * space (status bits, option states, display lines, the password) and then calls the command hook.
 * define() and the direct setters skip all of these rules.
 */
#include "RegisterMap.h"

#include "Registers.h"

namespace tessel::sim {

namespace {

bool readable(Access a) { return a == Access::Read || a == Access::ReadWrite; }
bool writable(Access a) { return a == Access::Write || a == Access::ReadWrite; }

// Immediate on/off options: command code when switched off (+1 when on) and the
// option-state element it drives.
struct OptionCode {
    std::uint16_t offCode;
    std::uint16_t element;
};
// An option command equal to offCode stores 0 and offCode + 1 stores 1; for example 22801 sets
// element 8, register 37008, to 1.
constexpr OptionCode kOptionCodes[] = {
    {22800, 8},  // mains phase-sequence check
    {21800, 9},  // generator phase-sequence check
    {28810, 17}, // operation without current transformers
};

// The keys that run the genset by hand act only in Manual mode, as on the panel: a
// key needs some status bits, then sets and clears others. The breakers are
// interlocked: closing one opens the other.
struct KeyEffect {
    std::uint16_t key, needs, sets, clears;
};
using namespace reg::status;
// Every entry whose key matches and whose needed bits are all set applies; with GenAvailable
// clear, the generator breaker key changes nothing.
constexpr KeyEffect kManualKeys[] = {
    {reg::KeyEngineStart, 0, EngineRunning | GenAvailable, 0},
    {reg::KeyEngineStop, 0, 0, EngineRunning | GenAvailable | GenBreaker},
    {reg::KeyGenBreakerOn, GenAvailable, GenBreaker, MainsBreaker},
    {reg::KeyGenBreakerOff, 0, 0, GenBreaker},
    {reg::KeyMainsBreakerOn, MainsAvailable, MainsBreaker, GenBreaker},
    {reg::KeyMainsBreakerOff, 0, 0, MainsBreaker},
};

} // namespace

void RegisterMap::define(std::uint16_t first, std::span<const std::uint16_t> values, Access access)
{
    // Values that would run past register 65535 are dropped silently.
    for (std::size_t i = 0; i < values.size() && first + i < values_.size(); ++i) {
        values_[first + i] = values[i];
        access_[first + i] = access;
    }
}

void RegisterMap::define(std::uint16_t first, std::size_t count, Access access, std::uint16_t fill)
{
    const std::vector<std::uint16_t> values(count, fill);
    define(first, values, access);
}

void RegisterMap::addBlockList(BlockList list)
{
    blocks_.push_back(std::move(list));
}

const BlockList* RegisterMap::blockListAt(std::uint16_t start) const
{
    // Linear scan: if routed ranges overlap, the list added first wins.
    for (const BlockList& b : blocks_)
        if (start >= b.firstStart && start < b.firstStart + b.routedStarts)
            return &b;
    return nullptr;
}

std::uint16_t RegisterMap::hold(int element) const
{
    return values_[reg::Hold + element];
}

void RegisterMap::setHold(int element, std::uint16_t v)
{
    values_[reg::Hold + element] = v;
}

std::vector<std::uint16_t> RegisterMap::values(std::uint16_t first, std::size_t count) const
{
    std::vector<std::uint16_t> out;
    for (std::size_t i = 0; i < count && first + i < values_.size(); ++i)
        out.push_back(values_[first + i]);
    return out;
}

Status RegisterMap::read(std::uint16_t start, std::uint16_t count, std::vector<std::uint16_t>& out) const
{
    out.clear();
    if (const BlockList* list = blockListAt(start)) {
        const std::size_t entry = start - list->firstStart;
        // A start inside the routed range but past the last entry, or a count longer than a
        // record, is refused instead of being read from flat space.
        if (entry >= list->entries.size() || count > list->length)
            return Status::IllegalAddress;
        const std::size_t language = static_cast<std::size_t>(language_);
        // English (1) reads translated[0], for example; without a translated entry at this index
        // the Portuguese one is answered.
        const bool translated = language > 0 && entry < list->translated[language - 1].size();
        const auto& words = translated ? list->translated[language - 1][entry] : list->entries[entry];
        out.assign(words.begin(), words.begin() + count);
        return Status::Ok;
    }
    // The sum is an int, so a range ending past 65535 is refused instead of wrapping; a count of 0
    // reads nothing and succeeds.
    if (start + count > 65536)
        return Status::IllegalAddress;
    for (std::size_t r = start; r < std::size_t(start) + count; ++r)
        if (!readable(access_[r]))
            return Status::IllegalAddress;
    out = values(start, count);
    return Status::Ok;
}

Status RegisterMap::write(std::uint16_t start, std::span<const std::uint16_t> values)
{
    if (start + values.size() > 65536)
        return Status::IllegalAddress;
    // All or nothing: a refused register leaves the whole block untouched.
    for (std::size_t i = 0; i < values.size(); ++i)
        if (!writable(access_[start + i]))
            return Status::IllegalAddress;
    for (std::size_t i = 0; i < values.size(); ++i)
        if (!valueAccepted(static_cast<std::uint16_t>(start + i), values[i]))
            return Status::IllegalValue;
    // Each word is stored before its effect runs, in address order, so later effects see the
    // earlier registers of the block already written.
    for (std::size_t i = 0; i < values.size(); ++i) {
        const auto r = static_cast<std::uint16_t>(start + i);
        values_[r] = values[i];
        applyEffect(r, values[i]);
    }
    return Status::Ok;
}

void RegisterMap::pressKey(std::uint16_t key)
{
    std::uint16_t& status = values_[reg::Live + reg::StatusElement];
    // Only keys 1..10 arrive here; a mode key clears all three mode bits before setting its own,
    // so exactly one mode stays lit.
    if (key <= reg::KeyInhibited) {
        // Mode keys move the mode lamps (bits 0 Auto, 1 Manual, 2 Inhibited).
        status = static_cast<std::uint16_t>((status & ~Modes) | (1u << (key - reg::KeyAuto)));
    } else if (key == reg::KeyReset) {
        // Faults are acknowledged; warnings stay while their cause does.
        status = static_cast<std::uint16_t>(status & ~Fault);
        // Both fault elements of the alarm matrix are zeroed; warning elements 5 and 6 keep their
        // bits.
        values_[reg::Live + reg::AlarmFirstElement] = 0;
        values_[reg::Live + reg::AlarmFirstElement + 1] = 0;
    } else if (status & Manual) {
        // Outside Manual mode the run keys do nothing; in Manual, key 7 with GenAvailable set
        // closes the generator breaker and opens the mains one.
        for (const KeyEffect& k : kManualKeys)
            if (k.key == key && (status & k.needs) == k.needs)
                status = static_cast<std::uint16_t>((status | k.sets) & ~k.clears);
        // The bus is live while either breaker is closed.
        status = static_cast<std::uint16_t>(status & (MainsBreaker | GenBreaker) ? status | Bus : status & ~Bus);
    }
}

void RegisterMap::clearWarning(std::uint16_t bit)
{
    // Warning bits 15..0 are in the last element of the alarm matrix.
    std::uint16_t& low = values_[reg::Live + reg::WarningFirstElement + 1];
    low = static_cast<std::uint16_t>(low & ~bit);
    // The Warning status bit clears only once both warning elements are zero.
    if (low == 0 && values_[reg::Live + reg::WarningFirstElement] == 0)
        values_[reg::Live + reg::StatusElement] &= static_cast<std::uint16_t>(~Warning);
}

bool RegisterMap::valueAccepted(std::uint16_t r, std::uint16_t v) const
{
    // Registers without a case accept any value; for example 2203 on the command register is
    // refused with IllegalValue.
    switch (r) {
    case reg::Command:
        return v == reg::CmdHeartbeat || (v >= reg::CmdKeyFirst && v <= reg::CmdKeyLast)
            || (v >= reg::CmdLanguageFirst && v <= reg::CmdLanguageLast) || v == reg::CmdMaintenanceDone
            || v == reg::CmdRestart;
    case reg::OptionCommand:
        return v != 0;
    case reg::UpdateMode:
        return v == reg::UpdateModeEnter;
    case reg::DisplayUnlock:
        return v == reg::DisplayUnlockValue;
    case reg::PasswordOn:
        return v == 1;
    case reg::PasswordOff:
        return v == 0;
    default:
        return true;
    }
}

void RegisterMap::applyEffect(std::uint16_t r, std::uint16_t v)
{
    // Decides whether the hook fires: display writes and registers with no effect here set it
    // false.
    bool command = true;
    if (r == reg::Command) {
        // Every accepted command is remembered, heartbeat and restart included, though they change
        // nothing else here; a language command stores v - 2200, so 2201 selects English.
        lastCommand_ = v;
        if (v >= reg::CmdKeyFirst && v <= reg::CmdKeyLast)
            pressKey(v);
        else if (v == reg::CmdMaintenanceDone)
            clearWarning(reg::WarnMaintenanceDue);
        else if (v >= reg::CmdLanguageFirst && v <= reg::CmdLanguageLast)
            language_ = static_cast<TextLanguage>(v - reg::CmdLanguageFirst);
    } else if (r == reg::OptionCommand) {
        for (const OptionCode& o : kOptionCodes)
            if (v == o.offCode || v == o.offCode + 1)
                values_[reg::OptionStates + o.element] = static_cast<std::uint16_t>(v - o.offCode);
        // Rewrites the display registers from DisplayTop with the factory words and marks them
        // read-only.
        if (v == reg::OptRestoreDisplay)
            define(reg::DisplayTop, factoryDisplay_, Access::Read);
    } else if (r >= reg::DisplayWrite && r < reg::DisplayWrite + 32) {
        // Registers 16000..16031 map onto 3400..3431, so the second 16 land on the bottom line at
        // 3416.
        values_[reg::DisplayTop + (r - reg::DisplayWrite)] = v;
        command = false;
    } else if (r == reg::RunningHoursSet) {
        // Hours become seconds over live elements 1 (high) and 2 (low): 100 hours is 360000 =
        // 0x57E40, stored as 5 and 0x7E40; 65535 hours still fits 32 bits.
        const std::uint32_t seconds = std::uint32_t(v) * 3600u;
        values_[reg::Live + 1] = static_cast<std::uint16_t>(seconds >> 16);
        values_[reg::Live + 2] = static_cast<std::uint16_t>(seconds & 0xFFFF);
    } else if (r == reg::PasswordNew) {
        pendingPassword_ = v;
    } else if (r == reg::PasswordOn) {
        // Without an earlier new-password write, hold element 12 stays as it is; the pending value
        // is kept after use.
        if (pendingPassword_)
            setHold(12, *pendingPassword_);
    } else if (r == reg::PasswordOff) {
        setHold(12, 0);
        pendingPassword_.reset();
    } else if (r != reg::UpdateMode && r != reg::StartCounterSet && r != reg::DisplayUnlock) {
        command = false;
    }
    if (command && commandHook_)
        commandHook_(r, v);
}

} // namespace tessel::sim
