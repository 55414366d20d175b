#include "SubSectionLabel.h"

#include "ControlFactories.h"
#include "CrvColours.h"

namespace crv
{

SubSectionLabel::SubSectionLabel (const juce::String& text) : label (makeLabel (text)) { addAndMakeVisible (*label); }

void SubSectionLabel::paint (juce::Graphics& g)
{
    const int w = getWidth();
    const int gapStart = (w - 60) / 2;
    const int half = getHeight() / 2;

    g.setColour (CrvColours::text.withBrightness (0.5f));
    g.fillRect (0, 0, 2, half);
    g.fillRect (w - 2, 0, 2, half);

    if (gapStart > 0)
    {
        g.fillRect (0, half - 1, gapStart, 2);
        g.fillRect (w - gapStart, half - 1, gapStart, 2);
    }
}

void SubSectionLabel::resized() { label->setBounds ((getWidth() - 60) / 2, (getHeight() - 18) / 2, 60, 18); }

} // namespace crv
