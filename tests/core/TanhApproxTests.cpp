#include "core/TanhApprox.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <vector>

TEST (TanhApprox, StaysWithinItsStatedErrorEverywhere)
{
    // Dense over the whole curve, across both branch points (1/16 and 19) and every piece.
    double worst = 0.0;
    for (double x = -25.0; x <= 25.0; x += 1.0e-4)
        worst = std::max (worst, std::abs (crv::tanhApprox (x) - std::tanh (x)));
    EXPECT_LT (worst, 1.0e-13);

    // Quiet signals keep their small-signal gain: relative error, down to the tiniest values.
    for (double x = 1.0e-300; x < 1.0; x *= 1.5)
        ASSERT_NEAR (crv::tanhApprox (x) / std::tanh (x), 1.0, 1.0e-10) << x;

    EXPECT_EQ (crv::tanhApprox (0.0), 0.0);
    for (double x : { 0.01, 0.3, 2.0, 18.9, 40.0 })
        EXPECT_EQ (crv::tanhApprox (-x), -crv::tanhApprox (x)) << x;

    EXPECT_EQ (crv::tanhApprox (std::numeric_limits<double>::infinity()), 1.0);
    EXPECT_EQ (crv::tanhApprox (-std::numeric_limits<double>::max()), -1.0);
}

TEST (TanhApprox, APairOfLanesGivesEachLanesScalarResultToTheLastBit)
{
    // Lanes on the same side of 1/16 and on either side of it (and of 19) in the same pair, with
    // non-finite lanes among them.
    const double inf = std::numeric_limits<double>::infinity();
    std::vector<double> values { 0.0, -0.0, 1.0e-300, inf, -inf, std::numeric_limits<double>::quiet_NaN() };
    for (double x = -20.0; x <= 20.0; x += 0.0137)
        values.push_back (x);
    for (double x = -0.07; x <= 0.07; x += 0.0011)
        values.push_back (x);

    const auto sameBits = [] (double a, double b) { return std::memcmp (&a, &b, sizeof a) == 0; };
    for (const double first : values)
        for (const double second : { first, 0.01, -0.05, 0.2, 25.0 })
        {
            const crv::DoublePair both = crv::tanhApprox (crv::DoublePair (first, second));
            ASSERT_TRUE (sameBits (both.first(), crv::tanhApprox (first))) << first << ", " << second;
            ASSERT_TRUE (sameBits (both.second(), crv::tanhApprox (second))) << first << ", " << second;
        }
}
