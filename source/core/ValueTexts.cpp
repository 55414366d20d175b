#include "ValueTexts.h"

#include "TempoDivisions.h"

#include <juce_audio_basics/juce_audio_basics.h>

namespace crv::valueTexts
{

const ValueToText percent      = [] (float v) { return juce::String (v, 2) + " %"; };
const ValueToText milliseconds = [] (float v) { return juce::String (juce::roundToInt (v)) + " Ms"; };
const ValueToText hertz        = [] (float v) { return juce::String (juce::roundToInt (v)) + " Hz"; };
const ValueToText hertzFine    = [] (float v) { return juce::String (v, 3) + " Hz"; };
const ValueToText semitones    = [] (float v) { return juce::String (juce::roundToInt (v)) + " Semi"; };
const ValueToText decibels     = [] (float v) { return juce::Decibels::toString (v, 2, -70.0f); };
const ValueToText switchState  = [] (float v) { return juce::String (v, 2); };
const ValueToText tempoDivision = [] (float v) { return tempoDivisions::name (juce::roundToInt (v)); };

const ValueToText filterMode = [] (float v)
{
    static const char* const names[] = { "LPF", "HPF", "BPF", "NOTCH" };
    const int index = juce::roundToInt (v);
    return juce::isPositiveAndBelow (index, 4) ? juce::String (names[index]) : juce::String();
};

} // namespace crv::valueTexts
