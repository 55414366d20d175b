#include "PitchShifterVoice.h"

#include "core/SampleTime.h"

#include <juce_core/juce_core.h>

#include <algorithm>
#include <cmath>

namespace crv
{

namespace
{
/** The tap window and the pitch ratios, the same for every voice: built once. */
struct SharedTables
{
    std::vector<double> window = std::vector<double> ((size_t) PitchShifterVoice::windowSize);
    std::vector<double> ratios = std::vector<double> (97);

    SharedTables()
    {
        // Two raised-cosine humps: silent at the write position and half a window behind it.
        constexpr int size = PitchShifterVoice::windowSize;
        const double fourPi = 4.0 * 3.14159265358979323846;
        for (int i = 0; i < size; ++i)
            window[(size_t) i] = (1.0 - std::cos (i * fourPi / (size - 1))) * 0.5;

        const double semitoneStep = 1.0 / 12.0;
        for (int i = 0; i < 97; ++i)
            ratios[(size_t) i] = std::pow (2.0, (i - 48) * semitoneStep);
    }
};

/** Brings a negative distance behind the write position into the window, a turn at a time. */
int wrapDistance (int distance, double length) noexcept
{
    while (distance < 0)
        distance = (int) (distance + length);
    return distance;
}

const SharedTables& sharedTables()
{
    static const SharedTables tables;
    return tables;
}
} // namespace

PitchShifterVoice::PitchShifterVoice()
    : window (sharedTables().window.data()), ratioTable (sharedTables().ratios.data())
{}

void PitchShifterVoice::prepare (double sampleRate)
{
    buffer.assign ((size_t) (sampleRate * 0.4), 0.0);

    // A window longer than the new store would read past its end until the next block.
    if (windowLength > (double) buffer.size() - 1.0)
        setWindowLength (sampleRate, 0.0);

    writeIndex = 0;
    readPhase = 0.0;
}

void PitchShifterVoice::reset() noexcept
{
    std::fill (buffer.begin(), buffer.end(), 0.0);
    writeIndex = 0;
    readPhase = 0.0;
}

void PitchShifterVoice::setWindowLength (double sampleRate, double sizeMs) noexcept
{
    const double previous = windowLength;

    double length = msToSamples (sampleRate, sizeMs);
    length = std::max (std::min (length, (double) buffer.size() - 1.0), 1.0);

    windowIndexScale = (1.0 / length) * windowSize;
    wholeWindowLength = (int) length;
    lastInterpIndex = (int) length - 2;
    windowLength = length;

    if (length != previous)
    {
        while (readPhase >= length)
            readPhase -= length;

        for (int k = 1; k < numTaps; ++k)
            tapPositions[k] = k * (length * 0.25);
    }
}

template <std::size_t numVoices, typename Input, typename Output>
forcedinline void PitchShifterVoice::run (PitchShifterVoice* const* voices, int numFrames, double feedback,
                                          Input&& input, Output&& output) noexcept
{
    // The state is held in locals for the block: the stores could otherwise overwrite it as far
    // as the compiler knows, and it would be read back from memory for every tap.
    const PitchShifterVoice& lead = *voices[0];
    const double length = lead.windowLength;
    const double ratio = lead.ratio;
    const double indexScale = lead.windowIndexScale;
    const int wholeLength = lead.wholeWindowLength;
    const int lastInterpIndex = lead.lastInterpIndex;
    const double* const window = lead.window;
    double taps[numTaps];
    std::copy (std::begin (lead.tapPositions), std::end (lead.tapPositions), taps);
    double readPhase = lead.readPhase;
    int writeIndex = lead.writeIndex;

    double* stores[numVoices];
    for (std::size_t v = 0; v < numVoices; ++v)
    {
        jassert (voices[v]->writeIndex == writeIndex && voices[v]->readPhase == readPhase);
        stores[v] = voices[v]->buffer.data();
    }

    for (int n = 0; n < numFrames; ++n)
    {
        double sums[numVoices] {};

        for (int k = 0; k < numTaps; ++k)
        {
            double pos = readPhase + taps[k];
            if (pos >= length)
                pos -= length;

            const int i = (int) pos;
            const double frac = pos - i;
            const int nextIndex = i < lastInterpIndex ? i + 1 : 0;

            // For an integer distance, (int) (distance + length) is distance + floor (length)
            // whenever that is not negative; it is only negative for a frame after the window
            // has shrunk.
            int distance = i - writeIndex;
            if (distance < 0)
                distance = distance + wholeLength >= 0 ? distance + wholeLength : wrapDistance (distance, length);

            // The scale holds the table size, a power of two, so the product rounds as
            // distance / length * windowSize does.
            const int windowIndex = std::min ((int) (distance * indexScale), windowSize - 1);
            const double gain = window[(size_t) windowIndex];

            for (std::size_t v = 0; v < numVoices; ++v)
            {
                const double* store = stores[v];
                const double s = store[(size_t) i] + (store[(size_t) nextIndex] - store[(size_t) i]) * frac;
                sums[v] += s * gain;
            }
        }

        readPhase += ratio;
        while (readPhase >= length) // once, unless the window is shorter than the ratio
            readPhase -= length;

        for (std::size_t v = 0; v < numVoices; ++v)
        {
            const double wet = sums[v] * 0.45;
            stores[v][(size_t) writeIndex] = input (n, v) + std::clamp (wet * feedback, -1.0, 1.0);
            output (n, v, wet);
        }

        if (++writeIndex >= length)
            writeIndex = 0;
    }

    for (std::size_t v = 0; v < numVoices; ++v)
    {
        voices[v]->readPhase = readPhase;
        voices[v]->writeIndex = writeIndex;
    }
}

double PitchShifterVoice::process (double x, double feedback) noexcept
{
    PitchShifterVoice* const voices[] = { this };
    double wet = 0.0;
    run<1> (
        voices, 1, feedback, [x] (int, std::size_t) { return x; }, [&wet] (int, std::size_t, double w) { wet = w; });
    return wet;
}

void PitchShifterVoice::processPair (PitchShifterVoice& left, PitchShifterVoice& right, float* leftSamples,
                                     float* rightSamples, int numSamples, double feedback, float wetGain,
                                     float dryGain) noexcept
{
    PitchShifterVoice* const voices[] = { &left, &right };
    float* const samples[] = { leftSamples, rightSamples };

    run<2> (
        voices, numSamples, feedback, [&samples] (int n, std::size_t v) { return (double) samples[v][n]; },
        [&samples, wetGain, dryGain] (int n, std::size_t v, double wet) {
            samples[v][n] = (float) wet * wetGain + samples[v][n] * dryGain;
        });
}

} // namespace crv
