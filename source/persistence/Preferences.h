#pragma once

#include <juce_data_structures/juce_data_structures.h>

namespace crv::preferences
{

/** The user's settings shared by every instance: Sarovin.prefs in Corvalis_Omber below the
    application-data folder (JUCE's XML properties format), mirrored while a processor lives in
    a tree of type "Sarovin_Preferences". */

extern const juce::Identifier version; // "Version": last build that opened the file
extern const juce::Identifier uiScale; // "UI_Scale": editor scale, 1 to 2
extern const juce::Identifier scopeColour; // "Scope_Colour": index 0..6
extern const juce::Identifier scopeEnabled; // "Scope_Enabled"
extern const juce::String versionText; // "v" and the version, e.g. "v 1.2.1"

constexpr float minScale = 1.0f;
constexpr float maxScale = 2.0f;

std::unique_ptr<juce::PropertiesFile> createPreferencesFile();

/** Copies the file's values (or their defaults) into the tree, stamps the file with this
    version, and returns the UI scale, limited to 1..2. */
float read (juce::PropertiesFile& file, juce::ValueTree& tree);

/** Stores the scale and scope settings of the tree into the file and saves it if needed. */
void write (const juce::ValueTree& tree, juce::PropertiesFile& file);

/** ARGB colour of a scope colour index; indices outside 1..6 give that of 0. */
juce::uint32 scopeColourFor (int index);

} // namespace crv::preferences
