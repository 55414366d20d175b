#pragma once

#include "widgets/CCMapperUIManager.h"
#include "widgets/ControlAttachments.h"
#include "widgets/CrvButton.h"
#include "widgets/CrvComboBox.h"
#include "widgets/CrvKnob.h"

namespace crv
{

/** Binds the controls of one editor section: attaches each to its parameter, makes the
    learnable ones answer MIDI learn, and gives knobs and displays the shared drop shadow. A
    section declares its binder after its controls, so that the attachments go first. */
class ControlBinder
{
public:
    /** What the binders of all sections share; the editor owns it and outlives its sections. */
    struct Shared
    {
        juce::AudioProcessorValueTreeState& parameters;
        CCMapperUIManager& midiLearn;
        juce::ImageEffectFilter& shadow;
    };

    explicit ControlBinder (const Shared& shared);

    void attach (CrvKnob& knob, const juce::String& parameterID);
    void attach (CrvButton& button, const juce::String& parameterID);
    /** Lists the sync divisions in the box first (the parameter's choices). */
    void attach (CrvComboBox& box, const juce::String& parameterID);
    /** A switch that is not learnable (the chain power and serial buttons). */
    void attachSwitch (juce::Button& button, const juce::String& parameterID);

    void addShadow (juce::Component& component);

    juce::AudioProcessorValueTreeState& getParameters() const noexcept { return shared.parameters; }

private:
    static constexpr int maximumNameLength = 64;

    /** Gives the control its parameter's ID and name, and has MIDI learn serve and mark it. */
    void name (MIDITarget& target, const juce::String& parameterID);

    Shared shared;
    ControlAttachments attachments;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ControlBinder)
};

} // namespace crv
