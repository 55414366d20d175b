#pragma once

#include "core/ParameterRamp.h"

#include <algorithm>
#include <cstddef>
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
    /** Silences the line; its cost is what was written since the last reset, at most the line. */
    void reset() noexcept;

    /** Glides to a delay of d samples over the glide length; d is halved until it fits. */
    void setDelay (double d) noexcept;

    /** Stores s and returns the sample d after it (interpolated), advancing the glide. */
    double process (double s) noexcept;

    /** process for the two lines of a stereo delay at once; they were prepared and set alike, so
        the read position is worked out once for both. The same results as process on each. */
    static void processPair (DelayLine& left, DelayLine& right, double inLeft, double inRight, double& outLeft,
                             double& outRight) noexcept
    {
        DelayLine* const lines[] = { &left, &right };
        const double in[] = { inLeft, inRight };
        double out[2];
        processFrame<2> (lines, in, out);
        outLeft = out[0];
        outRight = out[1];
    }

    double lastOutput = 0.0;

    int size() const noexcept { return (int) buffer.size(); }
    double getTargetDelay() const noexcept { return delaySamples; }
    double getCurrentDelay() const noexcept { return useRamp ? delayRamp.current : delaySamples; }

private:
    /** One frame through numLines lines in lockstep: the first one's position and glide lead. */
    template <std::size_t numLines>
    static void processFrame (DelayLine* const* lines, const double* in, double* out) noexcept
    {
        DelayLine& lead = *lines[0];
        const int length = lead.size();
        const int written = lead.writeIndex;
        int writeIndex = written + 1;
        if (writeIndex >= length)
        {
            writeIndex = 0;
            for (std::size_t v = 0; v < numLines; ++v)
                lines[v]->wrapped = true;
        }

        double pos;
        if (lead.useRamp)
        {
            lead.delayRamp.advance();
            pos = writeIndex - lead.delayRamp.current;
        }
        else
        {
            pos = writeIndex - lead.delaySamples;
        }

        if (pos >= length)
            pos -= length;
        if (pos < 0.0)
            pos += length;

        const int i = std::min ((int) pos, length - 1); // pos rounds up to length for a tiny negative
        const int next = i < length - 1 ? i + 1 : 0;
        const double frac = pos - i;

        for (std::size_t v = 0; v < numLines; ++v)
        {
            DelayLine& line = *lines[v];
            double* const store = line.buffer.data();
            store[(std::size_t) written] = in[v];
            out[v] = store[(std::size_t) i] + (store[(std::size_t) next] - store[(std::size_t) i]) * frac;
            line.writeIndex = writeIndex;
            if (v > 0)
                line.delayRamp = lead.delayRamp;
        }
    }

    std::vector<double> buffer;
    int writeIndex = 0;
    // Writes run from index 0 after a reset; until the first wrap only [0, writeIndex) can hold
    // anything but zeros, and a reset clears just that.
    bool wrapped = false;
    double delaySamples = 1000.0;
    DoubleRamp delayRamp { 1000.0, 0.0, 0 };
    bool useRamp = false;
    int glideLength = 0;
};

} // namespace crv
