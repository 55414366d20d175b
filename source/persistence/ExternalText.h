#pragma once

#include <juce_core/juce_core.h>

/** Strings from bytes that come from outside (host chunks, command lines). The class library's
    strings take UTF-8 unchecked, and reading a malformed sequence runs past the end of the
    text; these functions never hand one over. */
namespace crv::externalText
{

/** The bytes up to the first zero byte (or size) when they are well-formed UTF-8. */
bool isUtf8 (const char* data, size_t size);

/** Well-formed UTF-8 as it is; anything else read byte by byte as Windows-1252, the reading the
    class library gives text files that are not UTF-8. Stops at the first zero byte. */
juce::String fromBytes (const char* data, size_t size);

/** The same for a zero-terminated argument. */
juce::String fromArgument (const char* argument);

} // namespace crv::externalText
