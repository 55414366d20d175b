#pragma once

namespace crv
{

/** A straight-line glide of a value: retargeting sets the step so that the value reaches the
    target after the given number of samples; each advance moves one step. */
template <typename Value>
struct Ramp
{
    Value current = 0;
    Value step = 0;
    int remaining = 0;

    void setTarget (Value target, int numSteps) noexcept
    {
        remaining = numSteps;
        step = (target - current) / (Value) numSteps;
    }

    void advance() noexcept
    {
        if (remaining > 0)
        {
            current += step;
            --remaining;
        }
    }

    /** True when the step no longer moves the value: the ramp was retargeted to where it stands,
        or stands too close to its target for the value's precision. */
    bool isStill() const noexcept { return current + step == current; }

    /** numSamples advances; a still ramp only counts them down. */
    void advance (int numSamples) noexcept
    {
        if (isStill())
        {
            remaining = remaining > numSamples ? remaining - numSamples : 0;
            return;
        }

        for (int i = 0; i < numSamples && remaining > 0; ++i)
            advance();
    }
};

using ParameterRamp = Ramp<float>;
using DoubleRamp = Ramp<double>;

} // namespace crv
