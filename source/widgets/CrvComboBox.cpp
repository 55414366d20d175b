#include "CrvComboBox.h"

namespace crv
{

void CrvComboBox::mouseDown (const juce::MouseEvent& event)
{
    if (event.mods.isAltDown())
    {
        showControllerMenu (*this);
        return;
    }

    ComboBox::mouseDown (event);
}

void CrvComboBox::lookAndFeelChanged()
{
    ComboBox::lookAndFeelChanged();

    for (auto* child : getChildren())
        if (auto* text = dynamic_cast<juce::Label*> (child))
            text->setInterceptsMouseClicks (false, false);
}

void CrvComboBox::paintOverChildren (juce::Graphics& g) { paintControllerMark (g, getLocalBounds().toFloat()); }

juce::String CrvComboBox::getTooltip()
{
    return parameterName.isEmpty() ? ComboBox::getTooltip() : describe (getText());
}

} // namespace crv
