#include "XmlText.h"

namespace crv::xmlText
{

namespace
{
/** True when a processing instruction ("<?...") follows the start of the root element. The class
    library's parser never returns from one that is followed by text inside an element; the
    documents read here have none but the XML declaration before the root. */
bool hasProcessingInstructionInside (const juce::String& text)
{
    auto p = text.getCharPointer();

    // The root element starts at the first "<" that opens neither a processing instruction nor a
    // declaration or comment ("<!").
    for (;; ++p)
    {
        const auto c = *p;
        if (c == 0)
            return false;

        if (c == '<' && p[1] != '?' && p[1] != '!')
            break;
    }

    return p.indexOf (juce::CharPointer_ASCII ("<?")) >= 0;
}

/** True when the text ends inside a hexadecimal character reference ("&#x" and at most eight
    digits, no ";"): the class library's parser steps over the end of the text there and reads
    on beyond it. Such a reference is malformed, so the document would be refused anyway. */
bool endsInHexReference (const juce::String& text)
{
    const int ampersand = text.lastIndexOfChar ('&');
    if (ampersand < 0)
        return false;

    const auto reference = text.substring (ampersand + 1);
    return (reference.startsWith ("#x") || reference.startsWith ("#X")) && reference.length() <= 2 + 8
           && reference.substring (2).containsOnly ("0123456789abcdefABCDEF");
}
} // namespace

std::unique_ptr<juce::XmlElement> parseComplete (const juce::String& text)
{
    if (hasProcessingInstructionInside (text) || endsInHexReference (text))
        return nullptr;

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
