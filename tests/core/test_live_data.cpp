// The live block decoded for the monitoring screens: number formats, the
// side the load values belong to, sensor limits, lamps and the alarm ticker.
#include "TestSupport.h"
#include "i18n/Translation.h"
#include "monitor/LiveData.h"

#include <gtest/gtest.h>

#include <QLocale>

#include <array>

namespace {

using TBlock = std::array<quint16, 251>;

// Builds a block with the status word at element 7 and a distinct value per phase, so each decoded
// field can be traced to its element. Mains voltages are at 11–13 and 43–45 and generator voltages
// at 15–17 and 46–48, with frequencies at 14 and 18. The shared current is at 19–21, active power
// at 56–58, reactive at 59–61, power factor at 62–64 and apparent at 69–71.
TBlock LoadedBlock(quint16 status)
{
    TBlock r{};
    // Bits 3 and 4 of the status choose which side shows the load values.
    r[7] = status;
    for (int p = 0; p < 3; ++p) {
        r[11 + p] = quint16(3800 + p);
        r[43 + p] = quint16(2190 + p);
        r[15 + p] = quint16(3810 + p);
        r[46 + p] = quint16(2200 + p);
        r[19 + p] = quint16(1500 + p);
        r[56 + p] = quint16(300 + p);
        r[59 + p] = quint16(120 + p);
        r[62 + p] = quint16(92 + p);
        r[69 + p] = quint16(330 + p);
    }
    r[14] = 600;
    r[18] = 601;
    return r;
}

} // namespace

// FormatDecimalComma places a comma decimals digits from the right, padding with zeros, whatever
// the default locale. For example 7 with 2 decimals gives 0,07, -5 with 1 gives -0,5, and 0
// decimals prints the plain integer.
TEST(LiveData, DecimalCommaWhateverTheLocale)
{
    struct Case {
        qint64 value;
        int decimals;
        const char *text;
    };
    const Case cases[] = {
        {2305, 1, "230,5"}, {7, 2, "0,07"}, {0, 1, "0,0"}, {0, 2, "0,00"}, {65535, 2, "655,35"},
        {10, 2, "0,10"},    {119, 0, "119"}, {-5, 1, "-0,5"}, {100, 1, "10,0"},
    };
    // The default locale is saved and set back after the loop so later tests start with the locale
    // they had.
    const QLocale before;
    for (const QLocale &locale : {QLocale(QLocale::English), QLocale(QLocale::German), QLocale::c()}) {
        QLocale::setDefault(locale);
        for (const Case &c : cases)
            EXPECT_EQ(FormatDecimalComma(c.value, c.decimals), QString::fromUtf8(c.text))
                << c.value << '/' << c.decimals << " in " << locale.name().toStdString();
    }
    QLocale::setDefault(before);
}

// Each counter spans two elements, high word first, so the value is high x 65536 + low. Running
// time 3725 s is 1 h 2 min, and 65536 s is 18 h 12 min. Energy 65536 becomes FKWh 6553, split into
// 00000065 and 53. Fuel 65536 + 4469 = 70005 hundredths splits into 000700 and 05.
TEST(LiveData, CountersAreHighWordFirst)
{
    struct Case {
        int element;
        quint16 high, low;
        const char *a, *b; // the two labels of the counter
    };
    // Running time 3725 s; energy registers 1 and 0; total fuel 70000 + 5 hundredths.
    const Case cases[] = {
        {1, 0, 3725, "00001", "02"},
        {1, 1, 0, "00018", "12"},    // 65536 s: 18 h 12 min
        {73, 1, 0, "00000065", "53"}, // FKWh 6553
        {35, 1, 4469, "000700", "05"},
    };
    for (const Case &c : cases) {
        TBlock r{};
        r[size_t(c.element)] = c.high;
        r[size_t(c.element + 1)] = c.low;
        const TLiveData d = DecodeLiveData(r.data(), false, 100);
        SCOPED_TRACE(c.element);
        if (c.element == 1) {
            EXPECT_EQ(d.lblHoras, QString::fromUtf8(c.a));
            EXPECT_EQ(d.lblMinutos, QString::fromUtf8(c.b));
        } else if (c.element == 73) {
            EXPECT_EQ(d.FKWh, 6553u);
            EXPECT_EQ(d.KWH_H, QString::fromUtf8(c.a));
            EXPECT_EQ(d.KWH_L, QString::fromUtf8(c.b));
        } else {
            EXPECT_EQ(d.lblConsLitros, QString::fromUtf8(c.a));
            EXPECT_EQ(d.lblConsFrac, QString::fromUtf8(c.b));
        }
    }
}

// Bit 3 marks the mains side loaded and bit 4 the generator side. Currents, powers, power factor
// and load percent appear only on a loaded side and read as formatted zeros otherwise. With both
// bits set, both sides show the same figures.
TEST(LiveData, LoadValuesGoToTheSideWhoseBreakerIsClosed)
{
    struct Case {
        quint16 status;
        bool mains, generator;
    };
    const Case cases[] = {{0, false, false}, {1u << 3, true, false}, {1u << 4, false, true}, {(1u << 3) | (1u << 4), true, true}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.status);
        const TBlock r = LoadedBlock(c.status);
        const TLiveData d = DecodeLiveData(r.data(), false, 200);
        // Pairs each side with whether it should be loaded, so one set of checks covers both
        // sides.
        for (const auto &[side, loaded] : {std::pair{&d.mains, c.mains}, std::pair{&d.generator, c.generator}}) {
            EXPECT_EQ(side->current[0], loaded ? QStringLiteral("150,0") : QStringLiteral("0,0"));
            EXPECT_EQ(side->current[2], loaded ? QStringLiteral("150,2") : QStringLiteral("0,0"));
            EXPECT_EQ(side->active[1], loaded ? QStringLiteral("30,1") : QStringLiteral("0,0"));
            EXPECT_EQ(side->reactive[2], loaded ? QStringLiteral("12,2") : QStringLiteral("0,0"));
            EXPECT_EQ(side->apparent[0], loaded ? QStringLiteral("33,0") : QStringLiteral("0,0"));
            EXPECT_EQ(side->powerFactor[1], loaded ? QStringLiteral("0,93") : QStringLiteral("0,00"));
            // (330 + 331 + 332) x 2 / 200
            EXPECT_EQ(side->loadPercent, loaded ? 9 : 0);
        }
        // Voltages and frequencies do not depend on the breakers.
        EXPECT_EQ(d.mains.phasePhase[0], QStringLiteral("380,0"));
        EXPECT_EQ(d.mains.phaseNeutral[2], QStringLiteral("219,2"));
        EXPECT_EQ(d.mains.frequency, QStringLiteral("60,0"));
        EXPECT_EQ(d.generator.phasePhase[2], QStringLiteral("381,2"));
        EXPECT_EQ(d.generator.phaseNeutral[0], QStringLiteral("220,0"));
        EXPECT_EQ(d.generator.frequency, QStringLiteral("60,1"));
    }
}

// With the compact flag each per-phase array keeps only its third entry, filled from the first
// phase's element, so 3810 at element 15 shows as 381,0. Load percent takes three times the first
// apparent power: 330 x 3 x 2 / 200 = 9 after integer division.
TEST(LiveData, CompactMeteringShowsItsOnePhaseInTheThirdPlace)
{
    const TBlock r = LoadedBlock(1u << 4);
    const TLiveData d = DecodeLiveData(r.data(), true, 200);
    EXPECT_EQ(d.generator.phasePhase, (std::array<QString, 3>{QString(), QString(), QStringLiteral("381,0")}));
    EXPECT_EQ(d.generator.current, (std::array<QString, 3>{QString(), QString(), QStringLiteral("150,0")}));
    EXPECT_EQ(d.mains.current, (std::array<QString, 3>{QString(), QString(), QStringLiteral("0,0")}));
    // The mains too: a single-phase controller measures R-S only.
    EXPECT_EQ(d.mains.phasePhase, (std::array<QString, 3>{QString(), QString(), QStringLiteral("380,0")}));
    EXPECT_EQ(d.generator.loadPercent, 330 * 3 * 2 / 200);
}

// Load percent is the sum of the three apparent powers, or three times the first when compact,
// kept to 16 bits. That sum is doubled and divided by the nominal power with integer division,
// giving 0 when the nominal is 0. For example 1500 x 2 / 300 = 10, and compact 30000 x 3 wraps to
// 24464, so 48928 / 1000 = 48.
TEST(LiveData, LoadPercentEdges)
{
    struct Case {
        quint16 s1, s2, s3, nominal;
        bool compact;
        int percent;
    };
    const Case cases[] = {
        {500, 500, 500, 300, false, 10},
        {500, 500, 500, 0, false, 0},          // no nominal power: no figure
        {40000, 30000, 0, 1000, false, 8},     // the sum wraps at 16 bits: 4464 x 2 / 1000
        {30000, 0, 0, 1000, true, 48},         // 90000 wraps to 24464
        {1, 1, 1, 65535, false, 0},
    };
    for (const Case &c : cases) {
        TBlock r{};
        // Only the generator bit is set, so the apparent powers reach generator.loadPercent.
        r[7] = 1u << 4;
        r[69] = c.s1;
        r[70] = c.s2;
        r[71] = c.s3;
        EXPECT_EQ(DecodeLiveData(r.data(), c.compact, c.nominal).generator.loadPercent, c.percent)
            << c.s1 << ' ' << c.s2 << ' ' << c.s3 << " / " << c.nominal;
    }
}

// Temperature (28) and level (30) are whole units on a 120 scale, and pressure (29) is hundredths
// on 1200; at or above the maximum they show *** with value 0. Battery (33) shows tenths on a 160
// scale that becomes 320 above 160, and readings below 60 show 0,0 with value 0. RPM (27) 1800 is
// shown as is against 2200.
TEST(LiveData, EngineGaugesAndTheirLimits)
{
    struct Case {
        int element;
        quint16 raw;
        double value, max;
        const char *text;
    };
    const Case cases[] = {
        {28, 119, 119, 120, "119"},  {28, 120, 0, 120, "***"},     {28, 65535, 0, 120, "***"},
        {29, 1199, 1199, 1200, "11,99"}, {29, 1200, 0, 1200, "***"}, {29, 7, 7, 1200, "0,07"},
        {30, 68, 68, 120, "68"},     {30, 120, 0, 120, "***"},
        {33, 245, 245, 320, "24,5"}, {33, 130, 130, 160, "13,0"},   {33, 160, 160, 160, "16,0"},
        {33, 161, 161, 320, "16,1"}, {33, 55, 0, 160, "0,0"},      {33, 60, 60, 160, "6,0"},
        {27, 1800, 1800, 2200, "1800"},
    };
    for (const Case &c : cases) {
        TBlock r{};
        r[size_t(c.element)] = c.raw;
        const TEngineValues e = DecodeEngineValues(r.data(), 32);
        // Picks the gauge for the element; any element not listed, here only 33, falls through to
        // the battery.
        const TGaugeValue &g = c.element == 27 ? e.rpm : c.element == 28 ? e.temp : c.element == 29 ? e.pres
                             : c.element == 30 ? e.level : e.bat;
        SCOPED_TRACE(testing::Message() << "element " << c.element << " = " << c.raw);
        EXPECT_EQ(g.value, c.value);
        EXPECT_EQ(g.max, c.max);
        EXPECT_EQ(g.text, QString::fromUtf8(c.text));
    }
}

// The second argument picks the element consumption is read from, 32 or 34, shown in hundredths.
// Choosing 34 also gives the 15000 scale, and a choice such as 99 reads element 32.
TEST(LiveData, ConsumptionFollowsTheChoice)
{
    TBlock r{};
    r[32] = 2150;
    r[34] = 1980;
    EXPECT_EQ(DecodeEngineValues(r.data(), 32).cons.text, QStringLiteral("21,50"));
    EXPECT_EQ(DecodeEngineValues(r.data(), 34).cons.text, QStringLiteral("19,80"));
    EXPECT_EQ(DecodeEngineValues(r.data(), 34).cons.max, 15000);
    // Anything else is the instantaneous figure, never a stray element.
    EXPECT_EQ(DecodeEngineValues(r.data(), 99).cons.value, 2150);
}

// Bits 0 and 1 light the automatic and manual lamps. Bits 5 and 6 show amber and red only in the
// blink-on phase, and kBlinkOff otherwise. For the pairs 7/8, 9/10 and 11/12 the higher bit is
// steady green and the lower bit blinks, overriding the steady bit, so the lamp is green only in
// the on phase. Bit 14 is steady.
TEST(LiveData, LampsFollowTheStatusBits)
{
    using namespace lamp;
    struct Case {
        quint16 status;
        bool blinkOn;
        // The pointer to member picks which lamp each case checks, so one loop covers all lamps.
        quint32 TLampStates::*lampField;
        quint32 colour;
    };
    const Case cases[] = {
        {1u << 0, false, &TLampStates::ledAuto, kGreenOn},
        {0, false, &TLampStates::ledAuto, kGreenOff},
        {1u << 1, false, &TLampStates::ledMan, kModeOn},
        {0, false, &TLampStates::ledMan, kModeOff},
        {1u << 2, true, &TLampStates::ledIni, kModeOn},
        {1u << 5, true, &TLampStates::ledAmb, kAmber},
        {1u << 5, false, &TLampStates::ledAmb, kBlinkOff},
        {1u << 6, true, &TLampStates::ledRed, kRed},
        {1u << 6, false, &TLampStates::ledRed, kBlinkOff},
        {1u << 8, false, &TLampStates::ledMot, kGreenOn},
        {(1u << 7) | (1u << 8), false, &TLampStates::ledMot, kGreenOff}, // blinking overrides steady
        {(1u << 7) | (1u << 8), true, &TLampStates::ledMot, kGreenOn},
        {1u << 10, false, &TLampStates::ledGok, kGreenOn},
        {(1u << 9) | (1u << 10), false, &TLampStates::ledGok, kGreenOff},
        {1u << 12, false, &TLampStates::LedRok, kGreenOn},
        {1u << 11, true, &TLampStates::LedRok, kGreenOn},
        {(1u << 11) | (1u << 12), false, &TLampStates::LedRok, kGreenOff},
        {1u << 14, false, &TLampStates::ledBar, kGreenOn},
        {0, true, &TLampStates::ledBar, kGreenOff},
    };
    for (const Case &c : cases) {
        const TLampStates l = DecodeLamps(c.status, c.blinkOn);
        EXPECT_EQ(l.*c.lampField, c.colour) << std::hex << c.status << " blink " << c.blinkOn;
    }
    // Bit 1 also sets manualKeys and bit 3 sets crdClosed, while cgrClosed stays false.
    const TLampStates l = DecodeLamps((1u << 1) | (1u << 3), false);
    EXPECT_TRUE(l.manualKeys);
    EXPECT_TRUE(l.crdClosed);
    EXPECT_FALSE(l.cgrClosed);
    EXPECT_FALSE(DecodeLamps(1u << 0, false).manualKeys);
}

// Matrix joins elements 3 to 6 into one 64-bit mask, element 3 highest. Element 3 bit 15 becomes
// bit 63, element 4 bit 8 becomes 40, element 5 bit 0 becomes 16, and element 6 bit 2 stays 2.
TEST(AlarmTicker, MatrixElementsAreHighestBitsFirst)
{
    TBlock r{};
    r[3] = 0x8000; // bit 63
    r[4] = 0x0100; // bit 40
    r[5] = 0x0001; // bit 16
    r[6] = 0x0004; // bit 2
    EXPECT_EQ(TAlarmTicker::Matrix(r.data()), (1ull << 63) | (1ull << 40) | (1ull << 16) | (1ull << 2));
}

// The first non-empty mask returns Start and shows the lowest set bit. ShowNext then steps up to
// the next set bit, wrapping around. Repeating the mask returns Unchanged and keeps the position,
// while an empty mask returns Clear at once and ShowNext then returns -1.
TEST(AlarmTicker, AlternatesAndEmptiesAtOnce)
{
    // Texts are looked up in the current language, so the expected strings hold only for
    // Portuguese.
    SetCurrentLanguage(lgPortuguese);
    TAlarmTicker t;
    const quint64 both = (1ull << 2) | (1ull << 40);
    EXPECT_EQ(t.Update(both, false), TAlarmTicker::TStep::Start);
    EXPECT_EQ(t.FLastBitIndex, 2);
    EXPECT_EQ(t.Text(), QStringLiteral("Erro no Pick-up"));
    EXPECT_EQ(t.Colour(), 0xFFFFA500u);
    const struct {
        int bit;
        const char *text;
        quint32 colour;
    } turns[] = {{40, "Sobrecarga", 0xFFFF0000u}, {2, "Erro no Pick-up", 0xFFFFA500u}, {40, "Sobrecarga", 0xFFFF0000u}};
    for (const auto &turn : turns) {
        EXPECT_EQ(t.ShowNext(), turn.bit);
        EXPECT_EQ(t.Text(), QString::fromUtf8(turn.text));
        EXPECT_EQ(t.Colour(), turn.colour);
    }
    // The same matrix again changes nothing.
    EXPECT_EQ(t.Update(both, true), TAlarmTicker::TStep::Unchanged);
    EXPECT_EQ(t.FLastBitIndex, 40);
    // Both clear: empty at once.
    EXPECT_EQ(t.Update(0, true), TAlarmTicker::TStep::Clear);
    EXPECT_EQ(t.FLastBitIndex, -1);
    EXPECT_EQ(t.Text(), QString());
    EXPECT_EQ(t.ShowNext(), -1);
}

// A changed mask while alarms are showing returns Keep and leaves the current bit, so the next
// ShowNext continues upward from it. When the shown bit disappears, the search still starts from
// its index, wraps past 63, and with one bit left keeps returning that bit.
TEST(AlarmTicker, AChangeWhileCyclingKeepsThePosition)
{
    TAlarmTicker t;
    t.Update((1ull << 5) | (1ull << 50), false);
    ASSERT_EQ(t.FLastBitIndex, 5);
    EXPECT_EQ(t.Update((1ull << 5) | (1ull << 50) | (1ull << 10), true), TAlarmTicker::TStep::Keep);
    EXPECT_EQ(t.FLastBitIndex, 5);
    EXPECT_EQ(t.ShowNext(), 10);
    EXPECT_EQ(t.ShowNext(), 50);
    // The bit shown went away: the search goes on from its place, wrapping at 64.
    t.Update(1ull << 5, true);
    EXPECT_EQ(t.ShowNext(), 5);
    EXPECT_EQ(t.ShowNext(), 5);
}

// Start shows the lowest bit, 20, which has no text; stepping goes to 63 and wraps back to 20.
// Portuguese is set again at the end so later tests keep their expected texts.
TEST(AlarmTicker, WrapsAtSixtyFourAndBitsWithoutTextShowNothing)
{
    SetCurrentLanguage(lgEnglish);
    TAlarmTicker t;
    t.Update((1ull << 63) | (1ull << 20), false);
    EXPECT_EQ(t.FLastBitIndex, 20);
    EXPECT_EQ(t.Text(), QString()); // bits 20..31 carry no text
    EXPECT_EQ(t.ShowNext(), 63);
    EXPECT_EQ(t.Colour(), 0xFFFF0000u);
    EXPECT_EQ(t.ShowNext(), 20);
    t.Update(1ull << 40, false);
    EXPECT_EQ(t.Text(), QStringLiteral("Overload")); // translated on display
    SetCurrentLanguage(lgPortuguese);
}

// The checked bits 0, 19, 32, 35, 48 and 52 have text, while 20, 31, 53 and 63 return nullptr, as
// do the out-of-range 64 and -1.
TEST(AlarmTicker, EveryBitHasItsText)
{
    struct Case {
        int bit;
        const char *text;
    };
    const Case cases[] = {
        {0, "CGR não Abre"}, {19, "Falha no Sincronismo"}, {20, nullptr}, {31, nullptr}, {32, "CGR não Fecha"},
        {35, "Erro no Sensor de Pressão"}, {48, "Erro no Pick-up"}, {52, "Falha no Sincronismo"},
        {53, nullptr}, {63, nullptr}, {64, nullptr}, {-1, nullptr},
    };
    for (const Case &c : cases) {
        // A missing text is compared as a pointer. Otherwise EXPECT_STREQ compares contents, since
        // EXPECT_EQ on two const char* compares addresses.
        const char *text = TAlarmTicker::AlarmText(c.bit);
        if (!c.text)
            EXPECT_EQ(text, nullptr) << c.bit;
        else
            EXPECT_STREQ(text, c.text) << c.bit;
    }
}
