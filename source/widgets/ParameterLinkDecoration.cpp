#include "ParameterLinkDecoration.h"

#include "CrvColours.h"

namespace crv
{

ParameterLinkDecoration::ParameterLinkDecoration (juce::Colour colour, bool isStraight)
    : linkColour (colour.withBrightness (0.5f)), straight (isStraight)
{
    setOpaque (false);
    setInterceptsMouseClicks (false, false);
}

void ParameterLinkDecoration::paint (juce::Graphics& g)
{
    const int w = getWidth(), h = getHeight();
    g.setColour (linkColour);

    if (straight)
    {
        g.fillRect (0, h / 2, w, 1);
    }
    else if (fallsToRight)
    {
        g.fillRect (0, 0, w / 2, 1);
        g.fillRect (w / 2, 0, 1, h);
        g.fillRect (w / 2, h - 1, w / 2, 1);
    }
    else
    {
        g.fillRect (0, h - 1, w / 2, 1);
        g.fillRect (w / 2, 0, 1, h);
        g.fillRect (w / 2, 0, w / 2, 1);
    }
}

} // namespace crv
