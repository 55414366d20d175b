#include "helpers/MapperFixture.h"
#include "widgets/CCMapperUIManager.h"

#include <gtest/gtest.h>

using namespace testing_helpers;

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
    EXPECT_FALSE (manager.loadMapFrom (
        juce::File::getSpecialLocation (juce::File::tempDirectory).getChildFile ("no-such-map.svcc")));
    EXPECT_EQ (mapper.getMap().getNumChildren(), 2);

    mapper.processMidi (controllers ({ { 12, 0 } }));
    EXPECT_EQ (getParameter (processor, "Filter_Cut"), 80.0f);
}

TEST_F (MapperFixture, UIManagerServesOneRequestPerCallbackAssignFirst)
{
    crv::CCMapperUIManager manager (mapper);
    crv::MIDITarget control;
    control.parameterID = "Gainer_2_Gain";

    mapper.processMidi (controllers ({ { 44, 1 } }));
    control.handleControllerMenuResult (0); // dismissed: no request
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

    struct Case
    {
        const char* typed;
        const char* written;
    };
    for (auto c : { Case { "live", "live.svcc" }, Case { "live.svcc", "live.svcc" }, Case { "set.v2", "set.v2.svcc" } })
    {
        ASSERT_TRUE (manager.saveMapTo (folder.getChildFile (c.typed))) << c.typed;
        EXPECT_TRUE (folder.getChildFile (c.written).existsAsFile()) << c.typed;
    }
    EXPECT_FALSE (folder.getChildFile ("live").exists());
    EXPECT_EQ (
        folder.findChildFiles (juce::File::findFiles, false, "*." + crv::CCMapperUIManager::getMapFileExtension())
            .size(),
        2);
    folder.deleteRecursively();
}
