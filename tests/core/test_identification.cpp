/*
 * Checks how IdentifyModel turns a holding-register block into a TIdentity and a TFeatureSet.
 * Capability bits show or hide entries first, then the model's row sets name, hardware version and
 * telas and hides or shows its own entries. An unknown model or variant keeps the identity passed
 * in. The remaining tests cover the text identification line, the fallback device id and the
 * packed module identity, all read from the same block.
 */
#include "TestSupport.h"
#include "registers/Identification.h"

#include <gtest/gtest.h>

#include <array>

namespace {

// Only model, variant, unit and date are filled, so every capability word starts at zero. The date
// is 24/01/15, packed as in date(): year from bit 9, month in bits 5 to 8, day in bits 0 to 4.
std::array<quint16, hold::kSize> block(quint16 model, quint16 variant, quint16 unit = 42)
{
    std::array<quint16, hold::kSize> h{};
    h[hold::kModel] = model;
    h[hold::kVariant] = variant;
    h[hold::kUnit] = unit;
    h[hold::kDate] = quint16((24 << 9) | (1 << 5) | 15);
    return h;
}

quint16 date(int yy, int mm, int dd)
{
    return quint16((yy << 9) | (mm << 5) | dd);
}

} // namespace

TEST(Identification, ModelTableGivesNameVariantAndPages)
{
    struct Case {
        quint16 model, variant;
        const char *name;
        int hw;
        QStringList hidden, shown;
        int telas;
    };
    const Case cases[] = {
        {mcTesselA, 101, "TesselA", 2, {}, {"EntrAn4"}, 123},
        {mcTesselB, 302, "TesselB", 3, {"rede", "ponta", "periodica", "servico", "feriados"}, {}, 23},
        {mcTesselC, 200, "TesselC", 1, {"motor", "analogIn"}, {"treeAts"}, 12},
        {mcTesselD, 401, "TesselD", 2, {"TreeAn3"}, {"rede"}, 123},
        {mcTesselE, 840, "TesselE", 5, {"EntrAn4", "treeAts"}, {"rede", "gerador"}, 123},
        {mcCorvelF, 110, "CorvelF", 2,
         {"TreeSupervAC", "rede", "gerador", "ponta", "periodica", "servico", "feriados"}, {"motor"}, 3},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const auto h = block(c.model, c.variant);
        TFeatureSet f;
        const TIdentity id = IdentifyModel(h.data(), TIdentity{}, f);
        EXPECT_EQ(id.contrModel, QLatin1String(c.name));
        EXPECT_EQ(id.hwVersion, c.hw);
        EXPECT_EQ(id.telas, c.telas);
        for (const QString &e : c.hidden)
            EXPECT_FALSE(f.isVisible(e)) << e.toStdString();
        for (const QString &e : c.shown)
            EXPECT_TRUE(f.isVisible(e)) << e.toStdString();
    }
}

TEST(Identification, UnknownVariantOrModelKeepsWhatWasThere)
{
    TFeatureSet f;
    auto h = block(mcTesselA, 101);
    // f is reused across the calls below. After the third call it holds the defaults again, with
    // EntrAn4 hidden, although this first call showed it.
    const TIdentity first = IdentifyModel(h.data(), TIdentity{}, f);
    ASSERT_EQ(first.hwVersion, 2);

    // An unknown variant of a known model leaves the name and hardware version as passed in from
    // first.
    h[hold::kVariant] = 999; // not in the TesselA row
    const TIdentity second = IdentifyModel(h.data(), first, f);
    EXPECT_EQ(second.contrModel, QStringLiteral("TesselA"));
    EXPECT_EQ(second.hwVersion, 2);

    h[hold::kModel] = 12345; // no model step at all
    h[hold::kCaps3] = 1u << 3;
    // An unknown model skips the model step, yet capability word 3 bit 3 still sets blackModel.
    const TIdentity third = IdentifyModel(h.data(), second, f);
    EXPECT_EQ(third.contrModel, QStringLiteral("TesselA"));
    EXPECT_EQ(third.hwVersion, 2);
    EXPECT_TRUE(third.blackModel); // capability bits still apply
    EXPECT_TRUE(f.isVisible(QStringLiteral("rede")));   // defaults
    EXPECT_FALSE(f.isVisible(QStringLiteral("EntrAn4")));
}

TEST(Identification, CapabilityBitsShowEntriesAndModelRowsHideAfterThem)
{
    auto h = block(mcTesselA, 100);
    h[hold::kCaps1] = (1u << 5) | (1u << 6) | (1u << 10) | (1u << 12) | (1u << 1);
    h[hold::kCaps2] = (1u << 5) | (1u << 15);
    h[hold::kCaps3] = (1u << 3) | (1u << 5) | (1u << 15);
    TFeatureSet f;
    const TIdentity id = IdentifyModel(h.data(), TIdentity{}, f);
    EXPECT_TRUE(f.isVisible(QStringLiteral("tcCarga")));
    EXPECT_TRUE(f.isVisible(QStringLiteral("TreeEa2")));
    EXPECT_FALSE(f.isVisible(QStringLiteral("TreeEa3")));
    EXPECT_TRUE(f.isVisible(QStringLiteral("TreeEa6")));
    EXPECT_FALSE(f.isVisible(QStringLiteral("TreeSa2")));
    EXPECT_TRUE(f.isVisible(QStringLiteral("TreeSa3")));
    EXPECT_FALSE(f.isVisible(QStringLiteral("tcGerador")));
    EXPECT_TRUE(f.isVisible(QStringLiteral("TcRede")));
    EXPECT_TRUE(f.isVisible(QStringLiteral("porte")));
    EXPECT_TRUE(f.isEnabled(QStringLiteral("SNMP")));
    EXPECT_TRUE(f.mainsBreakerConfirm);
    EXPECT_FALSE(f.generatorBreakerConfirm);
    EXPECT_TRUE(f.breakerTypeSelectable);
    EXPECT_TRUE(id.blackModel);

    // The model step runs after the bits: CorvelF hides what no bit can show.
    h[hold::kModel] = mcCorvelF;
    // f is passed again as it stands, and the CorvelF row hides TreeSupervAC while tcCarga, set by
    // a bit, stays visible.
    IdentifyModel(h.data(), TIdentity{}, f);
    EXPECT_FALSE(f.isVisible(QStringLiteral("TreeSupervAC")));
    EXPECT_TRUE(f.isVisible(QStringLiteral("tcCarga"))); // bits the row does not touch stay
}

TEST(Identification, DarkVariantSelectsTheDarkPicture)
{
    // Without the dark bit, TesselC 200 gives -180; with capability word 3 bit 3 the same block
    // gives -480.
    auto h = block(mcTesselC, 200);
    TFeatureSet f;
    EXPECT_EQ(IdentifyModel(h.data(), TIdentity{}, f).brandOffset, -180);
    h[hold::kCaps3] = 1u << 3;
    EXPECT_EQ(IdentifyModel(h.data(), TIdentity{}, f).brandOffset, -480);
}

TEST(Identification, IdentificationLine)
{
    struct Case {
        quint16 variant, date, unit;
        const char *line;
    };
    // The line is name and variant, then the packed date as yymmdd, then the unit padded to five
    // digits. So date(5, 6, 7) with unit 7 gives TesselA102-050607-00007.
    const Case cases[] = {
        {100, date(24, 1, 15), 42, "TesselA100-240115-00042"},
        {100, date(99, 12, 31), 65535, "TesselA100-991231-65535"},
        {102, date(5, 6, 7), 7, "TesselA102-050607-00007"},
    };
    for (const Case &c : cases) {
        auto h = block(mcTesselA, c.variant, c.unit);
        h[hold::kDate] = c.date;
        EXPECT_EQ(IdentificationLine(QStringLiteral("TesselA"), h.data()), QLatin1String(c.line));
    }
}

// The id is the model code in upper-case hex padded to ten digits, then the hardware version
// passed in as two digits, then the unit as four. The variant does not appear, so CorvelF with
// unit 0xBEEF and version 2 ends in 02BEEF.
TEST(Identification, FallbackDeviceIdIsUpperCaseHex)
{
    auto h = block(mcCorvelF, 110, 0xBEEF);
    EXPECT_EQ(FallbackDeviceId(h.data(), 2), QStringLiteral("000000691002BEEF"));
    h = block(mcTesselA, 100, 42);
    EXPECT_EQ(FallbackDeviceId(h.data(), 1), QStringLiteral("000000680101002A"));
}

// The model fills the high 16 bits and the variant the low 16, the same packing identifiedAs
// compares with moduloConectado.
TEST(Identification, ModuleIdentityPacksModelAndVariant)
{
    const auto h = block(mcTesselA, 101);
    EXPECT_EQ(ModuleIdentity(h.data()), (quint32(26625) << 16) | 101u);
}
