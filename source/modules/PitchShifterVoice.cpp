#include "PitchShifterVoice.h"

#include "core/SampleTime.h"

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

double PitchShifterVoice::process (double x, double feedback) noexcept
{
    const double length = windowLength;
    double sum = 0.0;

    for (int k = 0; k < numTaps; ++k)
    {
        double pos = readPhase + tapPositions[k];
        if (pos >= length)
            pos -= length;

        const int i = (int) pos;
        const double frac = pos - i;
        const double next = i < lastInterpIndex ? buffer[(size_t) i + 1] : buffer[0];
        const double s = buffer[(size_t) i] + (next - buffer[(size_t) i]) * frac;

        int distance = i - writeIndex;
        while (distance < 0)
            distance = (int) (distance + length);

        const int windowIndex = std::min ((int) (distance * inverseWindowLength * windowSize), windowSize - 1);
        sum += s * window[(size_t) windowIndex];
    }

    readPhase += ratio;
    while (readPhase >= length) // once, unless the window is shorter than the ratio
        readPhase -= length;

    const double wet = sum * 0.45;
    buffer[(size_t) writeIndex] = x + std::clamp (wet * feedback, -1.0, 1.0);

    if (++writeIndex >= length)
        writeIndex = 0;

    return wet;
}

} // namespace crv
