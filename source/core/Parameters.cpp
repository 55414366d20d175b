#include "Parameters.h"

namespace crv
{

std::atomic<float>* createParameter (juce::AudioProcessorValueTreeState& state, const ParameterSpec& spec)
{
    using Attributes = juce::AudioProcessorValueTreeStateParameterAttributes;

    auto toText = spec.valueToText != nullptr ? spec.valueToText : valueTexts::switchState;

    state.createAndAddParameter (std::make_unique<juce::AudioProcessorValueTreeState::Parameter> (
        juce::ParameterID { spec.id, 1 }, spec.name, spec.range, spec.defaultValue,
        Attributes().withLabel (spec.label).withStringFromValueFunction ([toText] (float v, int) {
            return toText (v);
        })));

    return state.getRawParameterValue (spec.id);
}

std::atomic<float>* createSwitchParameter (juce::AudioProcessorValueTreeState& state, const juce::String& id,
                                           const juce::String& name)
{
    return createParameter (state, { id, name, {}, { 0.0f, 1.0f, 1.0f, 1.0f }, 0.0f, nullptr });
}

} // namespace crv
