#include "PresetController.h"

#include "persistence/ParameterTree.h"
#include "persistence/PresetLibrary.h"

namespace crv
{

PresetController::PresetController (juce::AudioProcessorValueTreeState& parameterState,
                                    std::function<void()> resetModules)
    : parameters (parameterState), resetModulesBetweenBlocks (std::move (resetModules)),
      midiPresetFiles (presets::listMidiPresetFiles())
{}

void PresetController::loadStartupPreset (const juce::String& fallbackName)
{
    presets::loadStartupPreset (info, parameters, fallbackName);
}

juce::Result PresetController::loadFile (const juce::File& file, bool resetModules)
{
    auto result = presets::loadPreset (file, parameters);

    if (result.wasOk() && resetModules)
        resetModulesBetweenBlocks();

    return result;
}

juce::File PresetController::saveAs (const juce::File& file)
{
    const auto extension = presets::getPresetFileExtension();
    const auto target = file.hasFileExtension (extension) ? file : file.withFileExtension (extension);

    if (const auto saved = presets::savePreset (parameterTree::copyInCreationOrder (parameters), target);
        saved.failed())
    {
        juce::Logger::writeToLog ("Sarovin: could not save the preset " + target.getFullPathName() + ": "
                                  + saved.getErrorMessage());
        return {};
    }

    info.takeFile (target);

    if (target.getParentDirectory() == presets::getMidiPresetsFolder())
        midiPresetFiles = presets::listMidiPresetFiles();

    return target;
}

juce::Result PresetController::recallFromBrowser (const juce::File& file, bool skipReset)
{
    auto result = loadFile (file, ! skipReset);

    if (result.wasOk())
        info.takeFile (file);

    return result;
}

juce::Result PresetController::step (bool forward)
{
    const auto& current = info.getFile();
    const auto target = ! current.existsAsFile() ? presets::getFirstPresetFile()
                        : forward                ? presets::getNextPresetFile (current)
                                                 : presets::getPreviousPresetFile (current);

    if (target == juce::File() || ! target.existsAsFile())
        return juce::Result::ok();

    auto result = loadFile (target, true);

    if (result.wasOk())
        info.takeFile (target);

    return result;
}

void PresetController::queueProgramChange (int program) noexcept
{
    pendingProgramChange = program;
    programChangePending = true;
}

bool PresetController::recallPendingProgramChange (bool takeAsCurrent)
{
    if (! programChangePending.exchange (false))
        return false;

    const auto file = presets::getMidiPresetFile (midiPresetFiles, pendingProgramChange);

    if (file != juce::File() && file.existsAsFile())
    {
        if (const auto loaded = loadFile (file, true); loaded.failed())
            juce::Logger::writeToLog ("Sarovin: program change " + juce::String (pendingProgramChange.load()) + ", "
                                      + file.getFileName() + ": " + loaded.getErrorMessage());
        else if (takeAsCurrent)
            info.takeFile (file);
    }

    return true;
}

} // namespace crv
