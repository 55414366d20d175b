#pragma once

#include "ValueTexts.h"

#include <juce_audio_processors/juce_audio_processors.h>

namespace crv
{

/** What a module or the processor declares for one automatable parameter. */
struct ParameterSpec
{
    juce::String id;
    juce::String name;
    juce::String label;
    juce::NormalisableRange<float> range;
    float defaultValue = 0.0f;
    valueTexts::ValueToText valueToText; // null: the plain value with 2 decimals
};

/** Creates the parameter in the tree (typed text is read as a plain number in the parameter's
    own unit) and returns the pointer to its raw value, which the audio thread reads. */
std::atomic<float>* createParameter (juce::AudioProcessorValueTreeState& state, const ParameterSpec& spec);

/** A 0/1 switch parameter; on when its raw value exceeds 0.5. */
std::atomic<float>* createSwitchParameter (juce::AudioProcessorValueTreeState& state, const juce::String& id,
                                           const juce::String& name);

inline bool isSwitchOn (const std::atomic<float>* rawValue) noexcept
{
    return rawValue->load (std::memory_order_relaxed) > 0.5f;
}

} // namespace crv
