#include "MIDITarget.h"

namespace crv
{

juce::PopupMenu::Options MIDITarget::controllerMenuOptions (juce::Component& control)
{
    return juce::PopupMenu::Options()
        .withTargetComponent (&control)
        .withMousePosition()
        .withItemThatMustBeVisible (1)
        .withMinimumWidth (60);
}

void MIDITarget::showControllerMenu (juce::Component& control)
{
    juce::PopupMenu menu;
    menu.addItem (1, "ASSIGN TO LAST CC");
    menu.addItem (2, "CLEAR CC MAPPING");

    // Plug-ins may not run modal loops: the menu answers asynchronously, and a control deleted
    // meanwhile is simply not told.
    juce::WeakReference<MIDITarget> target (this);
    menu.showMenuAsync (controllerMenuOptions (control), [target] (int result) {
        if (auto* t = target.get())
            t->handleControllerMenuResult (result);
    });
}

void MIDITarget::handleControllerMenuResult (int result)
{
    if (result == 1)
        assignRequested = true;
    else if (result == 2)
        clearRequested = true;
    else
        return;

    sendChangeMessage();
}

} // namespace crv
