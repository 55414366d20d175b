#pragma once

#include "persistence/PresetInfo.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <atomic>
#include <functional>

namespace crv
{

/** The preset actions of a plug-in instance: loading and saving preset files, stepping through
    the presets folder, recalling the preset browser's choice and the MIDI preset a program
    change names. Holds the current preset and the listing of the MIDI presets. The actions run
    on the message thread; only queueProgramChange comes from the audio thread. */
class PresetController
{
public:
    /** resetModules clears the effect's audio memory between two audio blocks; the controller
        calls it after a recall. */
    PresetController (juce::AudioProcessorValueTreeState& parameterState, std::function<void()> resetModules);

    /** Loads the default preset, or else the one named fallbackName, as the current one. */
    void loadStartupPreset (const juce::String& fallbackName);

    /** Loads a preset file into the parameters; resets the modules after a successful load
        when asked. Returns the load's result. */
    juce::Result loadFile (const juce::File& file, bool resetModules);
    /** Saves the current state under the file's path with the preset extension, takes it as
        current, and re-lists the MIDI presets when saved among them. Returns the file written;
        when nothing could be written, an empty File, and the current preset stays as it was. */
    juce::File saveAs (const juce::File& file);
    /** Loads a file chosen in the preset browser and takes it as current. A file that fails to
        load changes nothing; the result says why. */
    juce::Result recallFromBrowser (const juce::File& file, bool skipReset);
    /** Previous or next preset of the current one's folder (the first preset without one). A
        file that fails to load changes nothing; the result says why. */
    juce::Result step (bool forward);

    /** Audio thread: keeps a program number for the message thread to recall. */
    void queueProgramChange (int program) noexcept;
    bool isProgramChangePending() const noexcept { return programChangePending.load(); }
    /** Recalls the MIDI preset of a program change waiting from the audio thread, taking it as
        current when asked; returns whether one waited. A preset that fails to load changes
        nothing and is reported in the log. */
    bool recallPendingProgramChange (bool takeAsCurrent);

    /** The current preset. */
    PresetInfo& getInfo() noexcept { return info; }
    /** File names of the MIDI presets folder as program changes count them. */
    const juce::StringArray& getMidiPresetFiles() const noexcept { return midiPresetFiles; }

private:
    juce::AudioProcessorValueTreeState& parameters;
    std::function<void()> resetModulesBetweenBlocks;

    PresetInfo info;
    juce::StringArray midiPresetFiles;
    std::atomic<bool> programChangePending { false };
    std::atomic<int> pendingProgramChange { 0 };

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (PresetController)
};

} // namespace crv
