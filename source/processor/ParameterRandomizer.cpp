#include "ParameterRandomizer.h"

#include <cmath>

namespace crv
{

ParameterRandomizer::ParameterRandomizer (juce::AudioProcessorValueTreeState& parameterState)
    : parameters (parameterState), isAbletonLive (juce::PluginHostType().isAbletonLive())
{}

juce::RangedAudioParameter* ParameterRandomizer::find (const juce::String& id) const
{
    return parameters.getParameter (id);
}

void ParameterRandomizer::randomStep (juce::RangedAudioParameter& parameter, float amount)
{
    const auto& range = parameter.getNormalisableRange();
    const float start = range.start, end = range.end, skew = range.skew;

    // The current value in the parameter's own unit, undoing the skew by hand.
    float p = parameter.getValue();
    if (skew != 1.0f && p > 0.0f)
        p = std::exp (std::log (p) / skew);
    const float v = start + (end - start) * p;

    const bool up = random.nextBool();
    const float r = random.nextFloat();
    const float w = up ? v + (end - v) * amount * r : v - (v - start) * amount * r;

    float q = (w - start) / (end - start);
    if (skew != 1.0f)
        q = std::pow (q, skew);

    if (! isAbletonLive)
        parameter.beginChangeGesture();

    parameter.setValueNotifyingHost (q);

    if (! isAbletonLive)
        parameter.endChangeGesture();
}

void ParameterRandomizer::randomize (int listIndex, float amount)
{
    if (listIndex != moduleControls && listIndex != lfoControls)
        return;

    for (auto& id : lists[(size_t) listIndex])
        if (auto* parameter = find (id))
            randomStep (*parameter, amount);
}

void ParameterRandomizer::randomizeMatrix (float amount)
{
    for (auto& id : lists[matrixSlots])
        if (auto* parameter = find (id))
            if (parameter->getValue() != parameter->getDefaultValue())
                randomStep (*parameter, amount);
}

} // namespace crv
