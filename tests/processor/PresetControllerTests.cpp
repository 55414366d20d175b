#include "helpers/PresetFolderTest.h"

#include <gtest/gtest.h>

#include <thread>

using namespace testing_helpers;
namespace presets = crv::presets;

using PresetControllerTest = PresetFolderTest;

TEST_F (PresetControllerTest, SavingAddsOrReplacesTheExtension)
{
    SarovinAudioProcessor processor;
    auto& controller = processor.getPresets();
    const auto folder = presets::getPresetsFolder();

    struct Case
    {
        const char* typed;
        const char* written;
        const char* name;
    };
    for (auto c : { Case { "Warm", "Warm.svp", "Warm" }, Case { "Bright.txt", "Bright.svp", "Bright" },
                    Case { "Set.svp", "Set.svp", "Set" } })
    {
        const auto written = controller.saveAs (folder.getChildFile (c.typed));
        EXPECT_EQ (written, folder.getChildFile (c.written));
        EXPECT_TRUE (written.existsAsFile());
        EXPECT_EQ (controller.getInfo().getName(), c.name);
    }
}

TEST_F (PresetControllerTest, PreviousAndNextStopAtTheEndsOfTheFolder)
{
    SarovinAudioProcessor processor;
    auto& controller = processor.getPresets();
    const auto folder = presets::getPresetsFolder();
    for (int i = 0; i < 3; ++i)
        savePresetWith (folder.getChildFile ("p" + juce::String (i) + ".svp"), "Delay_3_Feed", 10.0f * (float) (i + 1));

    juce::Array<juce::File> listing;
    for (const auto& entry : juce::RangedDirectoryIterator (folder, false, "*.svp"))
        listing.add (entry.getFile());
    listing.sort(); // p0, p1, p2: the arrows step by name

    controller.step (true); // no current file: the first of the folder
    EXPECT_EQ (controller.getInfo().getFile(), listing[0]);

    controller.step (false); // previous of the first: nothing
    EXPECT_EQ (controller.getInfo().getFile(), listing[0]);

    controller.step (true);
    controller.step (true);
    EXPECT_EQ (controller.getInfo().getFile(), listing[2]);
    controller.step (true); // next of the last: nothing
    EXPECT_EQ (controller.getInfo().getFile(), listing[2]);
    EXPECT_EQ (controller.getInfo().getName(), listing[2].getFileNameWithoutExtension());
    EXPECT_FLOAT_EQ (getParameter (processor, "Delay_3_Feed"),
                     (float) (listing[2].getFileNameWithoutExtension().getTrailingIntValue() + 1) * 10.0f);
}

TEST_F (PresetControllerTest, ProgramChangesRecallTheListedMidiPresets)
{
    presets::createPresetFolders();
    for (int i = 0; i < 4; ++i)
        savePresetWith (presets::getMidiPresetsFolder().getChildFile ("m" + juce::String (i) + ".svp"), "Delay_1_Time",
                        100.0f * (float) (i + 1));

    SarovinAudioProcessor processor;
    auto& controller = processor.getPresets();
    processor.prepareToPlay (44100.0, 64);
    ASSERT_EQ (controller.getMidiPresetFiles().size(), 4);
    const auto timeOf = [] (const juce::String& name) {
        return 100.0f * (float) (juce::File (name).getFileNameWithoutExtension().getTrailingIntValue() + 1);
    };

    const auto block = [&] (std::initializer_list<int> programs) {
        juce::AudioBuffer<float> buffer (2, 64);
        buffer.clear();
        juce::MidiBuffer midi;
        int position = 0;
        for (int program : programs)
        {
            midi.addEvent (juce::MidiMessage::programChange (1 + position % 16, program), position);
            ++position;
        }
        processor.processBlock (buffer, midi);
    };

    block ({ 3 }); // on the message thread: recalled at once
    EXPECT_FLOAT_EQ (getParameter (processor, "Delay_1_Time"), timeOf (controller.getMidiPresetFiles()[3]));
    EXPECT_EQ (controller.getInfo().getName(), "INIT"); // a MIDI recall without editor keeps the name

    block ({ 7 }); // beyond the listing: nothing
    EXPECT_FLOAT_EQ (getParameter (processor, "Delay_1_Time"), timeOf (controller.getMidiPresetFiles()[3]));
    EXPECT_FALSE (controller.isProgramChangePending());

    block ({ 2, 0, 1 }); // only the last counts
    EXPECT_FLOAT_EQ (getParameter (processor, "Delay_1_Time"), timeOf (controller.getMidiPresetFiles()[1]));

    // From an audio thread the number waits for the message thread.
    std::thread audio ([&] { block ({ 0 }); });
    audio.join();
    EXPECT_TRUE (controller.isProgramChangePending());
    EXPECT_FLOAT_EQ (getParameter (processor, "Delay_1_Time"), timeOf (controller.getMidiPresetFiles()[1]));
    EXPECT_TRUE (controller.recallPendingProgramChange (true));
    EXPECT_FLOAT_EQ (getParameter (processor, "Delay_1_Time"), timeOf (controller.getMidiPresetFiles()[0]));
    EXPECT_EQ (controller.getInfo().getFile(), presets::getMidiPresetFile (controller.getMidiPresetFiles(), 0));
}

TEST_F (PresetControllerTest, SavingIntoTheMidiFolderRelistsIt)
{
    SarovinAudioProcessor processor;
    auto& controller = processor.getPresets();
    EXPECT_TRUE (controller.getMidiPresetFiles().isEmpty());

    controller.saveAs (presets::getPresetsFolder().getChildFile ("outside"));
    EXPECT_TRUE (controller.getMidiPresetFiles().isEmpty());

    controller.saveAs (presets::getMidiPresetsFolder().getChildFile ("inside"));
    EXPECT_EQ (controller.getMidiPresetFiles(), juce::StringArray ({ "inside.svp" }));
    EXPECT_EQ (presets::getMidiPresetFile (controller.getMidiPresetFiles(), 1), juce::File());
}

TEST_F (PresetControllerTest, RecallsClearTheEchoesUnlessTheyAreToldNotTo)
{
    // The same echo preset in the presets folder and as MIDI preset 0, so that a recall keeps
    // the sound and only a module reset silences the echo under way.
    const auto setEcho = [] (juce::AudioProcessor& p) {
        setParameter (p, "Pitch_Shifter_1_Mix", 0.0f);
        setParameter (p, "Delay_1_Mix", 100.0f);
        setParameter (p, "Delay_1_Time", 100.0f);
    };

    presets::createPresetFolders();
    const auto preset = presets::getPresetsFolder().getChildFile ("Echo.svp");
    const auto midiPreset = presets::getMidiPresetsFolder().getChildFile ("Echo.svp");
    {
        SarovinAudioProcessor maker;
        setEcho (maker);
        for (auto& file : { preset, midiPreset })
            ASSERT_TRUE (presets::savePreset (maker.getParameterState().copyState(), file).wasOk());
    }

    struct Case
    {
        const char* what;
        juce::File (*recall) (crv::PresetController&, const juce::File& preset, const juce::File& midiPreset);
        bool clearsEchoes, takesAsCurrent;
    };

    const Case cases[] = {
        { "file load",
          [] (auto& c, auto& f, auto&) {
              c.loadFile (f, false);
              return f;
          },
          false, false },
        { "file load with reset",
          [] (auto& c, auto& f, auto&) {
              c.loadFile (f, true);
              return f;
          },
          true, false },
        { "browser choice",
          [] (auto& c, auto& f, auto&) {
              c.recallFromBrowser (f, false);
              return f;
          },
          true, true },
        { "browser choice after saving",
          [] (auto& c, auto& f, auto&) {
              c.recallFromBrowser (f, true);
              return f;
          },
          false, true },
        { "next preset",
          [] (auto& c, auto& f, auto&) {
              c.step (true);
              return f;
          },
          true, true },
        { "program change",
          [] (auto& c, auto&, auto& m) {
              c.queueProgramChange (0);
              c.recallPendingProgramChange (true);
              return m;
          },
          true, true },
    };

    for (auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        SarovinAudioProcessor processor;
        processor.prepareToPlay (44100.0, 512);
        setEcho (processor);
        render (processor, silence (8192), 512); // glides settle
        render (processor, impulse (512, 0), 512);

        const auto recalled = c.recall (processor.getPresets(), preset, midiPreset);
        const auto out = render (processor, silence (8192), 512);

        EXPECT_EQ (out.getMagnitude (0, 1000, 7000) < 0.1f, c.clearsEchoes);
        EXPECT_EQ (processor.getPresets().getInfo().getFile() == recalled, c.takesAsCurrent);
    }
}

TEST_F (PresetControllerTest, AFailedSaveLeavesTheCurrentPresetAsItWas)
{
    SarovinAudioProcessor processor;
    auto& controller = processor.getPresets();
    const auto folder = presets::getPresetsFolder();
    const auto kept = controller.saveAs (folder.getChildFile ("Kept"));
    ASSERT_TRUE (kept.existsAsFile());

    // A folder that is not empty already holds the name: nothing can be written there, whoever
    // runs the test.
    ASSERT_TRUE (folder.getChildFile ("Taken.svp/inside").create());
    for (const auto& refused : { folder.getChildFile ("Taken"), folder.getChildFile ("missing folder/Lost") })
    {
        EXPECT_EQ (controller.saveAs (refused), juce::File()) << refused.getFullPathName();
        EXPECT_EQ (controller.getInfo().getFile(), kept);
        EXPECT_EQ (controller.getInfo().getName(), "Kept");
    }

    ASSERT_TRUE (presets::getMidiPresetsFolder().getChildFile ("Taken.svp/inside").create());
    EXPECT_EQ (controller.saveAs (presets::getMidiPresetsFolder().getChildFile ("Taken")), juce::File());
    EXPECT_TRUE (controller.getMidiPresetFiles().isEmpty());
}

TEST_F (PresetControllerTest, AFailedLoadChangesNothingAUserCanHearOrSee)
{
    presets::createPresetFolders();
    const auto good = savePresetWith (presets::getPresetsFolder().getChildFile ("a good.svp"), "Delay_2_Mix", 30.0f);
    const auto bad = presets::getPresetsFolder().getChildFile ("b broken.svp");
    bad.replaceWithText ("<Sarovin><PARAM id=");
    presets::getMidiPresetsFolder().getChildFile ("broken.svp").replaceWithText ("<Sarovin_MIDI_MAP/>");

    struct Case
    {
        const char* what;
        juce::Result (*recall) (crv::PresetController&, const juce::File& bad);
    };
    const Case cases[] = {
        { "browser choice", [] (auto& c, auto& f) { return c.recallFromBrowser (f, false); } },
        { "next preset", [] (auto& c, auto&) { return c.step (true); } },
        { "program change",
          [] (auto& c, auto&) {
              c.queueProgramChange (0);
              c.recallPendingProgramChange (true);
              return juce::Result::fail ("logged");
          } },
    };

    for (auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        SarovinAudioProcessor processor;
        int resets = 0;
        crv::PresetController controller (processor.getParameterState(), [&resets] { ++resets; });
        ASSERT_TRUE (controller.recallFromBrowser (good, true).wasOk());
        setParameter (processor, "Delay_2_Mix", 55.0f);

        EXPECT_TRUE (c.recall (controller, bad).failed());
        EXPECT_EQ (resets, 0);
        EXPECT_EQ (controller.getInfo().getFile(), good);
        EXPECT_EQ (controller.getInfo().getName(), "a good");
        EXPECT_FLOAT_EQ (getParameter (processor, "Delay_2_Mix"), 55.0f);
    }
}
