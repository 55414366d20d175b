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
