#include "CrvPanel.h"

#include "CrvColours.h"

namespace crv
{

CrvPanel::CrvPanel (bool withHeader) : hasHeader (withHeader) {}

void CrvPanel::paint (juce::Graphics& g)
{
    const int w = getWidth(), h = getHeight();

    g.fillAll (dimmed ? CrvColours::panel.withMultipliedBrightness (0.8f) : CrvColours::panel);

    g.setGradientFill (juce::ColourGradient (juce::Colour (0x00ffffff), 0.0f, 0.15f * (float) h,
                                             juce::Colours::white.withAlpha (0.02f), 0.0f, (float) h, false));
    g.fillRect (g.getClipBounds());

    if (hasHeader)
    {
        g.setColour (juce::Colours::white.withAlpha (0.04f));
        g.fillRect (0, 0, w, headerHeight);
    }

    g.setColour (CrvColours::panelBorder);
    if (drawTop)
        g.fillRect (0, 0, w, 1);
    if (drawLeft)
        g.fillRect (0, 0, 2, h);
    if (drawBottom)
        g.fillRect (0, h - 1, w, 1);
    if (drawRight)
        g.fillRect (w - 2, 0, 2, h);
}

} // namespace crv
