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

} // namespace crv
