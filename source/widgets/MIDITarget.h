#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

namespace crv
{

/** Base of the editor's learnable controls: carries the attached parameter's ID and, after an
    Alt-click menu choice, an assign or clear request that its change listeners serve on the
    message thread. It also says what the control is in its tooltip, and shows the MIDI
    controller that drives the parameter. */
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

    /** "Name: value", the parameter's name read with spaces for underscores, the controller that
        drives it on a line of its own ("CC 74"), and the hint last. */
    juce::String describe (const juce::String& valueText) const;

    /** Takes the controller that drives the parameter (-1: none) and repaints when it changed. */
    void showMappedController (int controller);
    int getMappedController() const noexcept { return mappedController; }

    /** A small lime dot in the top-right corner of the area while a controller drives the
        parameter. */
    void paintControllerMark (juce::Graphics&, juce::Rectangle<float> area) const;

    juce::String parameterID;
    juce::String parameterName;
    juce::String hint; // how to use a control that does not look like one (a picture, a text)
    bool assignRequested = false;
    bool clearRequested = false;

protected:
    /** The control repaints itself (its controller mark changed). */
    virtual void controllerMarkChanged() {}

private:
    int mappedController = -1;

    JUCE_DECLARE_WEAK_REFERENCEABLE (MIDITarget)
    JUCE_DECLARE_NON_COPYABLE (MIDITarget)
};

} // namespace crv
