#pragma once

#include "ProcessorHarness.h"
#include "TestEnvironment.h"
#include "persistence/PresetLibrary.h"

#include <gtest/gtest.h>

namespace testing_helpers
{

/** A test that starts and ends without the plug-in's application-data folder (no presets),
    as on a first run. */
struct PresetFolderTest : ::testing::Test
{
    void SetUp() override { ScopedUserFolders::applicationData().getChildFile ("Corvalis_Omber").deleteRecursively(); }
    void TearDown() override { SetUp(); }

    /** Saves a full dump of a processor with one parameter changed. */
    static juce::File savePresetWith (const juce::File& file, const juce::String& id, float value)
    {
        SarovinAudioProcessor maker;
        setParameter (maker, id, value);
        EXPECT_TRUE (crv::presets::savePreset (maker.getParameterState().copyState(), file).wasOk());
        return file;
    }
};

} // namespace testing_helpers
