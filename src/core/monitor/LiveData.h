#pragma once

#include <QString>
#include <QtGlobal>

#include <array>

// The live block (register 14000 + k in element k of Registro) turned into
// what the monitoring screens show: labels with a decimal comma whatever
// the locale, gauge values and limits, lamp colours and the alarm ticker.

// An integer with `decimals` implied decimals (0, 1 or 2) written with a
// decimal comma: 2305 with one decimal is "230,5", 7 with two is "0,07".
QString FormatDecimalComma(qint64 value, int decimals);

namespace liveblock {
inline constexpr int kStatus = 7;
inline constexpr int kSelInstant = 32;
inline constexpr int kSelAverage = 34;
inline constexpr int kNominalPower = 87; // parameter: nominal power, for the load percent
inline constexpr int kBlockSize = 77;
} // namespace liveblock

// Status bits of element 7 (StatusLed).
namespace statusbit {
inline constexpr int kAuto = 0, kManual = 1, kInhibited = 2, kMainsBreaker = 3, kGenBreaker = 4,
                     kWarning = 5, kFault = 6, kEngineBlink = 7, kEngineRunning = 8, kGenBlink = 9,
                     kGenAvailable = 10, kMainsBlink = 11, kMainsAvailable = 12, kBus = 14;
}

// The values of one side (mains or generator) as the labels show them. An
// empty text is a place the model leaves empty.
struct TSideValues {
    std::array<QString, 3> phaseNeutral;  // R-N, S-N, T-N  /  U-N, V-N, W-N
    std::array<QString, 3> phasePhase;    // R-S, S-T, T-R  /  U-V, V-W, W-U
    QString frequency;
    std::array<QString, 3> current;
    std::array<QString, 3> active;
    std::array<QString, 3> reactive;
    std::array<QString, 3> apparent;
    std::array<QString, 3> powerFactor;
    int loadPercent = 0; // whole percent of the nominal power
};

// One reply of the live block, decoded.
struct TLiveData {
    quint32 runningSeconds = 0;
    QString lblHoras;   // "%.5d"
    QString lblMinutos; // "%.2d"
    quint64 alarmMatrix = 0;
    quint16 StatusLed = 0;
    quint32 totalFuel = 0;   // hundredths of a litre
    QString lblConsLitros;   // "%.6d"
    QString lblConsFrac;     // "%.2d"
    quint32 FKWh = 0;        // energy, hundredths
    QString KWH_H;           // "%.8d"
    QString KWH_L;           // "%.2d"
    TSideValues mains;
    TSideValues generator;
};

// `compactMetering` is the model that measures one phase (TesselD).
// `nominalPower` is parameter 87 as the store holds it now; 0 gives a load of 0.
TLiveData DecodeLiveData(const quint16 *Registro, bool compactMetering, quint16 nominalPower);

// A gauge and its label.
struct TGaugeValue {
    double value = 0;
    double max = 100;
    QString text;
};

// The engine gauges, redrawn from the last copy of the block.
struct TEngineValues {
    TGaugeValue rpm;   // arcRpm, 0..2200
    TGaugeValue temp;  // ArcTemp, 0..120
    TGaugeValue pres;  // ArcPres, 0..1200 (hundredths of a bar)
    TGaugeValue level; // arcLevel, 0..120
    TGaugeValue bat;   // arcBat, 0..160 or 0..320 (tenths of a volt)
    TGaugeValue cons;  // arcCons, 0..15000 (hundredths of l/h)
};

// `selCons` is the element shown as consumption: 32 instantaneous, 34 average.
TEngineValues DecodeEngineValues(const quint16 *Registro, int selCons);

// Lamp colours (ARGB).
namespace lamp {
inline constexpr quint32 kGreenOn = 0xFF32CD32, kGreenOff = 0xFF2F4F4F;
inline constexpr quint32 kModeOn = 0xFFFF0000, kModeOff = 0xFF4B342D;
inline constexpr quint32 kAmber = 0xFFFFD700, kRed = 0xFFFF0000, kBlinkOff = 0xFF2F4F4F;
} // namespace lamp

// The lamps, breaker pictures and manual keys for one status word. A
// blinking lamp shows its colour when blinkOn and its off colour otherwise.
struct TLampStates {
    quint32 ledAuto = lamp::kGreenOff;
    quint32 ledMan = lamp::kModeOff;
    quint32 ledIni = lamp::kModeOff;
    quint32 ledAmb = lamp::kBlinkOff;
    quint32 ledRed = lamp::kBlinkOff;
    quint32 ledMot = lamp::kGreenOff;
    quint32 ledGok = lamp::kGreenOff;
    quint32 LedRok = lamp::kGreenOff;
    quint32 ledBar = lamp::kGreenOff;
    bool crdClosed = false;
    bool cgrClosed = false;
    bool manualKeys = false;
    bool engineRunning = false;
};

TLampStates DecodeLamps(quint16 StatusLed, bool blinkOn);

// The closed picture of a breaker is its strip moved up by 36 pixels.
inline constexpr int kBreakerClosedOffset = -36;

// The ticker of active alarms: one alarm at a time, the next set bit of the
// 64-bit matrix on each turn. Bits 0..31 are warnings (orange), 32..63
// faults (red). The turns are timed by the screen.
class TAlarmTicker {
public:
    static constexpr quint32 kWarningColour = 0xFFFFA500;
    static constexpr quint32 kFaultColour = 0xFFFF0000;

    // What the screen does with its turn timer after a new matrix.
    enum class TStep {
        Unchanged, // the same matrix: nothing to do
        Keep,      // a changed matrix while the turns run: position and timer stay
        Start,     // alarms appeared: the first is shown, start the turns
        Clear,     // no alarm: stop the turns, empty the ticker
    };

    quint64 FCurrentAlarmMatrix = 0;
    int FLastBitIndex = -1; // -1: no alarm shown

    TStep Update(quint64 matrix, bool cycling);
    // The next set bit after FLastBitIndex, wrapping at 64; -1 when none.
    int ShowNext();

    // The alarm shown now, translated (empty for a bit without a text).
    QString Text() const;
    quint32 Colour() const { return AlarmColour(FLastBitIndex); }

    // The Portuguese text of a bit, or null for a bit without one.
    static const char *AlarmText(int bit);
    static quint32 AlarmColour(int bit) { return bit >= 32 ? kFaultColour : kWarningColour; }
    // Elements 3..6: bits 63..48, 47..32, 31..16, 15..0.
    static quint64 Matrix(const quint16 *Registro);
};
