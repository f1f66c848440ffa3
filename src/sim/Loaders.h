#pragma once

#include "Responder.h"

#include <cstdint>
#include <string>

namespace tessel::sim {

// The controller's two firmware loaders, as raw sessions on the line.
//  current: entered by 40010 := 29576; text commands "OTA_BEGIN:<size>\r\n",
//           "OK:READY", the image in 4096-byte blocks each answered "ACK",
//           then "OK:COMPLETED" (or "ERR:..." when the image is refused).
//  old:     entered by the announcement frame (write of 4 registers at 33001:
//           size and signature); asks for each 256-byte frame with "*?#" and
//           ends the dialogue with "*$#", answered "Fim".
// Either way the controller then restarts and answers Modbus again.
enum class LoaderKind { Current, Old };

struct LoaderOptions {
    LoaderKind kind = LoaderKind::Current;
    bool refuseSignature = false;  // whatever the image carries
    unsigned dropBlock = 0;        // 1-based block (frame) never acknowledged; 0: none
    unsigned unplugBlock = 0;      // 1-based block (frame) at whose arrival the cable is pulled; 0: none
    unsigned errorBlock = 0;       // current loader: 1-based block answered "ERR:CRC", then it gives up; 0: none
    bool silent = false;           // the loader never says a word
    std::string imagePath;         // the image received is written here when a session ends
    double quietSeconds = 3.0;     // a loader that hears nothing this long gives up
};

inline constexpr std::uint16_t kUpdateModeRegister = 40010;
inline constexpr std::uint16_t kUpdateModeKey = 29576;
inline constexpr std::uint16_t kOldLoaderAnnounce = 33001;
inline constexpr std::size_t kCurrentBlock = 4096;
inline constexpr std::size_t kOldFrame = 256;

// The signature the loader accepts: the model code and the loader generation
// of this controller, as the image's last four bytes carry them.
RawSessionFactory makeLoaderFactory(const LoaderOptions& options, const RegisterMap& map);

} // namespace tessel::sim
