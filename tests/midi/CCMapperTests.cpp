#include "helpers/ProcessorHarness.h"
#include "widgets/CCMapperUIManager.h"

#include <gtest/gtest.h>

using namespace testing_helpers;

namespace
{
juce::MidiBuffer controllers (std::initializer_list<std::pair<int, int>> events, int channel = 1)
{
    juce::MidiBuffer midi;
    int position = 0;
    for (auto [controller, value] : events)
        midi.addEvent (juce::MidiMessage::controllerEvent (channel, controller, value), position++);
    return midi;
}

struct MapperFixture : ::testing::Test
{
    SarovinAudioProcessor processor;
    crv::CCMapper& mapper = processor.midiMap;

    void learn (int controller, const juce::String& id)
    {
        mapper.processMidi (controllers ({ { controller, 0 } }));
        mapper.assignLastController (id);
    }
};
} // namespace

TEST_F (MapperFixture, OneControllerDrivesSeveralParametersAndEachParameterOneController)
{
    learn (20, "Delay_1_Mix");
    learn (20, "Filter_Res");
    learn (21, "Pitch_Shifter_2_Mix");
    learn (20, "Pitch_Shifter_2_Mix");   // reassigning moves it to controller 20

    ASSERT_EQ (mapper.getMap().getNumChildren(), 3);
    EXPECT_EQ ((int) mapper.getMap().getChild (2)["cc"], 20);

    mapper.processMidi (controllers ({ { 20, 127 } }));
    EXPECT_EQ (getParameter (processor, "Delay_1_Mix"), 100.0f);
    EXPECT_EQ (getParameter (processor, "Filter_Res"), 100.0f);
    EXPECT_EQ (getParameter (processor, "Pitch_Shifter_2_Mix"), 100.0f);

    mapper.processMidi (controllers ({ { 21, 0 } }));
    EXPECT_EQ (getParameter (processor, "Pitch_Shifter_2_Mix"), 100.0f);   // no longer on 21
}

TEST_F (MapperFixture, ValuesSpanTheRangeAndOnlyTheLastOfABlockCounts)
{
    learn (7, "Dry_Wet");
    auto& dryWet = parameter (processor, "Dry_Wet");

    struct Case { int value; float normalised; };
    for (auto c : { Case { 0, 0.0f }, Case { 64, 0.503937f }, Case { 127, 1.0f } })
    {
        mapper.processMidi (controllers ({ { 7, c.value } }));
        EXPECT_NEAR (dryWet.getValue(), c.normalised, 1.0e-4f) << c.value;
    }

    mapper.processMidi (controllers ({ { 7, 10 }, { 7, 127 }, { 7, 0 } }, 5));
    EXPECT_EQ (dryWet.getValue(), 0.0f);
}

TEST_F (MapperFixture, AllNotesOffIsNeitherLearnedNorApplied)
{
    learn (30, "Panner_1_Pan");
    mapper.processMidi (controllers ({ { 123, 0 } }));
    EXPECT_EQ (mapper.getLastController(), 30);

    mapper.assignLastController ("Delay_2_Feed");
    EXPECT_EQ ((int) mapper.getMap().getChildWithName ("Delay_2_Feed")["cc"], 30);
}

TEST_F (MapperFixture, AssignBeforeAnyControllerStoresMinusOneAndEmptyIDsAreIgnored)
{
    mapper.assignLastController ("Delay_1_Time");
    mapper.assignLastController ("");
    mapper.clearMapping ("");
    mapper.clearMapping ("Filter_Cut");   // not mapped: nothing happens

    ASSERT_EQ (mapper.getMap().getNumChildren(), 1);
    EXPECT_EQ ((int) mapper.getMap().getChild (0)["cc"], -1);
}

TEST_F (MapperFixture, MapFilesRoundTripAndForeignFilesLeaveTheMap)
{
    crv::CCMapperUIManager manager (mapper);
    learn (11, "Delay_3_Time");
    learn (12, "Filter_Cut");

    const juce::TemporaryFile saved (".svcc"), foreign (".svcc"), garbage (".svcc");
    ASSERT_TRUE (manager.saveMapTo (saved.getFile()));
    EXPECT_TRUE (saved.getFile().loadFileAsString().contains ("<Sarovin_MIDI_MAP>"));

    manager.clearMap();
    EXPECT_EQ (mapper.getMap().getNumChildren(), 0);
    EXPECT_EQ (mapper.getLastController(), 12);

    ASSERT_TRUE (manager.loadMapFrom (saved.getFile()));
    EXPECT_EQ (mapper.getMap().getNumChildren(), 2);

    foreign.getFile().replaceWithText ("<Other_Map><Filter_Res cc=\"3\"/></Other_Map>");
    garbage.getFile().replaceWithText ("not xml at all");
    EXPECT_FALSE (manager.loadMapFrom (foreign.getFile()));
    EXPECT_FALSE (manager.loadMapFrom (garbage.getFile()));
    EXPECT_FALSE (manager.loadMapFrom (juce::File::getSpecialLocation (juce::File::tempDirectory).getChildFile ("no-such-map.svcc")));
    EXPECT_EQ (mapper.getMap().getNumChildren(), 2);

    mapper.processMidi (controllers ({ { 12, 0 } }));
    EXPECT_EQ (getParameter (processor, "Filter_Cut"), 80.0f);
}

TEST_F (MapperFixture, EntriesForUnknownParametersAreSkipped)
{
    const auto xml = juce::parseXML ("<Sarovin_MIDI_MAP><No_Such_Parameter cc=\"5\"/><Delay_1_Mix cc=\"5\"/></Sarovin_MIDI_MAP>");
    ASSERT_TRUE (mapper.loadMap (*xml));

    mapper.processMidi (controllers ({ { 5, 127 } }));
    EXPECT_EQ (getParameter (processor, "Delay_1_Mix"), 100.0f);
}

TEST_F (MapperFixture, UIManagerServesOneRequestPerCallbackAssignFirst)
{
    crv::CCMapperUIManager manager (mapper);
    crv::MIDITarget control;
    control.parameterID = "Gainer_2_Gain";

    mapper.processMidi (controllers ({ { 44, 1 } }));
    control.handleControllerMenuResult (0);   // dismissed: no request
    EXPECT_FALSE (control.assignRequested || control.clearRequested);

    control.assignRequested = control.clearRequested = true;
    manager.changeListenerCallback (&control);
    EXPECT_EQ ((int) mapper.getMap().getChildWithName ("Gainer_2_Gain")["cc"], 44);
    EXPECT_TRUE (control.clearRequested);

    manager.changeListenerCallback (&control);
    EXPECT_FALSE (mapper.getMap().getChildWithName ("Gainer_2_Gain").isValid());
}

TEST_F (MapperFixture, MapsSavedWithoutTheExtensionGetIt)
{
    crv::CCMapperUIManager manager (mapper);
    learn (21, "Filter_Res");
    const auto folder = juce::File::createTempFile ("maps");
    ASSERT_TRUE (folder.createDirectory());

    struct Case { const char* typed; const char* written; };
    for (auto c : { Case { "live", "live.svcc" }, Case { "live.svcc", "live.svcc" }, Case { "set.v2", "set.v2.svcc" } })
    {
        ASSERT_TRUE (manager.saveMapTo (folder.getChildFile (c.typed))) << c.typed;
        EXPECT_TRUE (folder.getChildFile (c.written).existsAsFile()) << c.typed;
    }
    EXPECT_FALSE (folder.getChildFile ("live").exists());
    EXPECT_EQ (folder.findChildFiles (juce::File::findFiles, false, "*." + crv::CCMapperUIManager::getMapFileExtension()).size(), 2);
    folder.deleteRecursively();
}
