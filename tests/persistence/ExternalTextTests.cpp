// Text from outside (chunks, files, command lines) reaches the class library's strings only as
// well-formed UTF-8.

#include "persistence/ExternalText.h"

#include <gtest/gtest.h>

namespace externalText = crv::externalText;

TEST (ExternalText, WellFormedUtf8IsKeptAndAnythingElseIsReadAsWindows1252)
{
    struct Case
    {
        const char* bytes;
        bool utf8;
        const wchar_t* expected;
    };
    const Case cases[] = {
        { "plain", true, L"plain" },
        { "caf\xc3\xa9", true, L"caf\u00e9" },
        { "caf\xe9", false, L"caf\u00e9" }, // Latin-1/1252 bytes
        { "\x80 \x93q\x94", false, L"\u20ac \u201cq\u201d" },
        { "\xff\xff\xff\xff\xff\xff", false, L"\u00ff\u00ff\u00ff\u00ff\u00ff\u00ff" },
        { "\xf0\x9f", false, L"\u00f0\u0178" }, // a sequence cut short
        { "\xff\xfe_S", false, L"\u00ff\u00fe_S" }, // not taken for UTF-16
    };

    for (const auto& c : cases)
    {
        const auto size = std::strlen (c.bytes);
        EXPECT_EQ (externalText::isUtf8 (c.bytes, size), c.utf8) << c.bytes;
        EXPECT_EQ (externalText::fromBytes (c.bytes, size), juce::String (c.expected)) << c.bytes;
        EXPECT_EQ (externalText::fromArgument (c.bytes), juce::String (c.expected)) << c.bytes;
    }

    const char withZero[] = { 'a', 'b', 0, '\xff', 'c' };
    EXPECT_EQ (externalText::fromBytes (withZero, sizeof (withZero)), "ab");
    EXPECT_TRUE (externalText::isUtf8 (withZero, sizeof (withZero)));
}
