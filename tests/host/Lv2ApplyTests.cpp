// Runs the LV2 bundle in lilv's lv2apply, a host that shares no code with the plug-in.

#include <juce_audio_formats/juce_audio_formats.h>

#include <gtest/gtest.h>

namespace
{
juce::File writeStereoSine (const juce::File& file, int numSamples, double rate)
{
    juce::AudioBuffer<float> buffer (2, numSamples);
    for (int i = 0; i < numSamples; ++i)
    {
        const float x = 0.5f * std::sin (juce::MathConstants<float>::twoPi * 440.0f * (float) i / (float) rate);
        buffer.setSample (0, i, x);
        buffer.setSample (1, i, -x);
    }

    juce::WavAudioFormat wav;
    std::unique_ptr<juce::AudioFormatWriter> writer (wav.createWriterFor (new juce::FileOutputStream (file), rate, 2, 24, {}, 0));
    writer->writeFromAudioSampleBuffer (buffer, 0, numSamples);
    return file;
}
} // namespace

TEST (Lv2Apply, ProcessesAFileThroughTheBundle)
{
    if (! juce::File ("/usr/bin/lv2apply").existsAsFile())
        GTEST_SKIP() << "lv2apply is not installed";

    const juce::TemporaryFile input (".wav"), output (".wav");
    writeStereoSine (input.getFile(), 22050, 44100.0);

    const auto bundles = juce::File (SAROVIN_LV2_FILE).getParentDirectory().getParentDirectory();
    juce::String environment = "LV2_PATH=" + bundles.getFullPathName().quoted();
   #ifdef SAROVIN_ASAN_RUNTIME
    // In the sanitizer build the bundle takes the sanitizer runtime from its host; lv2apply is
    // not built with it, so the runtime is preloaded (without leak checks of lilv's own memory).
    environment << " LD_PRELOAD=" << juce::String (SAROVIN_ASAN_RUNTIME).quoted() << " ASAN_OPTIONS=detect_leaks=0";
   #endif

    const juce::String command = "env " + environment
                               + " lv2apply -i " + input.getFile().getFullPathName().quoted()
                               + " -o " + output.getFile().getFullPathName().quoted()
                               + " " + juce::String (SAROVIN_LV2_URI) + " 2>&1";

    juce::ChildProcess process;
    ASSERT_TRUE (process.start (juce::StringArray { "sh", "-c", command }));
    const auto log = process.readAllProcessOutput();
    ASSERT_EQ (process.getExitCode(), 0u) << log;

    juce::AudioFormatManager formats;
    formats.registerBasicFormats();
    std::unique_ptr<juce::AudioFormatReader> reader (formats.createReaderFor (output.getFile()));
    ASSERT_NE (reader, nullptr) << log;
    EXPECT_EQ (reader->lengthInSamples, 22050);
    EXPECT_EQ (reader->numChannels, 2u);

    juce::AudioBuffer<float> result (2, 22050);
    reader->read (&result, 0, 22050, 0, true, true);
    EXPECT_GT (result.getRMSLevel (0, 11025, 11025), 0.05f);
    EXPECT_GT (result.getRMSLevel (1, 11025, 11025), 0.05f);
}
