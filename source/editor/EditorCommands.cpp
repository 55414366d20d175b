#include "EditorCommands.h"

#include "core/TempoDivisions.h"
#include "persistence/Preferences.h"

namespace crv::editorCommands
{

namespace
{
void copyValue (juce::AudioProcessorValueTreeState& state, const juce::String& fromID, const juce::String& toID)
{
    auto* source = state.getParameter (fromID);
    auto* target = state.getParameter (toID);
    if (source == nullptr || target == nullptr)
        return;

    target->beginChangeGesture();
    target->setValueNotifyingHost (source->getValue());
    target->endChangeGesture();
}
} // namespace

void copyChainSettings (SarovinAudioProcessor& p, int from, int to)
{
    if (from == to || ! juce::isPositiveAndBelow (from, 3) || ! juce::isPositiveAndBelow (to, 3))
        return;

    const juce::Array<juce::String>* lists[] = {
        &p.getParameterIDs().pitchShifter[0], &p.getParameterIDs().pitchShifter[1], &p.getParameterIDs().pitchShifter[2], &p.getParameterIDs().pitchShifter[3],
        &p.getParameterIDs().delay[0], &p.getParameterIDs().delay[1], &p.getParameterIDs().delay[2], &p.getParameterIDs().delay[3], &p.getParameterIDs().delay[4],
        &p.getParameterIDs().gain, &p.getParameterIDs().pan, &p.getParameterIDs().delay[5],
    };

    for (auto* list : lists)
        copyValue (p.getParameterState(), (*list)[from], (*list)[to]);

    // Slot lists per chain: pitch, pitch-shifter mix, delay time, delay mix, gain, pan.
    const auto slots = [&p] (int chain, int control) -> const juce::Array<juce::String>& { return p.getParameterIDs().targetSlots[(size_t) (chain * 6 + control)]; };

    for (int i = 0; i < slots (from, 1).size(); ++i)
        for (int control = 0; control < 6; ++control)
            copyValue (p.getParameterState(), slots (from, control)[i], slots (to, control)[i]);
}

void initializeParameters (SarovinAudioProcessor& processor, bool isAbletonLive)
{
    for (auto* parameter : processor.getParameters())
    {
        if (! isAbletonLive)
            parameter->beginChangeGesture();

        parameter->setValueNotifyingHost (parameter->getDefaultValue());

        if (! isAbletonLive)
            parameter->endChangeGesture();
    }
}

float scaleAfter (ScaleCommand command, float s)
{
    switch (command)
    {
        case scaleUp10:
        case scaleUp25:
        {
            const float t = s + (command == scaleUp10 ? 0.1f : 0.25f);
            return t == 1.0f ? 1.0f : juce::jlimit (preferences::minScale, preferences::maxScale, t);
        }

        case scaleDown10:
        case scaleDown25:
        {
            const float t = s - (command == scaleDown10 ? 0.1f : 0.25f);
            return t > 1.0f ? t : 1.0f;
        }

        case originalSize:
        default:
            return 1.0f;
    }
}

juce::String scaleCaption (float s)
{
    return "SCALE : " + juce::String ((int) (s * 100.0f)) + "%";
}

juce::String versionCaption()
{
    return (juce::String ("Sarovin") + " " + preferences::versionText).toUpperCase();
}

juce::StringArray syncDivisionNames()
{
    juce::StringArray names;
    for (int i = 0; i < tempoDivisions::count; ++i)
        names.add (tempoDivisions::name (i).replace ("Bars", "BARS").replace ("Bar", "BAR"));
    return names;
}

} // namespace crv::editorCommands
