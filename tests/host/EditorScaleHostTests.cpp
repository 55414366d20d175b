// The editor's size as hosts see it, through JUCE's hosting of the built VST 2 and VST3 binaries:
// the UI scale stored in the preferences must survive the host's own scale factor, which the
// plug-in wrappers set on the editor right after creating it.

#include "HostDisplay.h"
#include "HostedPlugin.h"
#include "MessagePump.h"
#include "helpers/TestEnvironment.h"

#include <gtest/gtest.h>

namespace
{
using testing_helpers::FormatCase;

juce::File preferencesFile()
{
    return testing_helpers::ScopedUserFolders::applicationData().getChildFile ("Corvalis_Omber/Sarovin.prefs");
}

/** What a host shows: the hosted editor on the desktop, with the plug-in's own window in it. */
struct ShownEditor
{
    explicit ShownEditor (juce::AudioPluginInstance& instance)
        : editor (instance.createEditorIfNeeded())
    {
        if (editor == nullptr)
            return;

        editor->addToDesktop (0);
        editor->setVisible (true);
    }

    ~ShownEditor()
    {
        if (editor == nullptr)
            return;

        editor->setVisible (false);
        editor->removeFromDesktop();
        editor.reset();
        testing_helpers::pumpMessages (5);
    }

    /** The window's size once the plug-in has reported it, or what it shows after a generous
        wait (the plug-in resizes its window through the host's event loop). */
    juce::Rectangle<int> settledSize (juce::Rectangle<int> expected) const
    {
        for (int round = 0; round < 500 && editor->getLocalBounds() != expected; ++round)
            testing_helpers::pumpMessages (20);

        testing_helpers::pumpMessages (50);   // and no later resize undoes it
        return editor->getLocalBounds();
    }

    std::unique_ptr<juce::AudioProcessorEditor> editor;
};

class EditorScaleInHost : public ::testing::TestWithParam<FormatCase>
{
protected:
    void SetUp() override
    {
        if (juce::SystemStats::getEnvironmentVariable ("DISPLAY", {}).isEmpty())
            GTEST_SKIP() << "needs a display (the test command runs under xvfb-run)";

        testing_helpers::installHostXErrorHandler();
        plugin = std::make_unique<testing_helpers::HostedPlugin> (GetParam());
        ASSERT_NE (plugin->getDescription(), nullptr);
    }

    void TearDown() override
    {
        // Instances store their scale when they go; later tests start from no preferences.
        preferencesFile().deleteFile();
    }

    /** An instance that finds the scale stored by an earlier session. */
    std::unique_ptr<juce::AudioPluginInstance> instantiateWithStoredScale (const char* scale)
    {
        preferencesFile().deleteFile();
        juce::PropertiesFile file (preferencesFile(), {});
        file.setValue ("UI_Scale", scale);
        file.saveIfNeeded();
        return plugin->instantiate (44100.0, 256);
    }

    std::unique_ptr<testing_helpers::HostedPlugin> plugin;
};
} // namespace

TEST_P (EditorScaleInHost, StoredScaleSizesTheWindowAtEveryOpening)
{
    auto instance = instantiateWithStoredScale ("1.5");
    ASSERT_NE (instance, nullptr);

    const juce::Rectangle<int> scaled { 1260, 990 };
    for (int opening = 0; opening < 2; ++opening)
    {
        ShownEditor shown (*instance);
        ASSERT_NE (shown.editor, nullptr);
        EXPECT_EQ (shown.settledSize (scaled).toString(), scaled.toString()) << "opening " << opening;
    }
}

TEST_P (EditorScaleInHost, HostScaleFactorMultipliesTheStoredScale)
{
    if (! GetParam().is ("VST3"))
        GTEST_SKIP() << "JUCE 7's VST 2 host resizes a window for its scale factor only on Windows";

    auto instance = instantiateWithStoredScale ("1.25");
    ASSERT_NE (instance, nullptr);

    ShownEditor shown (*instance);
    ASSERT_NE (shown.editor, nullptr);
    EXPECT_EQ (shown.settledSize ({ 1050, 825 }).toString(), "0 0 1050 825");

    // JUCE's VST3 host hands the factor to the plug-in's view, which reports its size in
    // physical pixels; the hosted window takes that size.
    shown.editor->setScaleFactor (2.0f);
    EXPECT_EQ (shown.settledSize ({ 2100, 1650 }).toString(), "0 0 2100 1650");
}

INSTANTIATE_TEST_SUITE_P (BuiltBinaries, EditorScaleInHost, ::testing::Values (
    testing_helpers::vstBinary(), testing_helpers::vst3Binary()),
    [] (const auto& testInfo) { return std::string (testInfo.param.formatName); });
