#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

namespace crv::parameterTree
{

/** The parameter tree that stored XML (a host chunk, a preset file) describes: the class
    library's conversion, except that a "PARAM" value that is not a finite number ("nan", "inf",
    "1e999") is left out, so that the parameter takes its default as when it has no value. A
    parameter holding NaN would put NaN into the delay lines and filter states for good. */
juce::ValueTree fromXml (const juce::XmlElement& xml);

/** A copy of the parameter tree for storing (a host chunk, a preset file), with its "PARAM"
    children in the order the processor created its parameters: the tree itself keeps them in the
    order of their IDs. Other children keep their places. */
juce::ValueTree copyInCreationOrder (juce::AudioProcessorValueTreeState& state);

} // namespace crv::parameterTree
