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

    inverseWindowLength = 1.0 / length;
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

template <std::size_t numVoices>
void PitchShifterVoice::processFrame (PitchShifterVoice* const* voices, const double* x, double feedback,
                                      double* wet) noexcept
{
    PitchShifterVoice& lead = *voices[0];
    const double length = lead.windowLength;
    const double* stores[numVoices];
    double sums[numVoices];

    for (std::size_t v = 0; v < numVoices; ++v)
    {
        jassert (voices[v]->writeIndex == lead.writeIndex && voices[v]->readPhase == lead.readPhase);
        stores[v] = voices[v]->buffer.data();
        sums[v] = 0.0;
    }

    for (int k = 0; k < numTaps; ++k)
    {
        double pos = lead.readPhase + lead.tapPositions[k];
        if (pos >= length)
            pos -= length;

        const int i = (int) pos;
        const double frac = pos - i;
        const int nextIndex = i < lead.lastInterpIndex ? i + 1 : 0;

        int distance = i - lead.writeIndex;
        while (distance < 0)
            distance = (int) (distance + length);

        const int windowIndex = std::min ((int) (distance * lead.inverseWindowLength * windowSize), windowSize - 1);
        const double gain = lead.window[(size_t) windowIndex];

        for (std::size_t v = 0; v < numVoices; ++v)
        {
            const double* store = stores[v];
            const double s = store[(size_t) i] + (store[(size_t) nextIndex] - store[(size_t) i]) * frac;
            sums[v] += s * gain;
        }
    }

    double readPhase = lead.readPhase + lead.ratio;
    while (readPhase >= length) // once, unless the window is shorter than the ratio
        readPhase -= length;

    const int writeIndex = lead.writeIndex;
    const int nextWriteIndex = writeIndex + 1 >= length ? 0 : writeIndex + 1;

    for (std::size_t v = 0; v < numVoices; ++v)
    {
        wet[v] = sums[v] * 0.45;
        voices[v]->buffer[(size_t) writeIndex] = x[v] + std::clamp (wet[v] * feedback, -1.0, 1.0);
        voices[v]->readPhase = readPhase;
        voices[v]->writeIndex = nextWriteIndex;
    }
}

double PitchShifterVoice::process (double x, double feedback) noexcept
{
    PitchShifterVoice* const voices[] = { this };
    double wet;
    processFrame<1> (voices, &x, feedback, &wet);
    return wet;
}

void PitchShifterVoice::processPair (PitchShifterVoice& left, PitchShifterVoice& right, float* leftSamples,
                                     float* rightSamples, int numSamples, double feedback, float wetGain,
                                     float dryGain) noexcept
{
    PitchShifterVoice* const voices[] = { &left, &right };

    for (int n = 0; n < numSamples; ++n)
    {
        const double x[] = { leftSamples[n], rightSamples[n] };
        double wet[2];
        processFrame<2> (voices, x, feedback, wet);
        leftSamples[n] = (float) wet[0] * wetGain + leftSamples[n] * dryGain;
        rightSamples[n] = (float) wet[1] * wetGain + rightSamples[n] * dryGain;
    }
}

} // namespace crv
