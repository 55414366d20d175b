#include "ModulationIndicators.h"

#include "widgets/CrvColours.h"

namespace crv::modulationIndicators
{

float rangeOf (const juce::ValueTree& ranges, const juce::String& parameterID)
{
    return (float) (double) ranges.getProperty (juce::Identifier (parameterID), 0.0);
}

void showOnKnob (CrvKnob& knob, float range, bool squared)
{
    if (range == knob.modulationAmount)
        return;

    knob.modulationAmount = juce::jlimit (0.0f, 1.0f, range);
    knob.squareModulation = squared;
    knob.repaint();
}

void showOnComboBox (CrvComboBox& box, bool modulated)
{
    if (modulated == box.modulated)
        return;

    box.modulated = modulated;
    box.setColour (juce::ComboBox::outlineColourId, modulated ? CrvColours::modulatedOutline : CrvColours::outline);
}

void showOnDisplay (ParameterGraphicalDisplay& display, bool modulated)
{
    if (modulated == display.highlighted)
        return;

    display.highlighted = modulated;
    display.repaint();
}

} // namespace crv::modulationIndicators
