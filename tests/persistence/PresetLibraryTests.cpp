#include "helpers/ProcessorHarness.h"
#include "helpers/TestEnvironment.h"
#include "persistence/PresetLibrary.h"

#include <gtest/gtest.h>

#include <thread>

using namespace testing_helpers;
namespace presets = crv::presets;

namespace
{
struct PresetTest : ::testing::Test
{
    void SetUp() override { ScopedUserFolders::applicationData().getChildFile ("Corvalis_Omber").deleteRecursively(); }
    void TearDown() override { SetUp(); }

    /** Saves a full dump of a processor with one parameter changed. */
    static juce::File savePresetWith (const juce::File& file, const juce::String& id, float value)
    {
        SarovinAudioProcessor maker;
        setParameter (maker, id, value);
        EXPECT_TRUE (presets::savePreset (maker.parameters.copyState(), file).wasOk());
        return file;
    }
};
} // namespace

TEST_F (PresetTest, FirstRunCreatesTheFoldersAndStartsAtInit)
{
    const auto folder = ScopedUserFolders::applicationData().getChildFile ("Corvalis_Omber/Presets/Sarovin");
    EXPECT_FALSE (folder.exists());

    SarovinAudioProcessor processor;
    EXPECT_TRUE (folder.isDirectory());
    EXPECT_TRUE (folder.getChildFile ("MIDI").isDirectory());
    EXPECT_EQ (presets::getPresetsFolder(), folder);
    EXPECT_EQ (processor.info.getName(), "INIT");
    EXPECT_EQ (processor.info.getFile(), juce::File());
}

TEST_F (PresetTest, DefaultPresetWinsOverTheFallback)
{
    presets::createPresetFolders();
    savePresetWith (presets::getPresetsFolder().getChildFile ("Simple_Delay_BPF.svp"), "Delay_1_Mix", 35.0f);

    {
        SarovinAudioProcessor processor;
        EXPECT_EQ (processor.info.getName(), "Simple_Delay_BPF");
        EXPECT_FLOAT_EQ (getParameter (processor, "Delay_1_Mix"), 35.0f);
    }

    savePresetWith (presets::getDefaultPresetFile(), "Delay_1_Mix", 80.0f);
    SarovinAudioProcessor processor;
    EXPECT_EQ (processor.info.getName(), "User_Default");
    EXPECT_EQ (processor.info.getFile(), presets::getDefaultPresetFile());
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
    EXPECT_TRUE (presets::loadPreset (file, processor.parameters).wasOk());
    EXPECT_FLOAT_EQ (getParameter (processor, "Filter_Res"), 40.0f);

    file.replaceWithText ("<broken");
    EXPECT_FALSE (presets::loadPreset (file, processor.parameters).wasOk());
    EXPECT_FLOAT_EQ (getParameter (processor, "Filter_Res"), 40.0f);
}

TEST_F (PresetTest, SavingAddsOrReplacesTheExtension)
{
    SarovinAudioProcessor processor;
    const auto folder = presets::getPresetsFolder();

    struct Case { const char* typed; const char* written; const char* name; };
    for (auto c : { Case { "Warm", "Warm.svp", "Warm" }, Case { "Bright.txt", "Bright.svp", "Bright" }, Case { "Set.svp", "Set.svp", "Set" } })
    {
        const auto written = processor.savePresetAs (folder.getChildFile (c.typed));
        EXPECT_EQ (written, folder.getChildFile (c.written));
        EXPECT_TRUE (written.existsAsFile());
        EXPECT_EQ (processor.info.getName(), c.name);
    }
}

TEST_F (PresetTest, PreviousAndNextStopAtTheEndsOfTheFolder)
{
    SarovinAudioProcessor processor;
    const auto folder = presets::getPresetsFolder();
    for (int i = 0; i < 3; ++i)
        savePresetWith (folder.getChildFile ("p" + juce::String (i) + ".svp"), "Delay_3_Feed", 10.0f * (float) (i + 1));

    juce::Array<juce::File> listing;
    for (const auto& entry : juce::RangedDirectoryIterator (folder, false, "*.svp"))
        listing.add (entry.getFile());
    listing.sort();   // p0, p1, p2: the arrows step by name

    processor.stepPreset (true);   // no current file: the first of the folder
    EXPECT_EQ (processor.info.getFile(), listing[0]);

    processor.stepPreset (false);  // previous of the first: nothing
    EXPECT_EQ (processor.info.getFile(), listing[0]);

    processor.stepPreset (true);
    processor.stepPreset (true);
    EXPECT_EQ (processor.info.getFile(), listing[2]);
    processor.stepPreset (true);   // next of the last: nothing
    EXPECT_EQ (processor.info.getFile(), listing[2]);
    EXPECT_EQ (processor.info.getName(), listing[2].getFileNameWithoutExtension());
    EXPECT_FLOAT_EQ (getParameter (processor, "Delay_3_Feed"), (float) (listing[2].getFileNameWithoutExtension().getTrailingIntValue() + 1) * 10.0f);
}

TEST_F (PresetTest, ProgramChangesRecallTheListedMidiPresets)
{
    presets::createPresetFolders();
    for (int i = 0; i < 4; ++i)
        savePresetWith (presets::getMidiPresetsFolder().getChildFile ("m" + juce::String (i) + ".svp"), "Delay_1_Time", 100.0f * (float) (i + 1));

    SarovinAudioProcessor processor;
    processor.prepareToPlay (44100.0, 64);
    ASSERT_EQ (processor.midiPresetFiles.size(), 4);
    const auto timeOf = [] (const juce::String& name) { return 100.0f * (float) (juce::File (name).getFileNameWithoutExtension().getTrailingIntValue() + 1); };

    const auto block = [&] (std::initializer_list<int> programs)
    {
        juce::AudioBuffer<float> buffer (2, 64);
        buffer.clear();
        juce::MidiBuffer midi;
        int position = 0;
        for (int program : programs)
            midi.addEvent (juce::MidiMessage::programChange (1 + position % 16, program), position++);
        processor.processBlock (buffer, midi);
    };

    block ({ 3 });   // on the message thread: recalled at once
    EXPECT_FLOAT_EQ (getParameter (processor, "Delay_1_Time"), timeOf (processor.midiPresetFiles[3]));
    EXPECT_EQ (processor.info.getName(), "INIT");   // a MIDI recall without editor keeps the name

    block ({ 7 });   // beyond the listing: nothing
    EXPECT_FLOAT_EQ (getParameter (processor, "Delay_1_Time"), timeOf (processor.midiPresetFiles[3]));
    EXPECT_FALSE (processor.programChangePending);

    block ({ 2, 0, 1 });   // only the last counts
    EXPECT_FLOAT_EQ (getParameter (processor, "Delay_1_Time"), timeOf (processor.midiPresetFiles[1]));

    // From an audio thread the number waits for the message thread.
    std::thread audio ([&] { block ({ 0 }); });
    audio.join();
    EXPECT_TRUE (processor.programChangePending);
    EXPECT_FLOAT_EQ (getParameter (processor, "Delay_1_Time"), timeOf (processor.midiPresetFiles[1]));
    EXPECT_TRUE (processor.recallPendingProgramChange (true));
    EXPECT_FLOAT_EQ (getParameter (processor, "Delay_1_Time"), timeOf (processor.midiPresetFiles[0]));
    EXPECT_EQ (processor.info.getFile(), presets::getMidiPresetFile (processor.midiPresetFiles, 0));
}

TEST_F (PresetTest, SavingIntoTheMidiFolderRelistsIt)
{
    SarovinAudioProcessor processor;
    EXPECT_TRUE (processor.midiPresetFiles.isEmpty());

    processor.savePresetAs (presets::getPresetsFolder().getChildFile ("outside"));
    EXPECT_TRUE (processor.midiPresetFiles.isEmpty());

    processor.savePresetAs (presets::getMidiPresetsFolder().getChildFile ("inside"));
    EXPECT_EQ (processor.midiPresetFiles, juce::StringArray ({ "inside.svp" }));
    EXPECT_EQ (presets::getMidiPresetFile (processor.midiPresetFiles, 1), juce::File());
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
        const auto result = presets::loadPreset (file, processor.parameters);
        EXPECT_FALSE (result.wasOk()) << text;
        EXPECT_EQ (result.getErrorMessage(), "Invalid preset file supplied, could not load preset.");
        EXPECT_FLOAT_EQ (getParameter (processor, "Filter_Res"), 40.0f) << text;
    }
}
