#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

#include <array>

namespace crv
{

/** Gives the sound a random push: moves each parameter of a list a random share of the way
    from its current value towards the top or the bottom of its range. The lists hold the effect
    modules' controls, the LFO controls and the modulation-matrix slots (of which only those
    away from their default are varied). Runs on the message thread. */
class ParameterRandomizer
{
public:
    enum List { moduleControls, lfoControls, matrixSlots, numLists };

    explicit ParameterRandomizer (juce::AudioProcessorValueTreeState& parameterState);

    /** Varies every parameter of moduleControls or lfoControls by the amount (0..1); any other
        list is left alone. */
    void randomize (int listIndex, float amount);
    /** Varies the matrixSlots that are not at their default value. */
    void randomizeMatrix (float amount);

    /** Varies one parameter: two draws (direction, then distance), one host gesture. */
    void randomStep (juce::RangedAudioParameter& parameter, float amount);

    std::array<juce::StringArray, numLists> lists;
    juce::Random random;

private:
    juce::RangedAudioParameter* find (const juce::String& id) const;

    juce::AudioProcessorValueTreeState& parameters;
    bool isAbletonLive;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ParameterRandomizer)
};

} // namespace crv
