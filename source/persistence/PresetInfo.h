#pragma once

#include <juce_core/juce_core.h>

namespace crv
{

/** The current preset as the editor shows it: its name and file ("INIT" and no file until a
    preset is loaded or saved). Building one makes sure the MIDI presets folder exists. */
class PresetInfo
{
public:
    PresetInfo();

    const juce::String& getName() const noexcept { return name; }
    void setName (const juce::String& newName) { name = newName; }
    const juce::File& getFile() const noexcept { return file; }
    void setFile (const juce::File& newFile) { file = newFile; }

    /** Takes a preset file as current: its name without extension, and the file. */
    void takeFile (const juce::File& presetFile);

private:
    juce::String name { "INIT" };
    juce::File file;
};

} // namespace crv
