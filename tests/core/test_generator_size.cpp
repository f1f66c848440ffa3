/*
 * Checks how ApplyGeneratorSizeRules treats a parameter array: parameter 90 is the size, and the
 * power (87), ratio (25) and current (26) values outside that size's bounds are replaced. Any size
 * other than 1 becomes 2, and the other parameters stay as they were. CapNominalPowerForSize
 * limits power for size 1 only.
 */
#include "registers/ParameterStore.h"

#include <gtest/gtest.h>

// The size-dependent parameters at the edges of each size's rule.
TEST(GeneratorSize, RulesHoldEachSizesValuesInLine)
{
    struct Case {
        int size, power, ratio, current;
        int size_, power_, ratio_, current_;
    };
    // Size 1 allows at most 40, 20 and 100 and resets values above that to 24, 12 and 70. Size 2
    // needs at least 9, 20 and 20 and resets values below that to 300, 200 and 200.
    const Case cases[] = {
        {1, 41, 21, 101, 1, 24, 12, 70},
        {1, 40, 20, 100, 1, 40, 20, 100},
        {2, 8, 19, 19, 2, 300, 200, 200},
        {2, 9, 20, 20, 2, 9, 20, 20},
        {0, 8, 30, 30, 2, 300, 30, 30},     // no size yet: the larger one
        {7, 50, 10, 500, 2, 50, 200, 500},  // anything but 1 is the larger one
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(testing::Message() << c.size << " " << c.power << " " << c.ratio << " " << c.current);
        TParamArray p{};
        p[90] = quint16(c.size);
        p[87] = quint16(c.power);
        p[25] = quint16(c.ratio);
        p[26] = quint16(c.current);
        TParamArray expected = p;
        expected[90] = quint16(c.size_);
        expected[87] = quint16(c.power_);
        expected[25] = quint16(c.ratio_);
        expected[26] = quint16(c.current_);
        ApplyGeneratorSizeRules(p);
        EXPECT_EQ(p, expected);
    }
}

TEST(GeneratorSize, OnlySmallGeneratorsCapNominalPower)
{
    TParamArray p{};
    p[87] = 55;
    p[90] = 2;
    CapNominalPowerForSize(p);
    EXPECT_EQ(p[87], 55);
    p[90] = 1;
    CapNominalPowerForSize(p);
    // For size 1 the power is clamped to 40, not reset to 24.
    EXPECT_EQ(p[87], 40);
}
