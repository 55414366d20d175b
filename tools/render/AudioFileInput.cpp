#include "AudioFileInput.h"

#include "AudioCodecs.h"

#include <cstring>
#include <optional>

namespace crv
{

namespace
{
constexpr int maxChannels = 2;

juce::String tooManyChannels (const juce::String& path, int numChannels)
{
    return path + " has " + juce::String (numChannels) + (numChannels == 1 ? " channel" : " channels")
           + "; the effect takes mono or stereo input (1 or 2 channels)";
}

/** The channel count in a RIFF or RF64 WAV file's format chunk, when the file has one. */
std::optional<int> announcedWavChannels (const juce::File& file)
{
    juce::FileInputStream in (file);
    char id[4] {};
    const auto readId = [&in, &id] { return in.read (id, 4) == 4; };
    const auto is = [&id] (const char* name) { return std::memcmp (id, name, 4) == 0; };

    if (! in.openedOk() || ! readId() || ! (is ("RIFF") || is ("RF64")))
        return {};

    in.readInt(); // the file's size
    if (! readId() || ! is ("WAVE"))
        return {};

    // Chunk by chunk up to the format chunk; a chunk that leads past the end ends the search.
    for (int chunk = 0; chunk < 1000 && readId(); ++chunk)
    {
        const auto size = (juce::uint32) in.readInt();
        if (is ("fmt "))
        {
            in.readShort(); // the format tag
            return (int) (juce::uint16) in.readShort();
        }

        const auto next = in.getPosition() + (juce::int64) size + (juce::int64) (size & 1);
        if (next > in.getTotalLength() || ! in.setPosition (next))
            return {};
    }

    return {};
}

std::unique_ptr<juce::AudioFormatReader> createReader (juce::AudioFormat& format, const juce::File& file)
{
    auto stream = file.createInputStream();
    if (stream == nullptr)
        return nullptr;

    return std::unique_ptr<juce::AudioFormatReader> (format.createReaderFor (stream.release(), true));
}
} // namespace

juce::Result openAudioInput (const juce::File& file, std::unique_ptr<juce::AudioFormatReader>& reader)
{
    const auto path = file.getFullPathName();

    if (file.isDirectory())
        return juce::Result::fail ("input " + path + " is a folder, not an audio file");

    if (! file.existsAsFile())
        return juce::Result::fail ("cannot find input file " + path);

    // The WAV reader builds a speaker layout for every channel its header announces before
    // anything can turn the file down, and with thousands of them it names speakers that do not
    // exist. Such a file is refused first, as it would be once open.
    if (const auto channels = announcedWavChannels (file); channels.has_value() && *channels > maxChannels)
        return juce::Result::fail (tooManyChannels (path, *channels));

    juce::WavAudioFormat wav;
    juce::AiffAudioFormat aiff;
    const auto flac = audioCodecs::createFlacFormat();
    const auto oggVorbis = audioCodecs::createOggVorbisFormat();
    const auto mp3 = audioCodecs::createMp3Format();

    // The format named by the extension first, then those that know their files by content.
    juce::Array<juce::AudioFormat*> formats { &wav, &aiff, flac.get(), oggVorbis.get(), mp3.get() };
    juce::AudioFormat* format = nullptr;

    for (auto* candidate : formats)
        if (candidate->canHandleFile (file))
            format = candidate;

    reader = format != nullptr ? createReader (*format, file) : nullptr;

    for (auto* candidate : formats)
        if (reader == nullptr && candidate != format && candidate != mp3.get())
            if ((reader = createReader (*candidate, file)) != nullptr)
                format = candidate;

    if (reader == nullptr)
        return juce::Result::fail ("cannot read " + path + " as WAV, AIFF, FLAC, Ogg Vorbis or MP3 audio");

    const auto fail = [&reader] (const juce::String& message) {
        reader.reset();
        return juce::Result::fail (message);
    };

    const int numChannels = (int) reader->numChannels;

    if (numChannels < 1 || numChannels > maxChannels)
        return fail (tooManyChannels (path, numChannels));

    if (reader->lengthInSamples <= 0)
        return fail (path + " holds no audio (zero length)");

    if (! (reader->sampleRate > 0.0))
        return fail (path + " has no valid sample rate");

    if (! format->isCompressed())
    {
        // The WAV and AIFF readers convert these sample sizes; with others they can loop without end.
        const int bits = (int) reader->bitsPerSample;
        if (bits != 8 && bits != 16 && bits != 24 && bits != 32 && bits != 64)
            return fail (path + " has " + juce::String (bits) + "-bit samples, which cannot be read");

        // A damaged header can announce far more audio than the file holds; the readers would
        // make up silence for the rest, and the render would write it all.
        const auto bytesPerFrame = (juce::int64) numChannels * juce::jmax (1, bits / 8);
        if (reader->lengthInSamples > file.getSize() / bytesPerFrame)
            return fail (path + " is damaged: its header announces more audio than the file holds");
    }

    return juce::Result::ok();
}

bool hasEstimatedLength (const juce::AudioFormatReader& reader)
{
    return reader.getFormatName() == audioCodecs::createMp3Format()->getFormatName();
}

} // namespace crv
