#pragma once

#include "DoublePair.h"

#include <cmath>

namespace crv
{

/** The pieces of tanhApprox above |x| = 1/16: on each sixteenth of the range up to 19, a degree-7
    polynomial in the position within it, fitted to tanh at startup. */
struct TanhSegments
{
    static constexpr int perUnit = 16;
    static constexpr int count = 19 * perUnit;
    static constexpr int degree = 7;

    struct alignas (64) Segment
    {
        double coefficients[degree + 1]; // in t = 16 |x| - (index + 1/2), |t| <= 1/2
    };

    TanhSegments();

    Segment segments[count];
};

extern const TanhSegments tanhSegments;

/** tanhApprox's Taylor series below |x| = 1/16, for a double or for both lanes of a pair: x - x^3/3
    and x^5 times the rest, side by side, as the filter waits on the sum. */
template <typename Real>
inline Real tanhSeriesNearZero (Real x) noexcept
{
    const Real x2 = x * x;
    const Real x4 = x2 * x2;
    return (x - (x * x2) * (1.0 / 3.0)) + (x * x4) * ((2.0 / 15.0 - x2 * (17.0 / 315.0)) + x4 * (62.0 / 2835.0));
}

/** Hyperbolic tangent for the filter's saturator, several times cheaper than std::tanh and with
    a short chain of dependent steps, as the filter waits on each result before its next sample.
    Below |x| = 1/16 its Taylor series to x^9 (relative error below 1e-12, so that quiet signals
    keep their exact small-signal gain); up to 19 the polynomial of its sixteenth of the range
    (interpolating tanh at the Chebyshev points of that piece); beyond it +-1, where tanh is
    within 1e-16 of it, as for non-finite x. Its absolute error stays below 1e-13 for every
    finite x; it is odd and exact at 0. */
inline double tanhApprox (double x) noexcept
{
    const double a = std::abs (x);
    if (! (a < 19.0))
        return std::copysign (1.0, x);

    if (a < 1.0 / TanhSegments::perUnit)
        return tanhSeriesNearZero (x);

    // Both subtractions are exact: the scaling is by a power of two and t keeps its exponent.
    const double scaled = a * TanhSegments::perUnit;
    const int index = (int) scaled;
    const double t = (scaled - 0.5) - index;
    const double* c = tanhSegments.segments[index].coefficients;

    const double t2 = t * t;
    const double t4 = t2 * t2;
    const double p = ((c[0] + c[1] * t) + t2 * (c[2] + c[3] * t)) + t4 * ((c[4] + c[5] * t) + t2 * (c[6] + c[7] * t));
    return std::copysign (p, x);
}

/** tanhApprox of each lane, to the last bit: with both lanes below 1/16, as quiet signals
    mostly are, the Taylor series in the two lanes at once; otherwise lane by lane. */
inline DoublePair tanhApprox (DoublePair x) noexcept
{
    if (bothWithin (x, 1.0 / TanhSegments::perUnit))
        return tanhSeriesNearZero (x);

    return { tanhApprox (x.first()), tanhApprox (x.second()) };
}

} // namespace crv
