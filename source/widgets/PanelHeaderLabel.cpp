#include "PanelHeaderLabel.h"

#include "ControlFactories.h"
#include "CrvColours.h"

namespace crv
{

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

void PanelHeaderLabel::resized() { label->setBounds (5, 0, getWidth(), getHeight() - 2); }

} // namespace crv
