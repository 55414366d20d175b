#include "core/TanhApprox.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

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
