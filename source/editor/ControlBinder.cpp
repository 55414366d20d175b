#include "ControlBinder.h"

#include "EditorCommands.h"

namespace crv
{

ControlBinder::ControlBinder (const Shared& s) : shared (s), attachments (s.parameters) {}

void ControlBinder::attach (CrvKnob& knob, const juce::String& id)
{
    attachments.attachSlider (knob, id);
    knob.parameterID = id;
    knob.addChangeListener (&shared.midiLearn);
}

void ControlBinder::attach (CrvButton& button, const juce::String& id)
{
    attachments.attachButton (button, id);
    button.parameterID = id;
    button.addChangeListener (&shared.midiLearn);
}

void ControlBinder::attach (CrvComboBox& box, const juce::String& id)
{
    box.addItemList (editorCommands::syncDivisionNames(), 1);
    box.setWantsKeyboardFocus (false);
    attachments.attachComboBox (box, id);
    box.parameterID = id;
    box.addChangeListener (&shared.midiLearn);
}

void ControlBinder::attachSwitch (juce::Button& button, const juce::String& id)
{
    attachments.attachButton (button, id);
}

void ControlBinder::addShadow (juce::Component& component) { component.setComponentEffect (&shared.shadow); }

} // namespace crv
