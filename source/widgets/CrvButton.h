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

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (CrvButton)
};

} // namespace crv
