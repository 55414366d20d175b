// XML from outside (chunks, preset and map files) reaches the parser only when it is one whole
// document the parser can finish.

#include "persistence/XmlText.h"

#include <gtest/gtest.h>

TEST (XmlText, TakesWholeDocumentsAndRefusesWhatTheParserCannotEnd)
{
    struct Case
    {
        const char* text;
        bool taken;
    };
    const Case cases[] = {
        { "<a><b x=\"1\"/>text</a>", true },
        { "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n\n \n<a/>", true },
        { "<!-- note --><a><!-- inside -->text</a>", true },
        { "<a><b x=\"1\"/>", false }, // cut short
        { "<a><?pi?>text</a>", false }, // the parser would never return
        { "<a><b/><?xml version=\"2.0\"?>\n<c/></a>", false },
        { "not xml", false },
        { "<a>&#x41;</a>", true },
        { "<a>&#x", false }, // the parser would read past the end of the text
        { "<a>&#X4f", false },
    };

    for (const auto& c : cases)
        EXPECT_EQ (crv::xmlText::parseComplete (c.text) != nullptr, c.taken) << c.text;
}
