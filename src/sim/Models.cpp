#include "Models.h"

#include <algorithm>
#include <cctype>

namespace tessel::sim {

namespace {

using namespace caps;

// auxInputs(6) covers inputs 2..6, i.e. bits 6..10; auxOutputs(6) bits 11..15.
constexpr ModelProfile kModels[] = {
    // Full genset controller with mains supervision and transfer.
    {"TesselA", 26625, 100, "TSA", MainsBreakerConfirm | GenBreakerConfirm | CtRatioPage | auxInputs(6) | auxOutputs(6),
     BreakerTypeSelectable, GeneratorSizePage, true, true, true, false},
    // Prime-power genset: no mains side, fewer inputs and outputs.
    {"TesselB", 26627, 300, "TSB", GenBreakerConfirm | CtRatioPage | auxInputs(4) | auxOutputs(4), 0, GeneratorSizePage,
     false, true, true, false},
    // Transfer switch: both breakers and both current-transformer sets, no engine.
    {"TesselC", 26628, 200, "TSC", MainsBreakerConfirm | GenBreakerConfirm | CtRatioPage | auxInputs(6) | auxOutputs(6),
     GenCtPage | MainsCtPage | BreakerTypeSelectable, 0, true, true, false, false},
    // Compact unit with single-phase metering.
    {"TesselD", 26629, 400, "TSD", GenBreakerConfirm | CtRatioPage | auxInputs(4) | auxOutputs(3), 0, GeneratorSizePage,
     true, true, true, true},
    // Networked genset controller.
    {"TesselE", 26631, 830, "TSE", MainsBreakerConfirm | GenBreakerConfirm | CtRatioPage | auxInputs(6) | auxOutputs(6),
     GenCtPage | MainsCtPage | BreakerTypeSelectable, Snmp | GeneratorSizePage, true, true, true, false},
    // Engine controller: no electrical side at all.
    {"CorvelF", 26896, 100, "CVF", auxInputs(6) | auxOutputs(6), 0, 0, false, false, true, false},
};

} // namespace

std::span<const ModelProfile> allModels()
{
    return kModels;
}

const ModelProfile* findModel(std::string_view name)
{
    const auto same = [&](std::string_view other) {
        return other.size() == name.size()
            && std::equal(other.begin(), other.end(), name.begin(), [](char a, char b) {
                   return std::tolower(static_cast<unsigned char>(a)) == std::tolower(static_cast<unsigned char>(b));
               });
    };
    const auto it = std::find_if(std::begin(kModels), std::end(kModels), [&](const ModelProfile& m) { return same(m.name); });
    return it == std::end(kModels) ? nullptr : &*it;
}

const ModelProfile& defaultModel()
{
    return kModels[0];
}

} // namespace tessel::sim
