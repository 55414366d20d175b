#include "PresetFile.h"

#include "persistence/PresetLibrary.h"
#include "persistence/XmlText.h"

namespace crv
{

namespace
{
const juce::String parameterTag = "PARAM"; // one per parameter in the state tree
} // namespace

juce::Result loadPresetFile (const juce::File& file, juce::AudioProcessorValueTreeState& parameters)
{
    const auto path = file.getFullPathName();

    if (file.isDirectory())
        return juce::Result::fail ("preset " + path + " is a folder, not a preset file");

    if (! file.existsAsFile())
        return juce::Result::fail ("cannot find preset file " + path);

    // The library would take any XML as the new state; a foreign document is refused here first.
    const auto xml = xmlText::parseCompleteFile (file);

    if (xml == nullptr || ! xml->hasTagName (parameters.state.getType().toString())
        || xml->getChildByName (parameterTag) == nullptr)
    {
        return juce::Result::fail ("cannot read " + path + " as a Sarovin preset");
    }

    if (const auto loaded = presets::loadPreset (file, parameters); loaded.failed())
        return juce::Result::fail ("cannot load preset " + path + ": " + loaded.getErrorMessage());

    return juce::Result::ok();
}

} // namespace crv
