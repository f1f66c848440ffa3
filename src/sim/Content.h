#pragma once

#include "Models.h"
#include "RegisterMap.h"

#include <array>
#include <cstdint>
#include <optional>

namespace tessel::sim {

// Identification elements 13, 14 and 15 count the name lists.
inline constexpr int kFirstNameCountElement = 13;

struct ControllerSetup {
    const ModelProfile* model = &defaultModel();
    std::uint16_t variant = 0;        // 0: the model's first variant
    std::uint16_t unit = 42;
    bool dark = false;                // dark display variant (changes the day encoding too)
    std::uint16_t passwordCheck = 0;  // 0: parameters not protected
    // Hold[13..15], the index of the last input-function, output-function and
    // engine-type name; the lists are cut or extended to match. Unset: the
    // controller's own lists.
    std::array<std::optional<std::uint16_t>, 3> lastName{};
};

// Fills the map with a consistent, realistic controller: identification, parameters
// inside their limits, curves, name lists, logs, texts, network settings.
void buildController(RegisterMap& map, const ControllerSetup& setup);

// The live measurements (14000..14076): a genset at its usual operating point with a
// little noise on every analog value, and counters that advance with time.
class LiveBlock {
public:
    explicit LiveBlock(const ModelProfile& model);
    // Status, alarms and counters of the operating point; the status word is left
    // alone afterwards so that mode keys and presets stick.
    void initialise(RegisterMap& map);
    // Rewrites the analog values and advances the counters to `uptimeSeconds`.
    void update(RegisterMap& map, double uptimeSeconds);

private:
    int jitter(int amplitude);

    const ModelProfile& model_;
    std::uint32_t rng_ = 0x2545F491u;
    double lastUptime_ = 0;
    double energyCarry_ = 0;
    double fuelCarry_ = 0;
    double runCarry_ = 0;
};

} // namespace tessel::sim
