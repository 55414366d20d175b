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
    void setDelay (double d) noexcept
    {
        if (! buffer.empty())
            aim (d, reach(), delaySamples, delayRamp);
    }

    /** Stores s and returns the sample d after it (interpolated), advancing the glide. */
    double process (double s) noexcept;

    /** Runs numFrames frames through the two lines of a stereo delay, which were prepared and
        set alike, so the read position is worked out once per frame for both: input (frame,
        line) gives each sample to store, output (frame, line, value) takes what is read. The
        same results as process on each line in turn. */
    template <typename Input, typename Output>
    static void processPair (DelayLine& left, DelayLine& right, int numFrames, Input&& input, Output&& output) noexcept
    {
        DelayLine* const lines[] = { &left, &right };
        run<2, false> (lines, numFrames, input, output, nullptr);
    }

    /** processPair with both lines set to a new delay before each frame, as setDelay (delays[n]
        on each line) before process would. */
    template <typename Input, typename Output>
    static void processPairRetargeted (DelayLine& left, DelayLine& right, int numFrames, const double* delays,
                                       Input&& input, Output&& output) noexcept
    {
        DelayLine* const lines[] = { &left, &right };
        if (left.size() > 0 && left.glideLength > 0)
            runGliding<2> (lines, numFrames, input, output, delays);
        else
            run<2, true> (lines, numFrames, input, output, delays);
    }

    double lastOutput = 0.0;

    int size() const noexcept { return (int) buffer.size(); }
    double getTargetDelay() const noexcept { return delaySamples; }
    double getCurrentDelay() const noexcept { return useRamp ? delayRamp.current : delaySamples; }
    /** True when the glide no longer moves the read position. */
    bool isStill() const noexcept { return ! useRamp || delayRamp.isStill(); }

private:
    /** A line's length and glide, as aim reads them. */
    struct Reach
    {
        int glide;
        double longest; // the longest delay that fits
        double stepPerDistance; // 1 / glide: a step is the distance to go times this
    };

    Reach reach() const noexcept { return { glideLength, (double) (size() - 1), glideStepPerDistance }; }

    /** The delay d halved until it fits a line of the given reach. */
    static double fitted (double d, const Reach& reach) noexcept
    {
        while (d > reach.longest)
            d *= 0.5;
        return d;
    }

    /** setDelay's work on a line of the given reach: the target d, halved until it fits, and the
        glide towards it restarted. */
    static void aim (double d, const Reach& reach, double& target, DoubleRamp& ramp) noexcept
    {
        d = fitted (d, reach);
        target = d;

        if (reach.glide > 0)
        {
            ramp.remaining = reach.glide;
            ramp.step = (d - ramp.current) * reach.stepPerDistance;
        }
    }

    /** One frame of the lines in lockstep: each line stores input (frame, line) at written and
        hands output (frame, line, value) what it holds at pos, which is brought into the line
        first, interpolated between the two samples around it. */
    template <std::size_t numLines, typename Input, typename Output>
    static inline void readAndWrite (double* const* stores, int n, int written, double pos, int length, Input& input,
                                     Output& output) noexcept
    {
        if (pos >= length)
            pos -= length;
        if (pos < 0.0)
            pos += length;

        const int i = std::min ((int) pos, length - 1); // pos rounds up to length for a tiny negative
        const int next = i < length - 1 ? i + 1 : 0;
        const double frac = pos - i;

        for (std::size_t v = 0; v < numLines; ++v)
        {
            double* const store = stores[v];
            store[(std::size_t) written] = input (n, v);
            output (n, v, store[(std::size_t) i] + (store[(std::size_t) next] - store[(std::size_t) i]) * frac);
        }
    }

    /** The write index after written in a line of the given length, wrapping to 0 (and marking
        the line as wrapped) at its end. */
    static int advanced (int written, int length, bool& wrapped) noexcept
    {
        int writeIndex = written + 1;
        if (writeIndex >= length)
        {
            writeIndex = 0;
            wrapped = true;
        }
        return writeIndex;
    }

    /** What a run moves, held in the run's locals for its frames (the stores could otherwise
        overwrite it as far as the compiler knows, and it would be read back from memory every
        frame): the lead line's length, reach, glide, delay and write index, and every line's
        store. */
    template <std::size_t numLines>
    struct RunState
    {
        int length;
        Reach reach;
        DoubleRamp ramp;
        double delaySamples;
        int written;
        bool wrapped = false;
        double* stores[numLines];

        explicit RunState (DelayLine* const* lines) noexcept
            : length (lines[0]->size()), reach (lines[0]->reach()), ramp (lines[0]->delayRamp),
              delaySamples (lines[0]->delaySamples), written (lines[0]->writeIndex)
        {
            for (std::size_t v = 0; v < numLines; ++v)
                stores[v] = lines[v]->buffer.data();
        }

        /** The run's end: each line takes the state that the run moved on. */
        void keepIn (DelayLine* const* lines) const noexcept
        {
            for (std::size_t v = 0; v < numLines; ++v)
            {
                DelayLine& line = *lines[v];
                line.writeIndex = written;
                line.wrapped = line.wrapped || wrapped;
                line.delayRamp = ramp;
                line.delaySamples = delaySamples;
            }
        }
    };

    /** run retargeted on sized lines that glide: each frame's setDelay restarts the glide, so
        each frame moves the read position by its own first step towards that frame's delay, and
        the glide's count of steps left is its length less one after any frame. */
    template <std::size_t numLines, typename Input, typename Output>
    static void runGliding (DelayLine* const* lines, int numFrames, Input&& input, Output&& output,
                            const double* delays) noexcept
    {
        if (numFrames <= 0)
            return;

        RunState<numLines> state (lines);
        for (int n = 0; n < numFrames; ++n)
        {
            // aim, with the glide's count of steps left to the end of the run.
            state.delaySamples = fitted (delays[n], state.reach);
            state.ramp.step = (state.delaySamples - state.ramp.current) * state.reach.stepPerDistance;
            state.ramp.current += state.ramp.step;

            const int writeIndex = advanced (state.written, state.length, state.wrapped);
            readAndWrite<numLines> (state.stores, n, state.written, writeIndex - state.ramp.current, state.length,
                                    input, output);
            state.written = writeIndex;
        }

        state.ramp.remaining = state.reach.glide - 1;
        state.keepIn (lines);
    }

    /** numFrames frames through numLines lines in lockstep: the first one's position and glide
        lead. Retargeted, each frame first sets the delay to delays[frame], as setDelay does. */
    template <std::size_t numLines, bool retargeted, typename Input, typename Output>
    static void run (DelayLine* const* lines, int numFrames, Input&& input, Output&& output,
                     [[maybe_unused]] const double* delays) noexcept
    {
        RunState<numLines> state (lines);
        const bool useRamp = lines[0]->useRamp;
        for (int n = 0; n < numFrames; ++n)
        {
            if constexpr (retargeted)
                if (state.length > 0) // as setDelay, which leaves a line not yet sized alone
                    aim (delays[n], state.reach, state.delaySamples, state.ramp);

            const int writeIndex = advanced (state.written, state.length, state.wrapped);

            double pos;
            if (useRamp)
            {
                state.ramp.advance();
                pos = writeIndex - state.ramp.current;
            }
            else
            {
                pos = writeIndex - state.delaySamples;
            }

            readAndWrite<numLines> (state.stores, n, state.written, pos, state.length, input, output);
            state.written = writeIndex;
        }

        state.keepIn (lines);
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
    double glideStepPerDistance = 0.0; // 1 / glideLength, worked out as the line is prepared
};

} // namespace crv
