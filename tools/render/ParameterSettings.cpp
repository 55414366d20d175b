#include "ParameterSettings.h"

#include "core/NumberText.h"

namespace crv
{

namespace
{
juce::RangedAudioParameter* findParameter (juce::AudioProcessor& processor, const juce::String& id)
{
    for (auto* parameter : processor.getParameters())
        if (auto* ranged = dynamic_cast<juce::RangedAudioParameter*> (parameter))
            if (ranged->getParameterID() == id)
                return ranged;

    return nullptr;
}

juce::String rangeText (const juce::RangedAudioParameter& parameter)
{
    const auto& range = parameter.getNormalisableRange();
    const auto unit = parameter.getLabel();

    return formatNumber (range.start) + " to " + formatNumber (range.end)
           + (unit.isNotEmpty() ? " " + unit : juce::String());
}

juce::Result applySetting (juce::AudioProcessor& processor, const juce::String& setting)
{
    if (! setting.containsChar ('='))
        return juce::Result::fail ("--set takes ID=VALUE, not \"" + setting + "\"");

    const auto id = setting.upToFirstOccurrenceOf ("=", false, false).trim();
    const auto valueText = setting.fromFirstOccurrenceOf ("=", false, false);

    auto* parameter = findParameter (processor, id);
    if (parameter == nullptr)
        return juce::Result::fail ("unknown parameter ID \"" + id + "\" (see --list-parameters)");

    const auto& range = parameter->getNormalisableRange();
    const auto value = parseNumber (valueText);

    if (! value.has_value() || *value < range.start || *value > range.end)
        return juce::Result::fail (id + " (" + parameter->getName (64) + ") takes a number from "
                                   + rangeText (*parameter) + ", not \"" + valueText + "\"");

    parameter->setValueNotifyingHost (parameter->convertTo0to1 ((float) *value));
    return juce::Result::ok();
}
} // namespace

juce::Result applyParameterSettings (juce::AudioProcessor& processor, const juce::StringArray& settings)
{
    for (const auto& setting : settings)
    {
        const auto result = applySetting (processor, setting);
        if (result.failed())
            return result;
    }

    return juce::Result::ok();
}

juce::String describeParameters (juce::AudioProcessor& processor)
{
    juce::Array<juce::RangedAudioParameter*> parameters;
    int idWidth = 2, nameWidth = 4, rangeWidth = 5;

    for (auto* parameter : processor.getParameters())
    {
        if (auto* ranged = dynamic_cast<juce::RangedAudioParameter*> (parameter))
        {
            parameters.add (ranged);
            idWidth = juce::jmax (idWidth, ranged->getParameterID().length());
            nameWidth = juce::jmax (nameWidth, ranged->getName (64).length());
            rangeWidth = juce::jmax (rangeWidth, rangeText (*ranged).length());
        }
    }

    constexpr int gap = 2;
    const auto row = [&] (const juce::String& id, const juce::String& name, const juce::String& range,
                          const juce::String& defaultValue) {
        return id.paddedRight (' ', idWidth + gap) + name.paddedRight (' ', nameWidth + gap)
               + range.paddedRight (' ', rangeWidth + gap) + defaultValue + "\n";
    };

    auto text = row ("ID", "Name", "Range", "Default");

    for (auto* parameter : parameters)
        text << row (parameter->getParameterID(), parameter->getName (64), rangeText (*parameter),
                     formatNumber (parameter->convertFrom0to1 (parameter->getDefaultValue())));

    return text;
}

} // namespace crv
