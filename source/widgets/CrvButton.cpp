#include "CrvButton.h"

namespace crv
{

void CrvButton::mouseDown (const juce::MouseEvent& event)
{
    if (event.mods.isAltDown())
    {
        showControllerMenu (*this);
        return;
    }

    TextButton::mouseDown (event);
}

void CrvButton::paintOverChildren (juce::Graphics& g) { paintControllerMark (g, getLocalBounds().toFloat()); }

juce::String CrvButton::getTooltip()
{
    return parameterName.isEmpty() ? TextButton::getTooltip() : describe (getToggleState() ? "On" : "Off");
}

} // namespace crv
