#include "helpers/ProcessorHarness.h"
#include "helpers/TestEnvironment.h"
#include "persistence/CrashLog.h"
#include "persistence/Preferences.h"

#include <gtest/gtest.h>

using namespace testing_helpers;
namespace prefs = crv::preferences;

namespace
{
juce::File preferencesFile() { return ScopedUserFolders::applicationData().getChildFile ("Corvalis_Omber/Sarovin.prefs"); }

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
    struct Case { const char* stored; float scale; };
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

TEST (CrashLog, EachOpeningAddsAHeaderAndAReport)
{
    const auto path = crv::crashLog::openCrashLog();
    const juce::File log (path);
    log.deleteFile();

    EXPECT_EQ (crv::crashLog::openCrashLog(), path);
    crv::crashLog::openCrashLog();

    EXPECT_EQ (log.getFileName(), "SarovinLog.txt");
    EXPECT_EQ (log.getParentDirectory().getFileName(), "Corvalis Omber");
    const auto text = log.loadFileAsString();
    EXPECT_EQ (juce::StringArray::fromLines (text).indexOf ("Corvalis Omber Sarovin"), 2);
    int reports = 0;
    for (auto& line : juce::StringArray::fromLines (text))
        if (line == "Sarovin v " SAROVIN_VERSION)
            ++reports;
    EXPECT_EQ (reports, 2);
    EXPECT_TRUE (text.contains ("CPU : "));
    EXPECT_TRUE (text.contains (" MHz"));
    EXPECT_TRUE (text.contains ("Memory : "));
}

TEST (CrashLog, ALongLogIsTrimmedToItsLast128KiB)
{
    const juce::File log (crv::crashLog::openCrashLog());
    juce::String filler;
    for (int i = 0; i < 300 * 1024 / 64; ++i)
        filler << juce::String (i).paddedLeft ('0', 63) << "\n";
    log.replaceWithText (filler);
    ASSERT_GT (log.getSize(), 290 * 1024);

    crv::crashLog::openCrashLog();
    EXPECT_LT (log.getSize(), 132 * 1024);
    EXPECT_GT (log.getSize(), 120 * 1024);
    EXPECT_TRUE (log.loadFileAsString().contains (juce::String (300 * 1024 / 64 - 1).paddedLeft ('0', 63)));
}
