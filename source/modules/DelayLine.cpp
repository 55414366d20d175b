#include "DelayLine.h"

#include "core/SampleTime.h"

#include <algorithm>

namespace crv
{

void DelayLine::prepare (double sampleRate)
{
    const auto newSize = (size_t) std::max (0.0, sampleRate * 4.0);
    const bool shrinks = newSize < buffer.size();
    buffer.resize (newSize, 0.0);

    glideLength = std::max (0, (int) msToSamples (sampleRate, glideMs));
    useRamp = glideLength > 0;
    glideStepPerDistance = glideLength > 0 ? 1.0 / glideLength : 0.0;

    if (shrinks)
    {
        // Positions of the longer line mean nothing in the shorter one: start it afresh.
        wrapped = true;
        reset();

        while (delaySamples > size() - 1 && size() > 0)
            delaySamples *= 0.5;

        delayRamp = { delaySamples, 0.0, 0 };
    }
}

void DelayLine::reset() noexcept
{
    const auto written = wrapped ? buffer.size() : (size_t) writeIndex;
    std::fill_n (buffer.begin(), written, 0.0);
    wrapped = false;
    lastOutput = 0.0;
    writeIndex = 0;
}

double DelayLine::process (double s) noexcept
{
    DelayLine* const lines[] = { this };
    double out;
    run<1, false> (
        lines, 1, [s] (int, std::size_t) { return s; }, [&out] (int, std::size_t, double value) { out = value; },
        nullptr);
    return out;
}

} // namespace crv
