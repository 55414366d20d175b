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

} // namespace crv
