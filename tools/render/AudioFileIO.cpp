#include "AudioFileIO.h"

#include <limits>

namespace crv
{

namespace
{
constexpr int requiredChannels = 2;
constexpr int outputBitsPerSample = 32;   // float: the effect's output keeps its full range

juce::String channelCountText (int numChannels)
{
    return juce::String (numChannels) + (numChannels == 1 ? " channel" : " channels");
}
} // namespace

juce::Result readStereoAudioFile (const juce::File& file, StereoAudio& result)
{
    const auto path = file.getFullPathName();

    if (file.isDirectory())
        return juce::Result::fail ("input " + path + " is a folder, not an audio file");

    if (! file.existsAsFile())
        return juce::Result::fail ("cannot find input file " + path);

    juce::AudioFormatManager formats;
    formats.registerBasicFormats();

    std::unique_ptr<juce::AudioFormatReader> reader (formats.createReaderFor (file));

    if (reader == nullptr)
        return juce::Result::fail ("cannot read " + path + " as WAV or AIFF audio");

    if ((int) reader->numChannels != requiredChannels)
        return juce::Result::fail (path + " has " + channelCountText ((int) reader->numChannels)
                                   + "; the effect takes stereo input (2 channels) only");

    if (reader->lengthInSamples <= 0)
        return juce::Result::fail (path + " holds no audio (zero length)");

    if (reader->lengthInSamples > std::numeric_limits<int>::max())
        return juce::Result::fail (path + " is too long to render in one piece");

    if (! (reader->sampleRate > 0.0))
        return juce::Result::fail (path + " has no valid sample rate");

    // The readers convert these sample sizes; with others they can loop without end.
    const int bits = (int) reader->bitsPerSample;
    if (bits != 8 && bits != 16 && bits != 24 && bits != 32 && bits != 64)
        return juce::Result::fail (path + " has " + juce::String (bits) + "-bit samples, which cannot be read");

    // A damaged header can announce far more audio than the file holds; the buffer for it is
    // allocated before a sample is read.
    const auto bytesPerFrame = (juce::int64) requiredChannels * juce::jmax (1, (int) reader->bitsPerSample / 8);
    if (reader->lengthInSamples > file.getSize() / bytesPerFrame)
        return juce::Result::fail (path + " is damaged: its header announces more audio than the file holds");

    const auto numSamples = (int) reader->lengthInSamples;
    result.samples.setSize (requiredChannels, numSamples);
    result.sampleRate = reader->sampleRate;

    if (! reader->read (&result.samples, 0, numSamples, 0, true, true))
        return juce::Result::fail ("cannot read the audio data of " + path);

    return juce::Result::ok();
}

juce::Result checkOutputLocation (const juce::File& file)
{
    const auto path = file.getFullPathName();

    if (file.isDirectory())
        return juce::Result::fail ("output " + path + " is a folder; give a file name");

    if (! file.getParentDirectory().isDirectory())
        return juce::Result::fail ("cannot write " + path + ": folder "
                                   + file.getParentDirectory().getFullPathName() + " does not exist");

    return juce::Result::ok();
}

juce::Result writeWavFile (const juce::File& file, const juce::AudioBuffer<float>& audio, double sampleRate)
{
    const auto path = file.getFullPathName();
    const auto cannotWrite = juce::Result::fail ("cannot write " + path);

    // Deletes the temporary file on every early return.
    juce::TemporaryFile temporary { file, juce::TemporaryFile::useHiddenFile };

    {
        auto stream = temporary.getFile().createOutputStream();

        if (stream == nullptr || stream->failedToOpen())
            return cannotWrite;

        auto* fileStream = stream.get();
        juce::WavAudioFormat wav;
        std::unique_ptr<juce::AudioFormatWriter> writer (wav.createWriterFor (fileStream, sampleRate,
                                                                              (unsigned int) audio.getNumChannels(),
                                                                              outputBitsPerSample, {}, 0));
        if (writer == nullptr)
            return cannotWrite;

        stream.release();   // now owned by the writer

        // The WAV writer's flush rewrites the header and seeks back, which pushes every
        // buffered byte to the file: a full disk shows in the stream's status here.
        if (! writer->writeFromAudioSampleBuffer (audio, 0, audio.getNumSamples())
            || ! writer->flush() || fileStream->getStatus().failed())
            return juce::Result::fail ("cannot write " + path + " (disk full?)");
    }

    if (! temporary.overwriteTargetFileWithTemporary())
        return juce::Result::fail ("cannot replace " + path);

    return juce::Result::ok();
}

} // namespace crv
