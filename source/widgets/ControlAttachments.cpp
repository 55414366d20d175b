#include "ControlAttachments.h"

namespace crv
{

ControlAttachments::ControlAttachments (juce::AudioProcessorValueTreeState& parameterState) : state (parameterState) {}

void ControlAttachments::attachSlider (juce::Slider& slider, const juce::String& parameterID)
{
    sliders.push_back (std::make_unique<State::SliderAttachment> (state, parameterID, slider));
    slider.setComponentID (parameterID);

    // Knobs travel in equal steps of the parameter's own unit, without its skew, and their text
    // boxes show the slider's own number with the unit suffix rather than the parameter's text.
    if (auto* parameter = state.getParameter (parameterID))
    {
        const auto& range = parameter->getNormalisableRange();
        slider.setNormalisableRange ({ (double) range.start, (double) range.end, (double) range.interval });
        slider.textFromValueFunction = nullptr;
        slider.valueFromTextFunction = nullptr;
        slider.updateText();
    }
}

void ControlAttachments::attachButton (juce::Button& button, const juce::String& parameterID)
{
    buttons.push_back (std::make_unique<State::ButtonAttachment> (state, parameterID, button));
    button.setComponentID (parameterID);
}

void ControlAttachments::attachComboBox (juce::ComboBox& box, const juce::String& parameterID)
{
    comboBoxes.push_back (std::make_unique<State::ComboBoxAttachment> (state, parameterID, box));
    box.setComponentID (parameterID);
}

} // namespace crv
