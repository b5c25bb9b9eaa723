/*
 * Tests that roundNearest rounds halves away from zero after snapping values that lie within
 * floating-point noise of a half. By the cases, 2.49999996, which is 4e-8 below the half, rounds
 * to 3, while 0.49999994, which is 6e-8 below it, rounds to 0.
 */
#include "platform/system/Rounding.h"

#include <gtest/gtest.h>

TEST(RoundNearest, RoundsHalvesAwayFromZeroAfterSnappingNoise)
{
    struct Case {
        double x;
        double expected;
    };
    const Case cases[] = {
        {2.5, 3},
        {-2.5, -3},
        {2.4999999, 2},
        {2.49999996, 3}, // snapped to 2.5 first
        {-2.49999996, -3},
        {0, 0},
        {-0.4, 0},
        {0.5, 1},
        {-0.5, -1},
        {1.005 * 100, 101},
        {-1.005 * 100, -101},
        {2.675 * 100, 268},
        {123456789.5, 123456790},
        {7, 7},
        {-7, -7},
        {0.49999994, 0},
    };
    for (const auto& c : cases) EXPECT_EQ(kt7::roundNearest(c.x), c.expected) << c.x;
}

TEST(RoundNearest, GivesCentsOfAmountsAndPercentages)
{
    // 1.005 x 100 is slightly below 100.5 in binary floating point; the cent still rounds up.
    EXPECT_DOUBLE_EQ(kt7::roundNearest(1.005 * 100) / 100, 1.01);
    // 7% of 19.50 = 1.365 -> 1.37
    EXPECT_DOUBLE_EQ(kt7::roundNearest(19.50 * 7) / 100, 1.37);
    // Negative amounts round symmetrically, giving -1.37.
    EXPECT_DOUBLE_EQ(kt7::roundNearest(-19.50 * 7) / 100, -1.37);
}
