#pragma once

#include <juce_audio_formats/juce_audio_formats.h>

#include <memory>

namespace crv
{

/** The kind of file the renderer writes. */
struct OutputFormat
{
    enum class Type { wav, flac };

    Type type = Type::wav;
    int bitsPerSample = 32; // WAV: 16, 24 or 32 (float); FLAC: 16 or 24

    juce::String getFileExtension() const; // ".wav" or ".flac"
    juce::String describe() const; // e.g. "24-bit FLAC", "32-bit float WAV"
};

/** Checks before any work is done that the output can be created: its folder exists and
    the path is not a folder itself. */
juce::Result checkOutputLocation (const juce::File& file);

/** The file a render writes, written as the render goes. The audio goes to a hidden temporary
    file beside the target, which replaces the target only when commit() succeeds: a failed or
    abandoned render leaves neither a partial file nor a changed target, even when the target
    is the input being read. Every failure comes back as a one-line message naming the target. */
class AudioFileOutput
{
public:
    explicit AudioFileOutput (const juce::File& target);

    const juce::File& getTarget() const noexcept { return target; }

    /** Creates the temporary file and starts a stereo file of that format in it. */
    juce::Result open (double sampleRate, const OutputFormat& format);

    /** Appends the first numSamples of both channels of the buffer. */
    juce::Result write (const juce::AudioBuffer<float>& audio, int numSamples);

    /** Completes the file and moves it over the target. */
    juce::Result commit();

private:
    juce::Result cannotWrite() const;

    juce::File target;
    juce::TemporaryFile temporary;
    bool streamFailed = false; // set by the file stream, which the writer owns
    std::unique_ptr<juce::AudioFormatWriter> writer; // last: finishes its file before the flag and
        // the temporary file go

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (AudioFileOutput)
};

} // namespace crv
