#pragma once

#include <cstdint>

// Register numbers exactly as they travel on the wire (no 4xxxx offset).
namespace tessel::sim::reg {

inline constexpr std::uint16_t Hold = 10001;          // identification, element i at Hold + i
inline constexpr std::uint16_t HoldCount = 25;
inline constexpr std::uint16_t DeviceId = 3301;       // 10 registers, 20 characters
inline constexpr std::uint16_t Parameters = 5000;     // parameter k at Parameters + k, k = 1..140
inline constexpr std::uint16_t ParameterCount = 140;
inline constexpr std::uint16_t MinLimits = 1200;      // lower limit of parameter k at MinLimits + k
inline constexpr std::uint16_t MaxLimits = 2200;      // upper limit of parameter k at MaxLimits + k
inline constexpr std::uint16_t LimitCount = 105;      // parameters above 105 carry no limits
inline constexpr std::uint16_t Curves = 4000;         // three curves of 25 points
inline constexpr std::uint16_t CurvePoints = 25;
inline constexpr std::uint16_t InputNames = 3001;     // name i read as 15 registers at InputNames + i
inline constexpr std::uint16_t OutputNames = 3101;    // 15 registers each
inline constexpr std::uint16_t EngineNames = 3201;    // 10 registers each
inline constexpr std::uint16_t DisplayTop = 3400;     // 16 registers
inline constexpr std::uint16_t DisplayBottom = 3416;  // 16 registers
inline constexpr std::uint16_t Live = 14000;          // live block, element k at Live + k
inline constexpr std::uint16_t LiveCount = 77;
inline constexpr std::uint16_t Holidays = 14080;      // 15 dates, option word, count
inline constexpr std::uint16_t HolidayCount = 17;
inline constexpr std::uint16_t FaultRecords = 7000;   // slot s read as 2 registers at FaultRecords + s
inline constexpr std::uint16_t FaultHeader = 7102;
inline constexpr std::uint16_t EventRecords = 8000;
inline constexpr std::uint16_t EventHeader = 8202;
inline constexpr std::uint16_t Snapshots = 18000;     // snapshot e read as 20 registers at Snapshots + e
inline constexpr std::uint16_t SnapshotLength = 20;
inline constexpr std::uint16_t OptionStates = 37000;  // 20 on/off options
inline constexpr std::uint16_t OptionCount = 20;
inline constexpr std::uint16_t NetAddresses = 32100;  // address, mask, gateway, name server, mode
inline constexpr std::uint16_t SnmpIdent = 3240;      // 30 registers of text
inline constexpr std::uint16_t SnmpServer = 32109;    // server address (2), agent port, trap port, enable
inline constexpr std::uint16_t SnmpReadCommunity = 3270;
inline constexpr std::uint16_t SnmpWriteCommunity = 3285;

// Write-only command and transfer registers.
inline constexpr std::uint16_t Command = 19108;
inline constexpr std::uint16_t OptionCommand = 20000;
inline constexpr std::uint16_t UpdateMode = 40010;
inline constexpr std::uint16_t DisplayUnlock = 12901;
inline constexpr std::uint16_t DisplayWrite = 16000;  // 32 registers: top line, then bottom line
inline constexpr std::uint16_t Clock = 12039;         // 3 registers
inline constexpr std::uint16_t WifiCredentials = 29000; // 40 registers
inline constexpr std::uint16_t RunningHoursSet = 37541;
inline constexpr std::uint16_t StartCounterSet = 37542;
inline constexpr std::uint16_t PasswordNew = 37543;
inline constexpr std::uint16_t PasswordOn = 37544;
inline constexpr std::uint16_t PasswordOff = 37545;

// Values of the write-only registers that carry commands.
inline constexpr std::uint16_t CmdHeartbeat = 20;
inline constexpr std::uint16_t CmdLanguageFirst = 2200;
inline constexpr std::uint16_t CmdLanguageLast = 2202;
inline constexpr std::uint16_t CmdKeyFirst = 1;        // front-panel keys 1..10
inline constexpr std::uint16_t KeyAuto = 1, KeyManual = 2, KeyInhibited = 3, KeyReset = 4, KeyEngineStart = 5,
                               KeyEngineStop = 6, KeyGenBreakerOn = 7, KeyGenBreakerOff = 8, KeyMainsBreakerOn = 9,
                               KeyMainsBreakerOff = 10;
inline constexpr std::uint16_t CmdKeyLast = 10;
inline constexpr std::uint16_t CmdMaintenanceDone = 1104;
inline constexpr std::uint16_t CmdRestart = 55449;
inline constexpr std::uint16_t UpdateModeEnter = 29576;
inline constexpr std::uint16_t DisplayUnlockValue = 112;
// "Restore the default screen" is 96690, which only fits 16 bits as 96690 - 65536.
inline constexpr std::uint16_t OptRestoreDisplay = static_cast<std::uint16_t>(96690 - 65536);

// Status word of the live block (element 7).
namespace status {
inline constexpr std::uint16_t Auto = 1u << 0, Manual = 1u << 1, Inhibited = 1u << 2, MainsBreaker = 1u << 3,
                               GenBreaker = 1u << 4, Warning = 1u << 5, Fault = 1u << 6, EngineRunning = 1u << 8,
                               GenAvailable = 1u << 10, MainsAvailable = 1u << 12, Bus = 1u << 14;
inline constexpr std::uint16_t Modes = Auto | Manual | Inhibited;
} // namespace status

// The alarm matrix, elements 3..6 of the live block: bits 63..32 are faults (elements
// 3 and 4), bits 31..0 warnings (elements 5 and 6).
inline constexpr int AlarmFirstElement = 3;
inline constexpr int WarningFirstElement = 5;
inline constexpr int StatusElement = 7;
inline constexpr std::uint16_t WarnMaintenanceDue = 1u << 1;  // bit 1, in element 6

} // namespace tessel::sim::reg
