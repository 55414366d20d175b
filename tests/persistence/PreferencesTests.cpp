#include "helpers/ProcessorHarness.h"
#include "helpers/TestEnvironment.h"
#include "persistence/Preferences.h"

#include <gtest/gtest.h>

using namespace testing_helpers;
namespace prefs = crv::preferences;

namespace
{
juce::File preferencesFile()
{
    return ScopedUserFolders::applicationData().getChildFile ("Corvalis_Omber/Sarovin.prefs");
}

void writePreferences (const juce::StringPairArray& values)
{
    juce::PropertiesFile file (preferencesFile(), {});
    for (auto& key : values.getAllKeys())
        file.setValue (key, values[key]);
    file.saveIfNeeded();
}
} // namespace

TEST (Preferences, FirstRunGivesDefaultsAndStampsTheVersion)
{
    preferencesFile().deleteFile();

    {
        SarovinAudioProcessor processor;
        EXPECT_EQ (processor.getUIScale(), 1.0f);
        EXPECT_EQ ((int) processor.getPreferences()[prefs::scopeColour], 0);
        EXPECT_TRUE ((bool) processor.getPreferences()[prefs::scopeEnabled]);
        EXPECT_EQ (processor.getPreferences()[prefs::version].toString(), "v " SAROVIN_VERSION);
        processor.setUIScale (1.25f);
        processor.getPreferences().setProperty (prefs::scopeEnabled, false, nullptr);
        EXPECT_FALSE (processor.isScopeEnabled());
    }

    juce::PropertiesFile file (preferencesFile(), {});
    EXPECT_EQ (file.getValue ("Version"), "v " SAROVIN_VERSION);
    EXPECT_EQ (file.getDoubleValue ("UI_Scale"), 1.25);
    EXPECT_FALSE (file.getBoolValue ("Scope_Enabled", true));
}

TEST (Preferences, ScaleIsReadWithinOneToTwoAndOtherVersionsAreRestamped)
{
    struct Case
    {
        const char* stored;
        float scale;
    };
    for (auto c : { Case { "0.5", 1.0f }, Case { "1.5", 1.5f }, Case { "30", 2.0f }, Case { "garbage", 1.0f } })
    {
        juce::StringPairArray values;
        values.set ("UI_Scale", c.stored);
        values.set ("Version", "v 1.1.0");
        values.set ("Scope_Colour", "4");
        writePreferences (values);

        {
            SarovinAudioProcessor processor;
            EXPECT_EQ (processor.getUIScale(), c.scale) << c.stored;
            EXPECT_EQ ((int) processor.getPreferences()[prefs::scopeColour], 4);
        }

        EXPECT_EQ (juce::PropertiesFile (preferencesFile(), {}).getValue ("Version"), "v " SAROVIN_VERSION);
    }

    EXPECT_EQ (prefs::scopeColourFor (2), 0xff199143u);
    EXPECT_EQ (prefs::scopeColourFor (9), 0xff9731c2u);
}

TEST (Preferences, TheInstanceClosedLastLeavesItsSettings)
{
    preferencesFile().deleteFile();
    auto first = std::make_unique<SarovinAudioProcessor>();
    auto second = std::make_unique<SarovinAudioProcessor>();
    first->getPreferences().setProperty (prefs::scopeColour, 1, nullptr);
    second->getPreferences().setProperty (prefs::scopeColour, 2, nullptr);
    first.reset();
    second.reset();

    EXPECT_EQ (juce::PropertiesFile (preferencesFile(), {}).getIntValue ("Scope_Colour"), 2);
}
