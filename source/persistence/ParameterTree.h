#pragma once

#include <juce_data_structures/juce_data_structures.h>

namespace crv::parameterTree
{

/** The parameter tree that stored XML (a host chunk, a preset file) describes: the class
    library's conversion, except that a "PARAM" value that is not a finite number ("nan", "inf",
    "1e999") is left out, so that the parameter takes its default as when it has no value. A
    parameter holding NaN would put NaN into the delay lines and filter states for good. */
juce::ValueTree fromXml (const juce::XmlElement& xml);

} // namespace crv::parameterTree
