#include "Measure.h"

#include <juce_dsp/juce_dsp.h>

#include <cmath>

namespace testing_helpers
{

double zeroCrossingFrequency (const float* samples, int numSamples, double sampleRate)
{
    double first = -1.0, last = -1.0;
    int crossings = 0;

    for (int i = 1; i < numSamples; ++i)
    {
        if (samples[i - 1] < 0.0f && samples[i] >= 0.0f)
        {
            const double position = (i - 1) + samples[i - 1] / (double) (samples[i - 1] - samples[i]);

            if (first < 0.0)
                first = position;
            else
                ++crossings;

            last = position;
        }
    }

    return crossings > 0 ? crossings * sampleRate / (last - first) : 0.0;
}

double rms (const float* samples, int numSamples)
{
    double sum = 0.0;
    for (int i = 0; i < numSamples; ++i)
        sum += (double) samples[i] * samples[i];
    return numSamples > 0 ? std::sqrt (sum / numSamples) : 0.0;
}

double dominantFrequency (const float* samples, int numSamples, double sampleRate, int order)
{
    const int size = 1 << order;
    std::vector<float> data ((size_t) size * 2, 0.0f);

    for (int i = 0; i < std::min (size, numSamples); ++i)
        data[(size_t) i] = samples[i] * 0.5f
                           * (1.0f - std::cos (juce::MathConstants<float>::twoPi * (float) i / (float) size));

    juce::dsp::FFT fft (order);
    fft.performFrequencyOnlyForwardTransform (data.data());

    int peak = 1;
    for (int bin = 1; bin < size / 2; ++bin)
        if (data[(size_t) bin] > data[(size_t) peak])
            peak = bin;

    return peak * sampleRate / size;
}

double toneAmplitude (const float* samples, int numSamples, double frequency, double sampleRate)
{
    const double w = juce::MathConstants<double>::twoPi * frequency / sampleRate;
    const double coefficient = 2.0 * std::cos (w);
    double s1 = 0.0, s2 = 0.0;

    for (int i = 0; i < numSamples; ++i)
    {
        const double s0 = samples[i] + coefficient * s1 - s2;
        s2 = s1;
        s1 = s0;
    }

    const double power = s1 * s1 + s2 * s2 - coefficient * s1 * s2;
    return 2.0 * std::sqrt (std::max (0.0, power)) / numSamples;
}

int peakIndex (const float* samples, int numSamples)
{
    int index = 0;
    for (int i = 1; i < numSamples; ++i)
        if (std::abs (samples[i]) > std::abs (samples[index]))
            index = i;
    return index;
}

bool allFinite (const juce::AudioBuffer<float>& buffer)
{
    for (int ch = 0; ch < buffer.getNumChannels(); ++ch)
        for (int i = 0; i < buffer.getNumSamples(); ++i)
            if (! std::isfinite (buffer.getSample (ch, i)))
                return false;
    return true;
}

juce::AudioBuffer<float> sine (double frequency, double sampleRate, int numSamples, float amplitude)
{
    juce::AudioBuffer<float> buffer (2, numSamples);
    for (int i = 0; i < numSamples; ++i)
    {
        const auto x = amplitude * (float) std::sin (juce::MathConstants<double>::twoPi * frequency * i / sampleRate);
        buffer.setSample (0, i, x);
        buffer.setSample (1, i, x);
    }
    return buffer;
}

} // namespace testing_helpers
