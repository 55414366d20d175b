#include "CrvPanel.h"

#include "ControlFactories.h"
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
    if (drawTop)    g.fillRect (0, 0, w, 1);
    if (drawLeft)   g.fillRect (0, 0, 2, h);
    if (drawBottom) g.fillRect (0, h - 1, w, 1);
    if (drawRight)  g.fillRect (w - 2, 0, 2, h);
}

//==============================================================================
PanelHeaderLabel::PanelHeaderLabel (const juce::String& text, juce::Colour headerColour)
    : label (makeLabel (text)), colour (headerColour)
{
    label->setJustificationType (juce::Justification::centredLeft);
    label->setFont (juce::Font (12.0f));
    addAndMakeVisible (*label);
}

void PanelHeaderLabel::paint (juce::Graphics& g)
{
    g.setColour (colour);
    g.fillRect (0, getHeight() - 2, 100, 2);
}

void PanelHeaderLabel::resized()
{
    label->setBounds (5, 0, getWidth(), getHeight() - 2);
}

//==============================================================================
SubSectionLabel::SubSectionLabel (const juce::String& text) : label (makeLabel (text))
{
    addAndMakeVisible (*label);
}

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

void SubSectionLabel::resized()
{
    label->setBounds ((getWidth() - 60) / 2, (getHeight() - 18) / 2, 60, 18);
}

} // namespace crv
