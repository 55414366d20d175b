#pragma once

namespace crv
{

/** A straight-line glide of a parameter value: retargeting sets the step so that the value
    reaches the target after the given number of samples; each advance moves one step. */
struct ParameterRamp
{
    float current = 0.0f;
    float step = 0.0f;
    int remaining = 0;

    void setTarget (float target, int numSteps) noexcept
    {
        remaining = numSteps;
        step = (target - current) / (float) numSteps;
    }

    void advance() noexcept
    {
        if (remaining > 0)
        {
            current += step;
            --remaining;
        }
    }

    void advance (int numSamples) noexcept
    {
        for (int i = 0; i < numSamples && remaining > 0; ++i)
            advance();
    }
};

} // namespace crv
