#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

namespace crv
{

/** Loads a Sarovin preset file (.svp) into the plug-in's parameters before a render. Only a
    file that parses as XML, has the plug-in's state tree at its root and holds parameter values
    is taken; anything else fails with a one-line message naming the file and changes nothing. */
juce::Result loadPresetFile (const juce::File& file, juce::AudioProcessorValueTreeState& parameters);

} // namespace crv
