#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

namespace crv
{

/** Every attachment between the editor's controls and the parameters; destroying it detaches
    them all (before the controls go). Each attached control takes the parameter ID as its
    component ID. */
class ControlAttachments
{
public:
    explicit ControlAttachments (juce::AudioProcessorValueTreeState& state);

    void attachSlider (juce::Slider& slider, const juce::String& parameterID);
    void attachButton (juce::Button& button, const juce::String& parameterID);
    /** The box's items must exist, with IDs 1, 2, 3 ... in parameter order. */
    void attachComboBox (juce::ComboBox& box, const juce::String& parameterID);

    int size() const noexcept { return (int) (sliders.size() + buttons.size() + comboBoxes.size()); }

private:
    using State = juce::AudioProcessorValueTreeState;

    State& state;
    std::vector<std::unique_ptr<State::SliderAttachment>> sliders;
    std::vector<std::unique_ptr<State::ButtonAttachment>> buttons;
    std::vector<std::unique_ptr<State::ComboBoxAttachment>> comboBoxes;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ControlAttachments)
};

} // namespace crv
