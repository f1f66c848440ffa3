#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <vector>

namespace tessel::sim {

// Modbus exception codes the controller answers with.
enum class Status : std::uint8_t {
    Ok = 0,
    IllegalFunction = 1,
    IllegalAddress = 2,
    IllegalValue = 3,
};

enum class Access : std::uint8_t { None = 0, Read = 1, Write = 2, ReadWrite = 3 };

// Records that the controller addresses by their start rather than by register:
// entry i is read as up to `length` registers at firstStart + i. Starts in
// [firstStart, firstStart + routedStarts) belong to the list even beyond its
// last entry, so such reads are refused instead of falling through to flat space.
struct BlockList {
    std::uint16_t firstStart = 0;
    std::uint16_t routedStarts = 0;
    std::uint16_t length = 0;
    std::vector<std::vector<std::uint16_t>> entries;
    // Texts: the entries in English and in Spanish, answered after the language
    // command names that language; `entries` hold the Portuguese ones. Empty
    // for records that read the same in every language.
    std::array<std::vector<std::vector<std::uint16_t>>, 2> translated{};
};

// The controller's display language, set by 19108 := 2200 + language.
enum class TextLanguage : std::uint8_t { Portuguese = 0, English = 1, Spanish = 2 };

// The controller's holding registers: a flat space with per-register access, the
// record lists above, and the side effects of the command registers.
class RegisterMap {
public:
    using CommandHook = std::function<void(std::uint16_t reg, std::uint16_t value)>;

    void define(std::uint16_t first, std::span<const std::uint16_t> values, Access access);
    void define(std::uint16_t first, std::size_t count, Access access, std::uint16_t fill = 0);
    void addBlockList(BlockList list);
    const BlockList* blockListAt(std::uint16_t start) const;

    // Direct access for presets and inspection: no access rules, no side effects.
    std::uint16_t value(std::uint16_t reg) const { return values_[reg]; }
    void setValue(std::uint16_t reg, std::uint16_t v) { values_[reg] = v; }
    Access access(std::uint16_t reg) const { return access_[reg]; }
    void setAccess(std::uint16_t reg, Access a) { access_[reg] = a; }
    std::uint16_t hold(int element) const;
    void setHold(int element, std::uint16_t v);
    std::vector<std::uint16_t> values(std::uint16_t first, std::size_t count) const;

    // What a Modbus request may do.
    Status read(std::uint16_t start, std::uint16_t count, std::vector<std::uint16_t>& out) const;
    Status write(std::uint16_t start, std::span<const std::uint16_t> values);

    std::optional<std::uint16_t> lastCommand() const { return lastCommand_; }
    TextLanguage language() const { return language_; }
    std::optional<std::uint16_t> pendingPasswordCheck() const { return pendingPassword_; }
    // The display lines that "restore the default screen" brings back.
    void setFactoryDisplay(std::vector<std::uint16_t> words) { factoryDisplay_ = std::move(words); }
    // Called after every accepted write to a command register, once it has taken
    // effect. (Raw transfers take the line over through the responder instead.)
    void setCommandHook(CommandHook hook) { commandHook_ = std::move(hook); }

private:
    bool valueAccepted(std::uint16_t reg, std::uint16_t v) const;
    void applyEffect(std::uint16_t reg, std::uint16_t v);
    void pressKey(std::uint16_t key);
    void clearWarning(std::uint16_t bit);

    std::array<std::uint16_t, 65536> values_{};
    std::array<Access, 65536> access_{};
    std::vector<BlockList> blocks_;
    std::optional<std::uint16_t> lastCommand_;
    TextLanguage language_ = TextLanguage::Portuguese;
    std::optional<std::uint16_t> pendingPassword_;
    std::vector<std::uint16_t> factoryDisplay_;
    CommandHook commandHook_;
};

} // namespace tessel::sim
