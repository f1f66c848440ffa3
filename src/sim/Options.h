#pragma once

#include "Content.h"
#include "Faults.h"
#include "Loaders.h"
#include "Logo.h"
#include "RegisterMap.h"

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace tessel::sim {

struct SimOptions {
    ControllerSetup setup;
    std::vector<std::pair<std::uint16_t, std::uint16_t>> presets;  // --set REG=V
    std::vector<std::pair<int, std::uint16_t>> holds;              // --hold I=V, applied last
    FaultOptions faults;
    LoaderOptions loader;        // the firmware loader behind 40010 := 29576 (or the old announcement)
    LogoOptions logo;            // the logo upload behind 27001 := 169 (dark display only)
    unsigned wireBaud = 0;       // 0: unpaced
    std::string link;            // symlink to the line, if any
    std::string recordPath;
    bool verbose = false;
    bool dieWithParent = false;
    bool help = false;
    bool version = false;
};

// Parses the command line (without the program name). On failure returns false
// with a one-line reason in `error`.
bool parseOptions(const std::vector<std::string>& args, SimOptions& out, std::string& error);

// The register map the options describe: the model's content, then --set, then --hold.
void buildFromOptions(RegisterMap& map, const SimOptions& options);

// The raw traffic a controller of these options takes over its line: its
// firmware loader, then (dark display only) the logo upload.
RawSessionFactory makeRawSessions(const SimOptions& options, const RegisterMap& map);

std::string usageText();

} // namespace tessel::sim
