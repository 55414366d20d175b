#pragma once

#include <juce_audio_basics/juce_audio_basics.h>

namespace testing_helpers
{

/** Frequency of the strongest periodic component, from rising zero crossings (interpolated)
    between the first and last crossing of the range. */
double zeroCrossingFrequency (const float* samples, int numSamples, double sampleRate);

double rms (const float* samples, int numSamples);

/** Frequency of the largest peak of the Hann-windowed spectrum of the first 2^order samples. */
double dominantFrequency (const float* samples, int numSamples, double sampleRate, int order = 15);

/** Amplitude of the component at one frequency (Goertzel), 1.0 for a full-scale sine. */
double toneAmplitude (const float* samples, int numSamples, double frequency, double sampleRate);

/** Index of the largest absolute value. */
int peakIndex (const float* samples, int numSamples);

/** True when every sample of every channel is finite. */
bool allFinite (const juce::AudioBuffer<float>& buffer);

/** A sine in both channels. */
juce::AudioBuffer<float> sine (double frequency, double sampleRate, int numSamples, float amplitude = 0.5f);

} // namespace testing_helpers
