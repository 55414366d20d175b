#pragma once

#include "MIDITarget.h"

#include <juce_gui_basics/juce_gui_basics.h>

namespace crv
{

/** A toggle text button that can be MIDI-learned with Alt-click. */
class CrvButton : public juce::TextButton, public MIDITarget
{
public:
    CrvButton() = default;
    ~CrvButton() override = default;

    void mouseDown (const juce::MouseEvent&) override;
    void paintOverChildren (juce::Graphics&) override;
    /** The parameter's name and the shown value, and the controller that drives it. */
    juce::String getTooltip() override;

private:
    void controllerMarkChanged() override { repaint(); }

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (CrvButton)
};

} // namespace crv
