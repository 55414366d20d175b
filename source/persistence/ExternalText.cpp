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

    // Byte by byte as Windows-1252, which differs from Latin-1 only in 0x80..0x9f. (The class
    // library's own fallback would take a leading FF FE as UTF-16 and read it unaligned.)
    static constexpr juce::juce_wchar from80to9f[32] = {
        0x20ac, 0x81,   0x201a, 0x0192, 0x201e, 0x2026, 0x2020, 0x2021, 0x02c6, 0x2030, 0x0160,
        0x2039, 0x0152, 0x8d,   0x017d, 0x8f,   0x90,   0x2018, 0x2019, 0x201c, 0x201d, 0x2022,
        0x2013, 0x2014, 0x02dc, 0x2122, 0x0161, 0x203a, 0x0153, 0x9d,   0x017e, 0x0178
    };

    juce::String result;
    result.preallocateBytes ((size_t) length * 3);

    for (int i = 0; i < length; ++i)
    {
        const auto byte = (juce::uint8) data[i];
        result += juce::String::charToString (byte >= 0x80 && byte < 0xa0 ? from80to9f[byte - 0x80]
                                                                          : (juce::juce_wchar) byte);
    }

    return result;
}

juce::String fromArgument (const char* argument)
{
    return argument != nullptr ? fromBytes (argument, std::strlen (argument)) : juce::String();
}

} // namespace crv::externalText
