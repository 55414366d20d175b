// Runs the LV2 bundle in lilv's lv2apply, a host that shares no code with the plug-in.

#include "helpers/AudioFiles.h"
#include "helpers/Lv2Apply.h"

#include <gtest/gtest.h>

using namespace testing_helpers;

TEST (Lv2Apply, ProcessesAFileThroughTheBundle)
{
    if (! isLv2ApplyInstalled())
        GTEST_SKIP() << "lv2apply is not installed";

    const juce::TemporaryFile input (".wav"), output (".wav");
    writeStereoSine (input.getFile(), 22050, 44100.0);

    const auto bundles = juce::File (SAROVIN_LV2_FILE).getParentDirectory().getParentDirectory();
    juce::String environment;
#ifdef SAROVIN_ASAN_RUNTIME
    // In the sanitizer build the bundle takes the sanitizer runtime from its host; lv2apply is
    // not built with it, so the runtime is preloaded (without leak checks of lilv's own memory).
    environment << "LD_PRELOAD=" << juce::String (SAROVIN_ASAN_RUNTIME).quoted() << " ASAN_OPTIONS=detect_leaks=0";
#endif

    const auto run = runLv2Apply (bundles, SAROVIN_LV2_URI, input.getFile(), output.getFile(), environment);
    ASSERT_EQ (run.exitCode, 0u) << run.log;

    const auto result = readAudioFile (output.getFile());
    ASSERT_EQ (result.getNumChannels(), 2) << run.log;
    EXPECT_EQ (result.getNumSamples(), 22050);
    EXPECT_GT (result.getRMSLevel (0, 11025, 11025), 0.05f);
    EXPECT_GT (result.getRMSLevel (1, 11025, 11025), 0.05f);
}
