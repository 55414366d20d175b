#include "helpers/MapperFixture.h"

#include <gtest/gtest.h>

using namespace testing_helpers;

TEST_F (MapperFixture, OneControllerDrivesSeveralParametersAndEachParameterOneController)
{
    learn (20, "Delay_1_Mix");
    learn (20, "Filter_Res");
    learn (21, "Pitch_Shifter_2_Mix");
    learn (20, "Pitch_Shifter_2_Mix"); // reassigning moves it to controller 20

    ASSERT_EQ (mapper.getMap().getNumChildren(), 3);
    EXPECT_EQ ((int) mapper.getMap().getChild (2)["cc"], 20);

    mapper.processMidi (controllers ({ { 20, 127 } }));
    EXPECT_EQ (getParameter (processor, "Delay_1_Mix"), 100.0f);
    EXPECT_EQ (getParameter (processor, "Filter_Res"), 100.0f);
    EXPECT_EQ (getParameter (processor, "Pitch_Shifter_2_Mix"), 100.0f);

    mapper.processMidi (controllers ({ { 21, 0 } }));
    EXPECT_EQ (getParameter (processor, "Pitch_Shifter_2_Mix"), 100.0f); // no longer on 21
}

TEST_F (MapperFixture, ValuesSpanTheRangeAndOnlyTheLastOfABlockCounts)
{
    learn (7, "Dry_Wet");
    auto& dryWet = parameter (processor, "Dry_Wet");

    struct Case
    {
        int value;
        float normalised;
    };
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
    mapper.clearMapping ("Filter_Cut"); // not mapped: nothing happens

    ASSERT_EQ (mapper.getMap().getNumChildren(), 1);
    EXPECT_EQ ((int) mapper.getMap().getChild (0)["cc"], -1);
}

TEST_F (MapperFixture, EntriesForUnknownParametersAreSkipped)
{
    const auto xml = juce::parseXML (
        "<Sarovin_MIDI_MAP><No_Such_Parameter cc=\"5\"/><Delay_1_Mix cc=\"5\"/></Sarovin_MIDI_MAP>");
    ASSERT_TRUE (mapper.loadMap (*xml));

    mapper.processMidi (controllers ({ { 5, 127 } }));
    EXPECT_EQ (getParameter (processor, "Delay_1_Mix"), 100.0f);
}
