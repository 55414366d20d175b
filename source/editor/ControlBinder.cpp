#include "ControlBinder.h"

#include "EditorCommands.h"

namespace crv
{

ControlBinder::ControlBinder (const Shared& s) : shared (s), attachments (s.parameters) {}

void ControlBinder::attach (CrvKnob& knob, const juce::String& id)
{
    attachments.attachSlider (knob, id);
    knob.parameter = shared.parameters.getParameter (id);
    name (knob, id);
}

void ControlBinder::attach (CrvButton& button, const juce::String& id)
{
    attachments.attachButton (button, id);
    name (button, id);
}

void ControlBinder::attach (CrvComboBox& box, const juce::String& id)
{
    box.addItemList (editorCommands::syncDivisionNames(), 1);
    box.setWantsKeyboardFocus (false);
    attachments.attachComboBox (box, id);
    name (box, id);
}

void ControlBinder::name (MIDITarget& target, const juce::String& id)
{
    target.parameterID = id;
    if (auto* parameter = shared.parameters.getParameter (id))
        target.parameterName = parameter->getName (maximumNameLength);
    shared.midiLearn.track (target);
}

void ControlBinder::attachSwitch (juce::Button& button, const juce::String& id)
{
    attachments.attachButton (button, id);
}

void ControlBinder::addShadow (juce::Component& component) { component.setComponentEffect (&shared.shadow); }

} // namespace crv
