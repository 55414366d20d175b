#pragma once

#include "MIDITarget.h"

#include <juce_gui_basics/juce_gui_basics.h>

namespace crv
{

/** A combo box that can be MIDI-learned with Alt-click; `modulated` mirrors whether the
    parameter it stands for is under modulation (the editor keeps its outline in step). */
class CrvComboBox : public juce::ComboBox, public MIDITarget
{
public:
    CrvComboBox() = default;
    ~CrvComboBox() override = default;

    void mouseDown (const juce::MouseEvent&) override;
    void paintOverChildren (juce::Graphics&) override;
    /** The box's text leaves the mouse to the box, so that hovering shows the box's tooltip. */
    void lookAndFeelChanged() override;
    /** The parameter's name and the shown value, and the controller that drives it. */
    juce::String getTooltip() override;

    bool modulated = false;

private:
    void controllerMarkChanged() override { repaint(); }

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (CrvComboBox)
};

} // namespace crv
