#include "ExternalText.h"

#include <cstring>

namespace crv::externalText
{

namespace
{
int textLength (const char* data, size_t size)
{
    const auto* end = static_cast<const char*> (std::memchr (data, 0, size));
    return (int) juce::jmin ((size_t) std::numeric_limits<int>::max(), end != nullptr ? (size_t) (end - data) : size);
}
} // namespace

bool isUtf8 (const char* data, size_t size)
{
    return data != nullptr && juce::CharPointer_UTF8::isValidString (data, textLength (data, size));
}

juce::String fromBytes (const char* data, size_t size)
{
    if (data == nullptr)
        return {};

    const int length = textLength (data, size);

    if (juce::CharPointer_UTF8::isValidString (data, length))
        return juce::String::fromUTF8 (data, length);

    // The class library's reading of text files that are not UTF-8: Windows-1252.
    return juce::String::createStringFromData (data, length);
}

juce::String fromArgument (const char* argument)
{
    return argument != nullptr ? fromBytes (argument, std::strlen (argument)) : juce::String();
}

} // namespace crv::externalText
