#include "AudioFileInput.h"

namespace crv
{

namespace
{
constexpr int requiredChannels = 2;

juce::String channelCountText (int numChannels)
{
    return juce::String (numChannels) + (numChannels == 1 ? " channel" : " channels");
}
} // namespace

juce::Result openAudioInput (const juce::File& file, std::unique_ptr<juce::AudioFormatReader>& reader)
{
    const auto path = file.getFullPathName();

    if (file.isDirectory())
        return juce::Result::fail ("input " + path + " is a folder, not an audio file");

    if (! file.existsAsFile())
        return juce::Result::fail ("cannot find input file " + path);

    juce::AudioFormatManager formats;
    formats.registerBasicFormats();

    reader.reset (formats.createReaderFor (file));

    if (reader == nullptr)
        return juce::Result::fail ("cannot read " + path + " as WAV or AIFF audio");

    const auto fail = [&reader] (const juce::String& message)
    {
        reader.reset();
        return juce::Result::fail (message);
    };

    if ((int) reader->numChannels != requiredChannels)
        return fail (path + " has " + channelCountText ((int) reader->numChannels)
                     + "; the effect takes stereo input (2 channels) only");

    if (reader->lengthInSamples <= 0)
        return fail (path + " holds no audio (zero length)");

    if (! (reader->sampleRate > 0.0))
        return fail (path + " has no valid sample rate");

    // The readers convert these sample sizes; with others they can loop without end.
    const int bits = (int) reader->bitsPerSample;
    if (bits != 8 && bits != 16 && bits != 24 && bits != 32 && bits != 64)
        return fail (path + " has " + juce::String (bits) + "-bit samples, which cannot be read");

    // A damaged header can announce far more audio than the file holds; the readers would
    // make up silence for the rest, and the render would write it all.
    const auto bytesPerFrame = (juce::int64) requiredChannels * juce::jmax (1, bits / 8);
    if (reader->lengthInSamples > file.getSize() / bytesPerFrame)
        return fail (path + " is damaged: its header announces more audio than the file holds");

    return juce::Result::ok();
}

} // namespace crv
