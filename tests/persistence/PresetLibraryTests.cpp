#include "helpers/PresetFolderTest.h"

#include <gtest/gtest.h>

#include <cstdlib>

using namespace testing_helpers;
namespace presets = crv::presets;

using PresetTest = PresetFolderTest;

TEST_F (PresetTest, FirstRunCreatesTheFoldersAndStartsAtInit)
{
    const auto folder = ScopedUserFolders::applicationData().getChildFile ("Corvalis_Omber/Presets/Sarovin");
    EXPECT_FALSE (folder.exists());

    SarovinAudioProcessor processor;
    EXPECT_TRUE (folder.isDirectory());
    EXPECT_TRUE (folder.getChildFile ("MIDI").isDirectory());
    EXPECT_EQ (presets::getPresetsFolder(), folder);
    EXPECT_EQ (processor.getPresets().getInfo().getName(), "INIT");
    EXPECT_EQ (processor.getPresets().getInfo().getFile(), juce::File());
}

TEST_F (PresetTest, DefaultPresetWinsOverTheFallback)
{
    presets::createPresetFolders();
    savePresetWith (presets::getPresetsFolder().getChildFile ("Simple_Delay_BPF.svp"), "Delay_1_Mix", 35.0f);

    {
        SarovinAudioProcessor processor;
        EXPECT_EQ (processor.getPresets().getInfo().getName(), "Simple_Delay_BPF");
        EXPECT_FLOAT_EQ (getParameter (processor, "Delay_1_Mix"), 35.0f);
    }

    savePresetWith (presets::getDefaultPresetFile(), "Delay_1_Mix", 80.0f);
    SarovinAudioProcessor processor;
    EXPECT_EQ (processor.getPresets().getInfo().getName(), "User_Default");
    EXPECT_EQ (processor.getPresets().getInfo().getFile(), presets::getDefaultPresetFile());
    EXPECT_FLOAT_EQ (getParameter (processor, "Delay_1_Mix"), 80.0f);
}

TEST_F (PresetTest, FilesCarryADocumentTypeLineAndLoadWhateverTheirRoot)
{
    presets::createPresetFolders();
    const auto file = savePresetWith (presets::getPresetsFolder().getChildFile ("a.svp"), "Filter_Res", 40.0f);
    const auto lines = juce::StringArray::fromLines (file.loadFileAsString());
    EXPECT_TRUE (lines[0].startsWith ("<?xml version=\"1.0\" encoding=\"UTF-8\"?>"));
    EXPECT_EQ (lines[1], "");
    EXPECT_EQ (lines[2], " "); // the single-space document type, on a line of its own
    EXPECT_TRUE (lines[3].startsWith ("<Sarovin>"));

    SarovinAudioProcessor processor;
    auto text = file.loadFileAsString().replace ("<Sarovin>", "<Elsewhere>").replace ("</Sarovin>", "</Elsewhere>");
    file.replaceWithText (text);
    EXPECT_TRUE (presets::loadPreset (file, processor.getParameterState()).wasOk());
    EXPECT_FLOAT_EQ (getParameter (processor, "Filter_Res"), 40.0f);

    file.replaceWithText ("<broken");
    EXPECT_FALSE (presets::loadPreset (file, processor.getParameterState()).wasOk());
    EXPECT_FLOAT_EQ (getParameter (processor, "Filter_Res"), 40.0f);
}

TEST_F (PresetTest, ListingsFollowTheNamesIgnoringCase)
{
    presets::createPresetFolders();
    const juce::StringArray created { "delta", "Bravo", "echo", "alpha", "Foxtrot", "charlie", "golf", "Hotel" };
    const juce::StringArray sorted { "alpha", "Bravo", "charlie", "delta", "echo", "Foxtrot", "golf", "Hotel" };
    for (const auto& name : created)
    {
        savePresetWith (presets::getPresetsFolder().getChildFile (name + ".svp"), "Delay_1_Mix", 10.0f);
        savePresetWith (presets::getMidiPresetsFolder().getChildFile (name + ".svp"), "Delay_1_Mix", 10.0f);
    }

    juce::StringArray stepped;
    for (auto file = presets::getFirstPresetFile(); file != juce::File(); file = presets::getNextPresetFile (file))
        stepped.add (file.getFileNameWithoutExtension());
    EXPECT_EQ (stepped, sorted);

    juce::StringArray back;
    for (auto file = presets::getPresetsFolder().getChildFile ("Hotel.svp"); file != juce::File();
         file = presets::getPreviousPresetFile (file))
        back.insert (0, file.getFileNameWithoutExtension());
    EXPECT_EQ (back, sorted);

    const auto programs = presets::listMidiPresetFiles();
    for (int i = 0; i < sorted.size(); ++i)
        EXPECT_EQ (presets::getMidiPresetFile (programs, i).getFileNameWithoutExtension(), sorted[i])
            << "program " << i;
}

TEST_F (PresetTest, DocumentsWithoutParameterValuesAreRefused)
{
    presets::createPresetFolders();
    SarovinAudioProcessor processor;
    setParameter (processor, "Filter_Res", 40.0f);
    const auto file = presets::getPresetsFolder().getChildFile ("map.svp");

    for (const auto* text : { "<Sarovin_MIDI_MAP><ENTRY id=\"Filter_Res\" cc=\"74\"/></Sarovin_MIDI_MAP>", "<Sarovin/>",
                              "<Other><Nested/></Other>" })
    {
        file.replaceWithText (text);
        const auto result = presets::loadPreset (file, processor.getParameterState());
        EXPECT_FALSE (result.wasOk()) << text;
        EXPECT_EQ (result.getErrorMessage(), "Invalid preset file supplied, could not load preset.");
        EXPECT_FLOAT_EQ (getParameter (processor, "Filter_Res"), 40.0f) << text;
    }
}

namespace
{
struct FactoryCopyCase
{
    const char* name;
    bool systemFolderExists;
    juce::StringArray userFiles; // already in the user's folder, text "user"
    juce::StringArray expectedFactory; // user files that end up with the factory text
    int expectedCopies;
};
} // namespace

TEST_F (PresetTest, FactoryPresetsFillTheUserFolderWithoutOverwriting)
{
    const FactoryCopyCase cases[] = {
        { "empty user folder", true, {}, { "A.svp", "B.svp" }, 2 },
        { "same name kept", true, { "A.svp" }, { "B.svp" }, 1 },
        { "no system folder", false, { "A.svp" }, {}, 0 },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        const juce::TemporaryFile root;
        const auto system = root.getFile().getChildFile ("system");
        const auto user = root.getFile().getChildFile ("user");
        user.createDirectory();

        if (c.systemFolderExists)
        {
            system.createDirectory();
            for (const auto* name : { "A.svp", "B.svp" })
                system.getChildFile (name).replaceWithText ("factory");
            system.getChildFile ("notes.txt").replaceWithText ("not a preset");
        }

        for (const auto& name : c.userFiles)
            user.getChildFile (name).replaceWithText ("user");

        EXPECT_EQ (presets::copyFactoryPresets (system, user), c.expectedCopies);

        for (const auto& name : c.userFiles)
            EXPECT_EQ (user.getChildFile (name).loadFileAsString(), "user") << name;
        for (const auto& name : c.expectedFactory)
            EXPECT_EQ (user.getChildFile (name).loadFileAsString(), "factory") << name;
        EXPECT_EQ (user.getNumberOfChildFiles (juce::File::findFiles), c.userFiles.size() + c.expectedCopies);
        root.getFile().deleteRecursively();
    }
}

TEST_F (PresetTest, FactoryPresetsArriveOnlyAtTheFirstStart)
{
    const juce::TemporaryFile system;
    system.getFile().createDirectory();
    system.getFile().getChildFile ("Factory.svp").replaceWithText ("factory");

    presets::createPresetFolders (system.getFile());
    const auto copy = presets::getPresetsFolder().getChildFile ("Factory.svp");
    EXPECT_EQ (copy.loadFileAsString(), "factory");

    // A factory preset the user deleted does not come back at the next start.
    copy.deleteFile();
    presets::createPresetFolders (system.getFile());
    EXPECT_FALSE (copy.exists());
    system.getFile().deleteRecursively();
}

TEST_F (PresetTest, SystemPresetsFolderFollowsTheDataFolders)
{
    const juce::TemporaryFile data;
    const auto installed = data.getFile().getChildFile ("second/sarovin/presets");
    installed.createDirectory();

    const auto previous = juce::SystemStats::getEnvironmentVariable ("XDG_DATA_DIRS", {});
    const auto paths = data.getFile().getChildFile ("first").getFullPathName()
                       + ":relative:" + data.getFile().getChildFile ("second").getFullPathName();
    setenv ("XDG_DATA_DIRS", paths.toRawUTF8(), 1);
    EXPECT_EQ (presets::getSystemPresetsFolder(), installed);

    setenv ("XDG_DATA_DIRS", data.getFile().getChildFile ("first").getFullPathName().toRawUTF8(), 1);
    EXPECT_EQ (presets::getSystemPresetsFolder(), juce::File ("/usr/share/sarovin/presets"));

    setenv ("XDG_DATA_DIRS", previous.toRawUTF8(), 1);
    data.getFile().deleteRecursively();
}
