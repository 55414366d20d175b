#pragma once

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
        const double y = ((double) x - x1) + r * y1;
        x1 = (double) x;
        y1 = y;
        return (float) y;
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
    const float* wetGains; // each frame's mix gains
    const float* dryGains;
    DCBlockState* blockers[2];

    /** The stage over a block, from local copies of what it reads, which the compiler can keep
        in registers; finish stores the blockers' states back. */
    struct Run
    {
        explicit Run (const OutputStage& stage) noexcept
            : left (stage.samples[0]), right (stage.samples[1]), wetGains (stage.wetGains), dryGains (stage.dryGains),
              gain (stage.gain), leftBlocker (*stage.blockers[0]),
              rightBlocker (*stage.blockers[1]), blockers { stage.blockers[0], stage.blockers[1] }
        {}

        void frame (int i, float wetLeft, float wetRight) noexcept
        {
            left[i] = leftBlocker.step (mixedSample (wetLeft, left[i], gain, wetGains[i], dryGains[i]));
            right[i] = rightBlocker.step (mixedSample (wetRight, right[i], gain, wetGains[i], dryGains[i]));
        }

        void finish() noexcept
        {
            *blockers[0] = leftBlocker;
            *blockers[1] = rightBlocker;
        }

        float* left;
        float* right;
        const float* wetGains;
        const float* dryGains;
        float gain;
        DCBlockState leftBlocker, rightBlocker;
        DCBlockState* blockers[2];
    };
};

} // namespace crv
