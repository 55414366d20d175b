#include "XmlText.h"

namespace crv::xmlText
{

std::unique_ptr<juce::XmlElement> parseComplete (const juce::String& text)
{
    juce::XmlDocument document (text);
    auto xml = document.getDocumentElement();

    if (xml == nullptr || document.getLastParseError().isNotEmpty())
        return nullptr;

    const auto ending = text.trimEnd();
    const bool closed = ending.endsWith ("</" + xml->getTagName() + ">")
                     || (ending.endsWith ("/>") && xml->getNumChildElements() == 0);

    return closed ? std::move (xml) : nullptr;
}

std::unique_ptr<juce::XmlElement> parseCompleteFile (const juce::File& file)
{
    if (! file.existsAsFile())
        return nullptr;

    return parseComplete (file.loadFileAsString());
}

} // namespace crv::xmlText
