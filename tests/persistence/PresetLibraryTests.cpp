#include "helpers/PresetFolderTest.h"

#include <gtest/gtest.h>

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
    EXPECT_EQ (lines[2], " ");   // the single-space document type, on a line of its own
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
    for (auto file = presets::getPresetsFolder().getChildFile ("Hotel.svp"); file != juce::File(); file = presets::getPreviousPresetFile (file))
        back.insert (0, file.getFileNameWithoutExtension());
    EXPECT_EQ (back, sorted);

    const auto programs = presets::listMidiPresetFiles();
    for (int i = 0; i < sorted.size(); ++i)
        EXPECT_EQ (presets::getMidiPresetFile (programs, i).getFileNameWithoutExtension(), sorted[i]) << "program " << i;
}

TEST_F (PresetTest, DocumentsWithoutParameterValuesAreRefused)
{
    presets::createPresetFolders();
    SarovinAudioProcessor processor;
    setParameter (processor, "Filter_Res", 40.0f);
    const auto file = presets::getPresetsFolder().getChildFile ("map.svp");

    for (const auto* text : { "<Sarovin_MIDI_MAP><ENTRY id=\"Filter_Res\" cc=\"74\"/></Sarovin_MIDI_MAP>",
                              "<Sarovin/>", "<Other><Nested/></Other>" })
    {
        file.replaceWithText (text);
        const auto result = presets::loadPreset (file, processor.getParameterState());
        EXPECT_FALSE (result.wasOk()) << text;
        EXPECT_EQ (result.getErrorMessage(), "Invalid preset file supplied, could not load preset.");
        EXPECT_FLOAT_EQ (getParameter (processor, "Filter_Res"), 40.0f) << text;
    }
}
