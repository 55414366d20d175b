#pragma once

#include <juce_core/juce_core.h>

namespace crv::xmlText
{

/** Parses a whole XML document and returns its root element, or null when the text is not
    XML or stops before the root element is closed (the class library's parser accepts a
    truncated document as far as it goes, which would load half a preset). A processing
    instruction after the start of the root element is refused as well: the class library's
    parser can loop for ever on one, and so is a text that ends inside a character reference,
    which it reads beyond. */
std::unique_ptr<juce::XmlElement> parseComplete (const juce::String& text);

/** The same for a file; null when the file cannot be read. */
std::unique_ptr<juce::XmlElement> parseCompleteFile (const juce::File& file);

} // namespace crv::xmlText
