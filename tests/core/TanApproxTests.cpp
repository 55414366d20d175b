#include "core/TanApprox.h"

#include <gtest/gtest.h>

#include <cmath>

TEST (TanApprox, StaysWithinItsStatedErrorOverTheFiltersRange)
{
    // Dense over the whole range, across the switch at pi/4, up to the highest prewarped cutoff
    // (0.45 pi) and a little beyond.
    double worst = 0.0;
    for (double x = 1.0e-6; x <= 1.45; x += 1.0e-6)
        worst = std::max (worst, std::abs (crv::tanApprox (x) / std::tan (x) - 1.0));
    EXPECT_LT (worst, 1.0e-15);

    EXPECT_EQ (crv::tanApprox (0.0), 0.0);
    for (double x : { 1.0e-300, 1.0e-9 })
        EXPECT_EQ (crv::tanApprox (x), x);
}

TEST (TanApprox, APairOfLanesGivesEachLanesScalarResultToTheLastBit)
{
    // Lanes on either side of the switch at pi/4 in the same pair take their own branches.
    for (double x = 0.0; x <= 1.45; x += 1.0e-4)
    {
        const double lanes[] = { x, 1.45 - x };
        double results[2];
        crv::tanApprox (crv::DoublePair::load (lanes)).store (results);
        ASSERT_EQ (results[0], crv::tanApprox (lanes[0])) << lanes[0];
        ASSERT_EQ (results[1], crv::tanApprox (lanes[1])) << lanes[1];
    }
}
