#pragma once

#if defined(__SSE2__) || defined(_M_X64)
#include <emmintrin.h>
#define SAROVIN_DOUBLE_PAIR_SSE2 1
#else
#define SAROVIN_DOUBLE_PAIR_SSE2 0
#endif

namespace crv
{

/** Two doubles worked on at once, each exactly as a double on its own would be: arithmetic written
    once for a double can run two frames at a time. */
struct DoublePair
{
#if SAROVIN_DOUBLE_PAIR_SSE2
    __m128d v;

    DoublePair() = default;
    DoublePair (__m128d lanes) noexcept : v (lanes) {}
    DoublePair (double both) noexcept : v (_mm_set1_pd (both)) {}
    DoublePair (double first, double second) noexcept : v (_mm_set_pd (second, first)) {}
    static DoublePair load (const double* from) noexcept { return _mm_loadu_pd (from); }
    double first() const noexcept { return _mm_cvtsd_f64 (v); }
    double second() const noexcept { return _mm_cvtsd_f64 (_mm_unpackhi_pd (v, v)); }
    void store (double* to) const noexcept { _mm_storeu_pd (to, v); }
    void store (double& first, double& second) const noexcept
    {
        _mm_storel_pd (&first, v);
        _mm_storeh_pd (&second, v);
    }

    friend DoublePair operator+ (DoublePair a, DoublePair b) noexcept { return _mm_add_pd (a.v, b.v); }
    friend DoublePair operator- (DoublePair a, DoublePair b) noexcept { return _mm_sub_pd (a.v, b.v); }
    friend DoublePair operator* (DoublePair a, DoublePair b) noexcept { return _mm_mul_pd (a.v, b.v); }
    friend DoublePair operator/ (DoublePair a, DoublePair b) noexcept { return _mm_div_pd (a.v, b.v); }

    /** Per lane, a <= b ? ifTrue : ifFalse. */
    friend DoublePair selectAtMost (DoublePair a, DoublePair b, DoublePair ifTrue, DoublePair ifFalse) noexcept
    {
        const __m128d mask = _mm_cmple_pd (a.v, b.v);
        return _mm_or_pd (_mm_and_pd (mask, ifTrue.v), _mm_andnot_pd (mask, ifFalse.v));
    }

    /** True when both lanes lie strictly within (-limit, limit); false for a NaN lane. */
    friend bool bothWithin (DoublePair a, double limit) noexcept
    {
        const __m128d magnitude = _mm_andnot_pd (_mm_set1_pd (-0.0), a.v);
        return _mm_movemask_pd (_mm_cmplt_pd (magnitude, _mm_set1_pd (limit))) == 3;
    }
#else
    double lanes[2];

    DoublePair() = default;
    DoublePair (double both) noexcept : lanes { both, both } {}
    DoublePair (double first, double second) noexcept : lanes { first, second } {}
    static DoublePair load (const double* from) noexcept { return { from[0], from[1] }; }
    double first() const noexcept { return lanes[0]; }
    double second() const noexcept { return lanes[1]; }
    void store (double* to) const noexcept { store (to[0], to[1]); }
    void store (double& first, double& second) const noexcept
    {
        first = lanes[0];
        second = lanes[1];
    }

    friend DoublePair operator+ (DoublePair a, DoublePair b) noexcept
    {
        return { a.lanes[0] + b.lanes[0], a.lanes[1] + b.lanes[1] };
    }
    friend DoublePair operator- (DoublePair a, DoublePair b) noexcept
    {
        return { a.lanes[0] - b.lanes[0], a.lanes[1] - b.lanes[1] };
    }
    friend DoublePair operator* (DoublePair a, DoublePair b) noexcept
    {
        return { a.lanes[0] * b.lanes[0], a.lanes[1] * b.lanes[1] };
    }
    friend DoublePair operator/ (DoublePair a, DoublePair b) noexcept
    {
        return { a.lanes[0] / b.lanes[0], a.lanes[1] / b.lanes[1] };
    }

    friend DoublePair selectAtMost (DoublePair a, DoublePair b, DoublePair ifTrue, DoublePair ifFalse) noexcept
    {
        return { a.lanes[0] <= b.lanes[0] ? ifTrue.lanes[0] : ifFalse.lanes[0],
                 a.lanes[1] <= b.lanes[1] ? ifTrue.lanes[1] : ifFalse.lanes[1] };
    }

    friend bool bothWithin (DoublePair a, double limit) noexcept
    {
        return a.lanes[0] < limit && -a.lanes[0] < limit && a.lanes[1] < limit && -a.lanes[1] < limit;
    }
#endif
};

} // namespace crv
