#pragma once

#include "processor/SarovinAudioProcessor.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <optional>

namespace testing_helpers
{

/** Sets a parameter by ID in its plain units, as a host would (normalised, with notification). */
void setParameter (juce::AudioProcessor& processor, const juce::String& id, float plainValue);
float getParameter (juce::AudioProcessor& processor, const juce::String& id);
juce::RangedAudioParameter& parameter (juce::AudioProcessor& processor, const juce::String& id);
juce::StringArray parameterIDs (juce::AudioProcessor& processor);

/** A stereo buffer holding the same signal in both channels. */
juce::AudioBuffer<float> stereo (const std::vector<float>& samples);
juce::AudioBuffer<float> silence (int numSamples);
juce::AudioBuffer<float> impulse (int numSamples, int position, float height = 1.0f);

/** Runs the buffer through the processor in blocks of blockSize and returns the result. */
juce::AudioBuffer<float> render (juce::AudioProcessor& processor, juce::AudioBuffer<float> input, int blockSize);

/** A play head that reports a fixed tempo, or no position at all. */
struct FixedPlayHead : juce::AudioPlayHead
{
    std::optional<double> bpm;
    bool hasPosition = true;

    juce::Optional<PositionInfo> getPosition() const override;
};

} // namespace testing_helpers
