#pragma once

#include <cmath>
#include <cstdint>
#include <cstring>

namespace crv
{

/** Hyperbolic tangent for the filter's saturator, several times cheaper than std::tanh. Below
    |x| = 1/16 its Taylor series to x^9 (relative error below 1e-12, so that quiet signals keep
    their exact small-signal gain); above it (1 - e) / (1 + e) with e = exp (-2|x|) from a
    degree-9 polynomial on a reduced argument. Its absolute error stays below 1e-11 for every
    finite x; it is odd, exact at 0, and +-1 beyond |x| = 19 (where tanh is within 1e-16 of it)
    and for non-finite x. The polynomials are evaluated for a short chain of dependent steps,
    which sets the filter's speed, rather than for the fewest operations. */
inline double tanhApprox (double x) noexcept
{
    const double a = std::abs (x);
    if (! (a < 19.0))
        return std::copysign (1.0, x);

    if (a < 0.0625)
    {
        const double x2 = x * x;
        const double x4 = x2 * x2;
        return x * ((1.0 - x2 * (1.0 / 3.0)) + x4 * ((2.0 / 15.0 - x2 * (17.0 / 315.0)) + x4 * (62.0 / 2835.0)));
    }

    // exp (y) = 2^k exp (r), y = -2a in (-38, 0], k the nearest integer to y / ln 2, |r| <= ln 2 / 2.
    constexpr double log2e = 1.4426950408889634;
    constexpr double ln2High = 0.6931471803691238;
    constexpr double ln2Low = 1.9082149292705877e-10;
    const double y = -2.0 * a;
    const int k = (int) (y * log2e - 0.5);
    const double r = (y - k * ln2High) - k * ln2Low;

    // The terms in pairs and powers of r^2 (Estrin's scheme): a chain of four multiplications
    // deep rather than ten, as the filter waits for each result before its next sample.
    const double r2 = r * r;
    const double r4 = r2 * r2;
    const double p01 = 1.0 + r;
    const double p23 = 0.5 + r * (1.0 / 6.0);
    const double p45 = 1.0 / 24.0 + r * (1.0 / 120.0);
    const double p67 = 1.0 / 720.0 + r * (1.0 / 5040.0);
    const double p89 = 1.0 / 40320.0 + r * (1.0 / 362880.0);
    const double p = (p01 + r2 * p23) + r4 * ((p45 + r2 * p67) + r4 * p89);

    const auto bits = (std::uint64_t) (k + 1023) << 52;
    double scale;
    std::memcpy (&scale, &bits, sizeof (scale));

    const double e = p * scale;
    return std::copysign ((1.0 - e) / (1.0 + e), x);
}

} // namespace crv
