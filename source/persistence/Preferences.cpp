#include "Preferences.h"

namespace crv::preferences
{

const juce::Identifier version { "Version" };
const juce::Identifier uiScale { "UI_Scale" };
const juce::Identifier scopeColour { "Scope_Colour" };
const juce::Identifier scopeEnabled { "Scope_Enabled" };
const juce::String versionText { "v " JucePlugin_VersionString };

std::unique_ptr<juce::PropertiesFile> createPreferencesFile()
{
    juce::PropertiesFile::Options options;
    options.applicationName = "Sarovin";
    options.filenameSuffix = ".prefs";
    options.folderName = "Corvalis_Omber";
    options.osxLibrarySubFolder = "Application Support";
    options.commonToAllUsers = false;
    options.ignoreCaseOfKeyNames = false;
    options.doNotSave = false;
    options.millisecondsBeforeSaving = 3000;
    options.storageFormat = juce::PropertiesFile::storeAsXML;

    // Below the application-data folder on every system (JUCE's own Linux default is a folder
    // in the home directory).
    const auto file = juce::File::getSpecialLocation (juce::File::userApplicationDataDirectory)
                          .getChildFile (options.folderName)
                          .getChildFile (options.applicationName + options.filenameSuffix);

    return std::make_unique<juce::PropertiesFile> (file, options);
}

float read (juce::PropertiesFile& file, juce::ValueTree& tree)
{
    const auto stamped = file.getValue (version.toString());
    tree.setProperty (version, stamped, nullptr);

    if (stamped != versionText)
    {
        tree.setProperty (version, versionText, nullptr);
        file.setValue (version.toString(), versionText);
    }

    // A damaged file must not open a giant window: the scale stays within the scale commands' range.
    const float scale = juce::jlimit (minScale, maxScale, (float) file.getDoubleValue (uiScale.toString(), 1.0));
    tree.setProperty (uiScale, (double) scale, nullptr);
    tree.setProperty (scopeColour, file.getIntValue (scopeColour.toString(), 0), nullptr);
    tree.setProperty (scopeEnabled, file.getBoolValue (scopeEnabled.toString(), true), nullptr);
    return scale;
}

void write (const juce::ValueTree& tree, juce::PropertiesFile& file)
{
    file.setValue (uiScale.toString(), tree[uiScale]);
    file.setValue (scopeColour.toString(), tree[scopeColour]);
    file.setValue (scopeEnabled.toString(), tree[scopeEnabled]);
    file.saveIfNeeded();
}

juce::uint32 scopeColourFor (int index)
{
    static const juce::uint32 colours[] = { 0xff9731c2, 0xff1c91ab, 0xff199143, 0xffccb51f,
                                            0xff96ca30, 0xffc67624, 0xffbdbdbd };
    return colours[juce::isPositiveAndBelow (index, 7) ? index : 0];
}

} // namespace crv::preferences
