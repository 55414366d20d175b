#include "PresetLibrary.h"

#include "ParameterTree.h"
#include "XmlText.h"

#include <algorithm>

namespace crv::presets
{

namespace
{
const juce::String extension = "svp";
const juce::String defaultPresetName = "User_Default";

/** The preset files of a folder by file name, ignoring case: the order Windows lists them in, on
    every system, so that the arrows and the program numbers follow the names as the browser shows
    them. */
juce::Array<juce::File> presetFilesIn (const juce::File& folder)
{
    juce::Array<juce::File> files;

    if (! folder.isDirectory())
        return files;

    for (const auto& entry : juce::RangedDirectoryIterator (folder, false, getPresetWildcard(), juce::File::findFiles))
        files.add (entry.getFile());

    std::sort (files.begin(), files.end(), [] (const juce::File& a, const juce::File& b) {
        const int order = a.getFileName().compareIgnoreCase (b.getFileName());
        return order != 0 ? order < 0 : a.getFileName() < b.getFileName();
    });
    return files;
}
} // namespace

juce::String getPresetFileExtension() { return extension; }
juce::String getPresetWildcard() { return "*." + extension; }

juce::File getPresetsFolder()
{
    // Looked up at each call, so that the application-data location can move (tests do).
    return juce::File::getSpecialLocation (juce::File::userApplicationDataDirectory)
        .getChildFile ("Corvalis_Omber")
        .getChildFile ("Presets")
        .getChildFile ("Sarovin");
}

juce::File getMidiPresetsFolder() { return getPresetsFolder().getChildFile ("MIDI"); }

juce::File getDefaultPresetFile()
{
    return getPresetsFolder().getChildFile (defaultPresetName).withFileExtension (extension);
}

juce::File getSystemPresetsFolder()
{
    auto dataFolders = juce::SystemStats::getEnvironmentVariable ("XDG_DATA_DIRS", {});
    if (dataFolders.isEmpty())
        dataFolders = "/usr/local/share:/usr/share";

    for (const auto& path : juce::StringArray::fromTokens (dataFolders, ":", {}))
    {
        if (! juce::File::isAbsolutePath (path))
            continue;

        const auto folder = juce::File (path).getChildFile ("sarovin").getChildFile ("presets");
        if (folder.isDirectory())
            return folder;
    }

    return juce::File ("/usr/share/sarovin/presets");
}

void createPresetFolders (const juce::File& systemPresets)
{
    const auto folder = getPresetsFolder();
    const auto firstStart = ! folder.isDirectory();

    folder.createDirectory();
    getMidiPresetsFolder().createDirectory();

    // Only once, so that a factory preset the user deletes stays deleted.
    if (firstStart)
        copyFactoryPresets (systemPresets, folder);
}

int copyFactoryPresets (const juce::File& systemPresets, const juce::File& userPresets)
{
    int copied = 0;

    for (const auto& file : presetFilesIn (systemPresets))
    {
        const auto target = userPresets.getChildFile (file.getFileName());
        if (! target.exists() && file.copyFileTo (target))
            ++copied;
    }

    return copied;
}

juce::Result savePreset (const juce::ValueTree& state, const juce::File& file)
{
    const auto xml = state.createXml();
    if (xml == nullptr)
        return juce::Result::fail ("Invalid preset data supplied, failed to save preset.");

    juce::XmlElement::TextFormat format;
    format.dtd = " "; // the document type stands as a single space on its own line
    if (! xml->writeTo (file, format))
        return juce::Result::fail ("Could not write preset to file.");

    return juce::Result::ok();
}

juce::Result loadPreset (const juce::File& file, juce::AudioProcessorValueTreeState& parameters)
{
    // A document without a single parameter value (a MIDI map, any other XML) is no preset: taking
    // it would put every parameter back to its default.
    const auto xml = xmlText::parseCompleteFile (file);
    if (xml == nullptr || xml->getChildByName ("PARAM") == nullptr)
        return juce::Result::fail ("Invalid preset file supplied, could not load preset.");

    parameters.state = parameterTree::fromXml (*xml);
    return juce::Result::ok();
}

void saveAsDefaultPreset (const juce::ValueTree& state) { savePreset (state, getDefaultPresetFile()); }

void loadStartupPreset (PresetInfo& info, juce::AudioProcessorValueTreeState& parameters,
                        const juce::String& fallbackName)
{
    const auto defaultFile = getDefaultPresetFile();

    if (defaultFile.existsAsFile())
    {
        loadPreset (defaultFile, parameters);
        info.setFile (defaultFile);
        info.setName (defaultPresetName);
        return;
    }

    if (fallbackName.isEmpty())
        return;

    const auto fallback = getPresetsFolder().getChildFile (fallbackName).withFileExtension (extension);

    if (fallback.existsAsFile())
    {
        loadPreset (fallback, parameters);
        info.setFile (fallback);
        info.setName (fallbackName);
    }
}

juce::StringArray listMidiPresetFiles()
{
    juce::StringArray names;

    for (const auto& file : presetFilesIn (getMidiPresetsFolder()))
        names.add (file.getFileName());

    return names;
}

juce::File getMidiPresetFile (const juce::StringArray& names, int index)
{
    if (! juce::isPositiveAndBelow (index, names.size()))
        return {};

    return getMidiPresetsFolder().getChildFile (names[index]);
}

juce::File getPreviousPresetFile (const juce::File& current)
{
    if (! current.existsAsFile())
        return {};

    const auto files = presetFilesIn (current.getParentDirectory());
    const int index = files.indexOf (current);
    return index > 0 ? files[index - 1] : juce::File();
}

juce::File getNextPresetFile (const juce::File& current)
{
    if (! current.existsAsFile())
        return {};

    const auto files = presetFilesIn (current.getParentDirectory());
    const int index = files.indexOf (current);
    return index >= 0 && index + 1 < files.size() ? files[index + 1] : juce::File();
}

juce::File getFirstPresetFile()
{
    const auto files = presetFilesIn (getPresetsFolder());
    return files.isEmpty() ? juce::File() : files.getFirst();
}

} // namespace crv::presets
