#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

namespace crv
{

/** Base of the editor's learnable controls: carries the attached parameter's ID and, after an
    Alt-click menu choice, an assign or clear request that its change listeners serve on the
    message thread. */
class MIDITarget : public juce::ChangeBroadcaster
{
public:
    MIDITarget() = default;
    ~MIDITarget() override = default;

    /** Opens "ASSIGN TO LAST CC" / "CLEAR CC MAPPING" at the mouse over the control; a choice
        sets the request and notifies the listeners, dismissing the menu does nothing. */
    void showControllerMenu (juce::Component& control);

    /** Where the menu opens: at the mouse, scaled as the control is shown (JUCE scales a menu
        by its target component's transforms). */
    static juce::PopupMenu::Options controllerMenuOptions (juce::Component& control);

    /** Applies a menu result: 1 assign, 2 clear, anything else nothing. */
    void handleControllerMenuResult (int result);

    juce::String parameterID;
    bool assignRequested = false;
    bool clearRequested = false;

private:
    JUCE_DECLARE_WEAK_REFERENCEABLE (MIDITarget)
    JUCE_DECLARE_NON_COPYABLE (MIDITarget)
};

} // namespace crv
