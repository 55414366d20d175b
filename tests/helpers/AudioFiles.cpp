#include "AudioFiles.h"

namespace testing_helpers
{

juce::File writeStereoSine (const juce::File& file, int numSamples, double sampleRate)
{
    juce::AudioBuffer<float> buffer (2, numSamples);
    for (int i = 0; i < numSamples; ++i)
    {
        const float x = 0.5f * std::sin (juce::MathConstants<float>::twoPi * 440.0f * (float) i / (float) sampleRate);
        buffer.setSample (0, i, x);
        buffer.setSample (1, i, -x);
    }

    juce::WavAudioFormat wav;
    std::unique_ptr<juce::AudioFormatWriter> writer (
        wav.createWriterFor (new juce::FileOutputStream (file), sampleRate, 2, 24, {}, 0));
    writer->writeFromAudioSampleBuffer (buffer, 0, numSamples);
    return file;
}

juce::AudioBuffer<float> readAudioFile (const juce::File& file)
{
    juce::AudioFormatManager formats;
    formats.registerBasicFormats();
    std::unique_ptr<juce::AudioFormatReader> reader (formats.createReaderFor (file));
    if (reader == nullptr)
        return {};

    juce::AudioBuffer<float> result ((int) reader->numChannels, (int) reader->lengthInSamples);
    reader->read (&result, 0, result.getNumSamples(), 0, true, true);
    return result;
}

} // namespace testing_helpers
