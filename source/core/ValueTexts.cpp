#include "ValueTexts.h"

#include "TempoDivisions.h"

#include <juce_audio_basics/juce_audio_basics.h>

#include <cmath>

namespace crv::valueTexts
{

namespace
{
/** v, or a plain zero when v shows as zero at that many decimals, so that a value a hair below
    zero (a snapped 0 can land at -1.6e-6) never reads "-0.00". */
float withoutNegativeZero (float v, int decimals)
{
    return std::round (v * std::pow (10.0f, (float) decimals)) == 0.0f ? 0.0f : v;
}

juce::String fixed (float v, int decimals) { return juce::String (withoutNegativeZero (v, decimals), decimals); }
} // namespace

const ValueToText percent = [] (float v) { return fixed (v, 2) + " %"; };
const ValueToText milliseconds = [] (float v) { return juce::String (juce::roundToInt (v)) + " Ms"; };
const ValueToText hertz = [] (float v) { return juce::String (juce::roundToInt (v)) + " Hz"; };
const ValueToText hertzFine = [] (float v) { return fixed (v, 3) + " Hz"; };
const ValueToText semitones = [] (float v) { return juce::String (juce::roundToInt (v)) + " Semi"; };
const ValueToText decibels = [] (float v) { return juce::Decibels::toString (withoutNegativeZero (v, 2), 2, -70.0f); };
const ValueToText switchState = [] (float v) { return fixed (v, 2); };
const ValueToText tempoDivision = [] (float v) { return tempoDivisions::name (juce::roundToInt (v)); };

const ValueToText filterMode = [] (float v) {
    static const char* const names[] = { "LPF", "HPF", "BPF", "NOTCH" };
    const int index = juce::roundToInt (v);
    return juce::isPositiveAndBelow (index, 4) ? juce::String (names[index]) : juce::String();
};

} // namespace crv::valueTexts
