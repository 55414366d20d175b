#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

#include <array>

namespace crv
{

/** Gives the sound a random push: moves each parameter of a list a random share of the way
    from its current value towards the top or the bottom of its range. List 0 holds the effect
    modules' controls, list 1 the LFO controls, list 2 the modulation-matrix slots (of which
    only those away from their default are varied). Runs on the message thread. */
class ParameterRandomizer
{
public:
    static constexpr int numLists = 3;

    explicit ParameterRandomizer (juce::AudioProcessorValueTreeState& parameterState);

    /** Varies every parameter of list 0 or 1 by the amount (0..1). */
    void randomize (int listIndex, float amount);
    /** Varies the matrix slots of list 2 that are not at their default value. */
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
