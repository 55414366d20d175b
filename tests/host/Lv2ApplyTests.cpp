// Runs the LV2 bundle in lilv's lv2apply, a host that shares no code with the plug-in.

#include "helpers/AudioFiles.h"
#include "helpers/Lv2Apply.h"
#include "helpers/ProcessorHarness.h"

#include <gtest/gtest.h>

using namespace testing_helpers;

namespace
{
Lv2ApplyRun runBundle (const juce::File& input, const juce::File& output)
{
    const auto bundles = juce::File (SAROVIN_LV2_FILE).getParentDirectory().getParentDirectory();
    juce::String environment;
#ifdef SAROVIN_ASAN_RUNTIME
    // In the sanitizer build the bundle takes the sanitizer runtime from its host; lv2apply is
    // not built with it, so the runtime is preloaded (without leak checks of lilv's own memory).
    environment << "LD_PRELOAD=" << juce::String (SAROVIN_ASAN_RUNTIME).quoted() << " ASAN_OPTIONS=detect_leaks=0";
#endif
    return runLv2Apply (bundles, SAROVIN_LV2_URI, input, output, environment);
}
} // namespace

TEST (Lv2Apply, ProcessesAFileThroughTheBundle)
{
    if (! isLv2ApplyInstalled())
        GTEST_SKIP() << "lv2apply is not installed";

    const juce::TemporaryFile input (".wav"), output (".wav");
    writeStereoSine (input.getFile(), 22050, 44100.0);

    const auto run = runBundle (input.getFile(), output.getFile());
    ASSERT_EQ (run.exitCode, 0u) << run.log;

    const auto result = readAudioFile (output.getFile());
    ASSERT_EQ (result.getNumChannels(), 2) << run.log;
    EXPECT_EQ (result.getNumSamples(), 22050);
    EXPECT_GT (result.getRMSLevel (0, 11025, 11025), 0.05f);
    EXPECT_GT (result.getRMSLevel (1, 11025, 11025), 0.05f);
}

// lv2apply runs the plug-in one frame at a time, as hosts that split their blocks down to the
// frame do: the bundle must sound as the processor does in blocks of one frame, through the
// start-up's glides and the frames after them in which nothing moves.
TEST (Lv2Apply, FrameByFrameSoundsAsTheProcessorInBlocksOfOne)
{
    if (! isLv2ApplyInstalled())
        GTEST_SKIP() << "lv2apply is not installed";

    const juce::TemporaryFile input (".wav"), output (".wav");
    writeStereoSine (input.getFile(), 3 * 44100, 44100.0);

    const auto run = runBundle (input.getFile(), output.getFile());
    ASSERT_EQ (run.exitCode, 0u) << run.log;
    const auto hosted = readAudioFile (output.getFile());

    SarovinAudioProcessor processor;
    processor.prepareToPlay (44100.0, 512);
    const auto direct = render (processor, readAudioFile (input.getFile()), 1);
    ASSERT_EQ (hosted.getNumSamples(), direct.getNumSamples());
    ASSERT_EQ (hosted.getNumChannels(), 2);

    // Within the rounding of the file's 24-bit samples.
    float peak = 0.0f;
    for (int ch = 0; ch < 2; ++ch)
        for (int i = 0; i < direct.getNumSamples(); ++i)
            peak = std::max (peak, std::abs (hosted.getSample (ch, i) - direct.getSample (ch, i)));
    EXPECT_LT (peak, 1.0e-6f);
}
