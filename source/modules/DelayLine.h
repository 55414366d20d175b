#pragma once

#include "core/ParameterRamp.h"

#include <vector>

namespace crv
{

/** One channel's 4-second delay line with a gliding read position (double precision). */
class DelayLine
{
public:
    /** The glide of the read position towards a new delay. */
    static constexpr double glideMs = 60.0;

    /** Sizes the line to 4 s at the rate, keeping what it holds when it grows; when it shrinks
        the line is cleared and its delay brought inside the new length. */
    void prepare (double sampleRate);
    void reset() noexcept;

    /** Glides to a delay of d samples over the glide length; d is halved until it fits. */
    void setDelay (double d) noexcept;

    /** Stores s and returns the sample d after it (interpolated), advancing the glide. */
    double process (double s) noexcept;

    double lastOutput = 0.0;

    int size() const noexcept { return (int) buffer.size(); }
    double getTargetDelay() const noexcept { return delaySamples; }
    double getCurrentDelay() const noexcept { return useRamp ? delayRamp.current : delaySamples; }

private:
    std::vector<double> buffer;
    int writeIndex = 0;
    double delaySamples = 1000.0;
    DoubleRamp delayRamp { 1000.0, 0.0, 0 };
    bool useRamp = false;
    int glideLength = 0;
};

} // namespace crv
