#pragma once

#include "DoublePair.h"

namespace crv
{

/** One channel of the DC blocker: a one-pole high-pass (pole near 20 Hz), in double precision. */
struct DCBlockState
{
    double x1 = 0.0;
    double y1 = 0.0;
    double r = 1.0 - 126.0 / 44100.0;

    float step (float x) noexcept
    {
        const double y = output ((double) x, x1, y1, r);
        x1 = (double) x;
        y1 = y;
        return (float) y;
    }

    /** The step's output for input x after x1 and y1, for a double or for both channels in the
        lanes of a DoublePair. */
    template <typename Real>
    static Real output (Real x, Real x1, Real y1, Real r) noexcept
    {
        return (x - x1) + r * y1;
    }
};

/** One sample of the output mix: the wet one, scaled by the output gain, over the dry one. */
inline float mixedSample (float wet, float dry, float gain, float wetGain, float dryGain) noexcept
{
    return wetGain * (wet * gain) + dryGain * dry;
}

/** The way out of a stereo block after the filter: each filtered frame mixed into the dry frame
    in its place, at the frame's mix gains and the block's output gain, then through the DC
    blocker's two channels. A filter's block form can hand it each frame as it leaves the
    filter, so that the blocker's recursion runs beside the filter's own. */
struct OutputStage
{
    float* samples[2]; // the dry frames, which the output replaces
    float gain; // the output gain
    // Frame i's mix gains are wetGains[i & gainMask] and dryGains[i & gainMask]: a mask of 0
    // reads the first ones for every frame, as where the mix holds for the block.
    const float* wetGains;
    const float* dryGains;
    int gainMask;
    DCBlockState* blockers[2];

    /** The stage over a block, from local copies of what it reads, which the compiler can keep
        in registers; finish stores the blockers' states back. Both channels of a frame go
        through in the lanes of pairs, each lane with a channel's own operations. */
    struct Run
    {
        explicit Run (const OutputStage& stage) noexcept
            : left (stage.samples[0]), right (stage.samples[1]), wetGains (stage.wetGains), dryGains (stage.dryGains),
              gainMask (stage.gainMask), gain (stage.gain), x1 (stage.blockers[0]->x1, stage.blockers[1]->x1),
              y1 (stage.blockers[0]->y1, stage.blockers[1]->y1),
              r (stage.blockers[0]->r, stage.blockers[1]->r), blockers { stage.blockers[0], stage.blockers[1] }
        {}

        /** Frame i of the filter's output, its channels in the pair's lanes. */
        void frame (int i, DoublePair filtered) noexcept
        {
#if SAROVIN_DOUBLE_PAIR_SSE2
            // mixedSample's float operations in two lanes of four, then the blocker's step in the
            // lanes of a pair.
            const __m128 wet = _mm_cvtpd_ps (filtered.v);
            const __m128 dry = _mm_unpacklo_ps (_mm_load_ss (left + i), _mm_load_ss (right + i));
            const int g = i & gainMask;
            const __m128 mixed = _mm_add_ps (
                _mm_mul_ps (_mm_set1_ps (wetGains[g]), _mm_mul_ps (wet, _mm_set1_ps (gain))),
                _mm_mul_ps (_mm_set1_ps (dryGains[g]), dry));
            const DoublePair x = _mm_cvtps_pd (mixed);
            const DoublePair y = DCBlockState::output (x, x1, y1, r);
            x1 = x;
            y1 = y;
            const __m128 out = _mm_cvtpd_ps (y.v);
            _mm_store_ss (left + i, out);
            _mm_store_ss (right + i, _mm_shuffle_ps (out, out, 1));
#else
            const int g = i & gainMask;
            const float mixedLeft = mixedSample ((float) filtered.first(), left[i], gain, wetGains[g], dryGains[g]);
            const float mixedRight = mixedSample ((float) filtered.second(), right[i], gain, wetGains[g], dryGains[g]);
            const DoublePair x ((double) mixedLeft, (double) mixedRight);
            const DoublePair y = DCBlockState::output (x, x1, y1, r);
            x1 = x;
            y1 = y;
            left[i] = (float) y.first();
            right[i] = (float) y.second();
#endif
        }

        void finish() noexcept
        {
            x1.store (blockers[0]->x1, blockers[1]->x1);
            y1.store (blockers[0]->y1, blockers[1]->y1);
        }

        float* left;
        float* right;
        const float* wetGains;
        const float* dryGains;
        int gainMask;
        float gain;
        DoublePair x1, y1, r;
        DCBlockState* blockers[2];
    };
};

} // namespace crv
