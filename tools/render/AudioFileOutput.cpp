#include "AudioFileOutput.h"

#include "AudioCodecs.h"

namespace crv
{

namespace
{
constexpr int numChannels = 2;
constexpr int flacCompressionLevel = 5; // FLAC's own default: 0 fastest .. 8 smallest

// The file stream handed to a writer, which owns and deletes it. Writers finish a file (headers,
// FLAC's stream info) as they are destroyed, after which the stream could no longer be asked
// whether every byte reached the disk; this one notes a failure where its owner can see it.
class FailureNotingStream : public juce::OutputStream
{
public:
    FailureNotingStream (std::unique_ptr<juce::FileOutputStream> fileStream, bool& failedFlag)
        : file (std::move (fileStream)), failed (failedFlag)
    {}

    ~FailureNotingStream() override
    {
        file->flush();
        noteStatus();
    }

    void flush() override
    {
        file->flush();
        noteStatus();
    }

    bool setPosition (juce::int64 position) override { return noteResult (file->setPosition (position)); }
    juce::int64 getPosition() override { return file->getPosition(); }
    bool write (const void* data, size_t numBytes) override { return noteResult (file->write (data, numBytes)); }

private:
    void noteStatus() { failed = failed || file->getStatus().failed(); }

    bool noteResult (bool succeeded)
    {
        failed = failed || ! succeeded;
        return succeeded;
    }

    std::unique_ptr<juce::FileOutputStream> file;
    bool& failed;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (FailureNotingStream)
};
} // namespace

juce::String OutputFormat::getFileExtension() const { return type == Type::flac ? ".flac" : ".wav"; }

juce::String OutputFormat::describe() const
{
    if (type == Type::flac)
        return juce::String (bitsPerSample) + "-bit FLAC";

    return juce::String (bitsPerSample) + (bitsPerSample == 32 ? "-bit float WAV" : "-bit WAV");
}

juce::Result checkOutputLocation (const juce::File& file)
{
    const auto path = file.getFullPathName();

    if (file.isDirectory())
        return juce::Result::fail ("output " + path + " is a folder; give a file name");

    if (! file.getParentDirectory().isDirectory())
        return juce::Result::fail ("cannot write " + path + ": folder " + file.getParentDirectory().getFullPathName()
                                   + " does not exist");

    return juce::Result::ok();
}

AudioFileOutput::AudioFileOutput (const juce::File& targetFile)
    : target (targetFile), temporary (targetFile, juce::TemporaryFile::useHiddenFile)
{}

juce::Result AudioFileOutput::cannotWrite() const
{
    return juce::Result::fail ("cannot write " + target.getFullPathName());
}

juce::Result AudioFileOutput::open (double sampleRate, const OutputFormat& format)
{
    auto fileStream = temporary.getFile().createOutputStream();

    if (fileStream == nullptr || fileStream->failedToOpen())
        return cannotWrite();

    juce::WavAudioFormat wav;
    const auto flac = audioCodecs::createFlacFormat();
    const bool isFlac = format.type == OutputFormat::Type::flac;
    auto& audioFormat = isFlac ? *flac : static_cast<juce::AudioFormat&> (wav);

    auto stream = std::make_unique<FailureNotingStream> (std::move (fileStream), streamFailed);
    writer.reset (audioFormat.createWriterFor (stream.get(), sampleRate, (unsigned int) numChannels,
                                               format.bitsPerSample, {}, isFlac ? flacCompressionLevel : 0));
    if (writer == nullptr)
        return cannotWrite();

    stream.release(); // now owned by the writer
    return juce::Result::ok();
}

juce::Result AudioFileOutput::write (const juce::AudioBuffer<float>& audio, int numSamples)
{
    if (writer == nullptr || ! writer->writeFromAudioSampleBuffer (audio, 0, numSamples) || streamFailed)
        return juce::Result::fail ("cannot write " + target.getFullPathName() + " (disk full?)");

    return juce::Result::ok();
}

juce::Result AudioFileOutput::commit()
{
    if (writer == nullptr)
        return cannotWrite();

    // Finishing the file rewrites its header and pushes every buffered byte to the disk: a full
    // disk shows here at the latest.
    writer.reset();

    if (streamFailed)
        return juce::Result::fail ("cannot write " + target.getFullPathName() + " (disk full?)");

    if (! temporary.overwriteTargetFileWithTemporary())
        return juce::Result::fail ("cannot replace " + target.getFullPathName());

    return juce::Result::ok();
}

} // namespace crv
