#pragma once

#include "PresetInfo.h"

#include <juce_audio_processors/juce_audio_processors.h>

namespace crv::presets
{

/** Preset files ("svp"): the parameter state tree as XML, in the presets folder below the
    user's application-data folder (Corvalis_Omber/Presets/Sarovin), with a "MIDI" child folder
    whose files MIDI program changes recall by their place in the listing. */

juce::String getPresetFileExtension(); // "svp", without the dot
juce::String getPresetWildcard(); // "*.svp"
juce::File getPresetsFolder();
juce::File getMidiPresetsFolder();
juce::File getDefaultPresetFile(); // User_Default.svp in the presets folder
/** The factory presets a system package installs: sarovin/presets in the first folder of
    XDG_DATA_DIRS that holds one (unset: /usr/local/share, then /usr/share, where the Debian
    package puts them); /usr/share/sarovin/presets when none does. */
juce::File getSystemPresetsFolder();

/** Creates the presets folders; at the first start (no presets folder yet) it fills the new
    folder with the presets of systemPresets. */
void createPresetFolders (const juce::File& systemPresets = getSystemPresetsFolder());
/** Copies the preset files of systemPresets into userPresets, keeping any file of the same name
    already there; a missing system folder copies nothing. Returns the number of files copied. */
int copyFactoryPresets (const juce::File& systemPresets, const juce::File& userPresets);

/** Writes the tree as a preset file (XML declaration, a single-space document type, UTF-8). */
juce::Result savePreset (const juce::ValueTree& state, const juce::File& file);
/** Replaces the whole state tree by the file's; a missing or malformed file changes nothing. */
juce::Result loadPreset (const juce::File& file, juce::AudioProcessorValueTreeState& parameters);
void saveAsDefaultPreset (const juce::ValueTree& state);

/** Loads the default preset, or else the fallback-named one, into parameters and info. */
void loadStartupPreset (PresetInfo& info, juce::AudioProcessorValueTreeState& parameters,
                        const juce::String& fallbackName);

/** File names of the MIDI presets folder, by name ignoring case: program change n recalls the
    n-th. */
juce::StringArray listMidiPresetFiles();
/** The MIDI preset at index of the listing; an empty File out of range. */
juce::File getMidiPresetFile (const juce::StringArray& names, int index);

/** The preset before or after the current one in its folder; an empty File at either end. */
juce::File getPreviousPresetFile (const juce::File& current);
juce::File getNextPresetFile (const juce::File& current);
/** The first preset file of the presets folder, or an empty File. */
juce::File getFirstPresetFile();

} // namespace crv::presets
