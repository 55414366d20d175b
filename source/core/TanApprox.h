#pragma once

#include "DoublePair.h"

namespace crv
{

namespace tanApproxDetail
{
constexpr double quarterPi = 0.78539816339744830962, halfPi = 1.57079632679489661923;

/** tan y for |y| <= pi/4: y + y z P(z) / Q(z), z = y^2. */
template <typename Real>
Real nearZero (Real y) noexcept
{
    const Real z = y * y;
    const Real p = (-1.30936939181383777646e4 * z + 1.15351664838587416140e6) * z - 1.79565251976484877988e7;
    Real q = z + 1.36812963470692954678e4;
    q = q * z - 1.32089234440210967447e6;
    q = q * z + 2.50083801823357915839e7;
    q = q * z - 5.38695755929454629881e7;
    return y + y * (z * p / q);
}
} // namespace tanApproxDetail

/** tan x for 0 <= x <= 1.45, which holds the filter's prewarped cutoffs (pi fc / fs up to fc =
    0.45 fs), several times cheaper than std::tan: a rational function of x^2 (Cephes'
    coefficients) up to pi/4, and 1 / tan (pi/2 - x) above. Its relative error there stays below
    1e-15. */
inline double tanApprox (double x) noexcept
{
    using namespace tanApproxDetail;
    return x <= quarterPi ? nearZero (x) : 1.0 / nearZero (halfPi - x);
}

/** tanApprox of each lane, to the last bit. */
inline DoublePair tanApprox (DoublePair x) noexcept
{
    using namespace tanApproxDetail;
    const DoublePair t = nearZero (selectAtMost (x, quarterPi, x, halfPi - x));
    return selectAtMost (x, quarterPi, t, 1.0 / t);
}

} // namespace crv
