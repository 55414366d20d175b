#pragma once

#include <juce_core/juce_core.h>
#include <functional>

namespace crv::valueTexts
{

/** Value-to-text functions shared by the parameters (all take the plain, unnormalised value). */
using ValueToText = std::function<juce::String (float)>;

extern const ValueToText percent; // "12.34 %"
extern const ValueToText milliseconds; // "250 Ms"
extern const ValueToText hertz; // "440 Hz"
extern const ValueToText hertzFine; // "0.125 Hz"
extern const ValueToText semitones; // "-12 Semi"
extern const ValueToText decibels; // "+0.00 dB", "-INF dB" at or below -70
extern const ValueToText switchState; // "0.00" / "1.00", the text of a plain switch
extern const ValueToText tempoDivision; // "1/8d"; empty outside the table
extern const ValueToText filterMode; // "LPF", "HPF", "BPF", "NOTCH"; empty outside

} // namespace crv::valueTexts
