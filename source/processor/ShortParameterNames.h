#pragma once

#include <juce_core/juce_core.h>

namespace crv
{

/** A parameter name for a host that takes at most maxLength characters (a VST 2 host: 32): the
    full name when it fits, otherwise a shortened form that stays unique among the plug-in's
    names and readable ("Matrix_LFO_1_to_Pitch_Shifter_1_Pitch" becomes
    "Matrix_LFO_1_to_PShift_1_Pitch"), where cutting the end off would give several parameters
    the same name. */
juce::String shortParameterName (const juce::String& name, int maxLength);

} // namespace crv
