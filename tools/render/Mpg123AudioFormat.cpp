#include "Mpg123AudioFormat.h"

#include <mpg123.h>

#include <algorithm>
#include <climits>
#include <cstring>
#include <vector>

namespace crv
{

namespace
{
const juce::String mp3FormatName = "MP3 file";
constexpr long sampleRates[] = { 8000, 11025, 12000, 16000, 22050, 24000, 32000, 44100, 48000 };

/** One decoder over one stream, which it owns once it has opened. */
class Mpg123Reader : public juce::AudioFormatReader
{
public:
    explicit Mpg123Reader (juce::InputStream* stream) : AudioFormatReader (stream, mp3FormatName)
    {
        static const bool initialised = mpg123_init() == MPG123_OK;
        if (! initialised)
            return;

        handle = mpg123_new (nullptr, nullptr);
        if (handle == nullptr)
            return;

        // Quiet, and float output: the decoder's own samples, unrounded.
        mpg123_param (handle, MPG123_ADD_FLAGS, MPG123_QUIET | MPG123_GAPLESS, 0.0);
        mpg123_format_none (handle);
        for (auto rate : sampleRates)
            mpg123_format (handle, rate, MPG123_MONO | MPG123_STEREO, MPG123_ENC_FLOAT_32);

        if (mpg123_replace_reader_handle (handle, readFromStream, seekInStream, nullptr) != MPG123_OK
            || mpg123_open_handle (handle, this) != MPG123_OK)
            return;

        long rate = 0;
        int channels = 0, encoding = 0;
        if (mpg123_getformat (handle, &rate, &channels, &encoding) != MPG123_OK || encoding != MPG123_ENC_FLOAT_32)
            return;

        // The format stays as the first frame set it; counting the frames gives the exact length.
        mpg123_format_none (handle);
        mpg123_format (handle, rate, channels, encoding);

        if (mpg123_scan (handle) != MPG123_OK)
            return;

        const auto length = mpg123_length (handle);
        if (length <= 0)
            return;

        sampleRate = (double) rate;
        numChannels = (unsigned int) channels;
        lengthInSamples = length;
        bitsPerSample = 32;
        usesFloatingPointData = true;
        opened = true;
    }

    ~Mpg123Reader() override
    {
        if (handle != nullptr)
        {
            mpg123_close (handle);
            mpg123_delete (handle);
        }
    }

    bool isOpen() const noexcept { return opened; }

    bool readSamples (int* const* destChannels, int numDestChannels, int startOffsetInDestBuffer,
                      juce::int64 startSampleInFile, int numSamples) override
    {
        clearSamplesBeyondAvailableLength (destChannels, numDestChannels, startOffsetInDestBuffer, startSampleInFile,
                                           numSamples, lengthInSamples);
        if (numSamples <= 0)
            return true;

        if (startSampleInFile != position)
        {
            if (mpg123_seek (handle, (off_t) startSampleInFile, SEEK_SET) < 0)
                return clearFrom (destChannels, numDestChannels, startOffsetInDestBuffer, numSamples);
            position = startSampleInFile;
        }

        const auto channels = (size_t) numChannels;
        interleaved.resize ((size_t) numSamples * channels);

        int done = 0, emptyReads = 0;
        while (done < numSamples)
        {
            size_t bytes = 0;
            const auto result = mpg123_read (handle, interleaved.data(),
                                             (size_t) (numSamples - done) * channels * sizeof (float), &bytes);
            const int frames = (int) (bytes / (channels * sizeof (float)));

            for (int ch = 0; ch < numDestChannels; ++ch)
                if (destChannels[ch] != nullptr && ch < (int) numChannels)
                {
                    auto* out = reinterpret_cast<float*> (destChannels[ch]) + startOffsetInDestBuffer + done;
                    for (int i = 0; i < frames; ++i)
                        out[i] = interleaved[(size_t) i * channels + (size_t) ch];
                }

            done += frames;
            position += frames;

            // The end of the stream, or a stream the decoder cannot go on with: the rest is silence.
            // A new format is announced once, with no samples, before the first ones.
            if (frames == 0 && (result != MPG123_NEW_FORMAT || ++emptyReads > 1))
                return clearFrom (destChannels, numDestChannels, startOffsetInDestBuffer + done, numSamples - done);
        }

        for (int ch = (int) numChannels; ch < numDestChannels; ++ch)
            if (destChannels[ch] != nullptr)
                std::fill_n (destChannels[ch] + startOffsetInDestBuffer, numSamples, 0);

        return true;
    }

private:
    /** Silence in every destination channel from the offset on; the read has failed. */
    static bool clearFrom (int* const* destChannels, int numDestChannels, int offset, int numSamples)
    {
        for (int ch = 0; ch < numDestChannels; ++ch)
            if (destChannels[ch] != nullptr)
                std::fill_n (destChannels[ch] + offset, numSamples, 0);
        return false;
    }

    static mpg123_ssize_t readFromStream (void* reader, void* buffer, size_t bytes)
    {
        auto& stream = *static_cast<Mpg123Reader*> (reader)->input;
        return (mpg123_ssize_t) stream.read (buffer, (int) std::min (bytes, (size_t) INT_MAX));
    }

    static off_t seekInStream (void* reader, off_t offset, int whence)
    {
        auto& stream = *static_cast<Mpg123Reader*> (reader)->input;
        juce::int64 target = offset;
        if (whence == SEEK_CUR)
            target += stream.getPosition();
        else if (whence == SEEK_END)
        {
            const auto length = stream.getTotalLength();
            if (length < 0)
                return -1;
            target += length;
        }
        else if (whence != SEEK_SET)
            return -1;

        return target >= 0 && stream.setPosition (target) ? (off_t) target : (off_t) -1;
    }

    mpg123_handle* handle = nullptr;
    bool opened = false;
    juce::int64 position = 0;
    std::vector<float> interleaved;
};
} // namespace

Mpg123AudioFormat::Mpg123AudioFormat() : AudioFormat (mp3FormatName, ".mp3") {}

juce::Array<int> Mpg123AudioFormat::getPossibleSampleRates()
{
    juce::Array<int> rates;
    for (auto rate : sampleRates)
        rates.add ((int) rate);
    return rates;
}

juce::AudioFormatReader* Mpg123AudioFormat::createReaderFor (juce::InputStream* sourceStream,
                                                             bool deleteStreamIfOpeningFails)
{
    auto reader = std::make_unique<Mpg123Reader> (sourceStream);
    if (reader->isOpen())
        return reader.release();

    if (! deleteStreamIfOpeningFails)
        reader->input = nullptr;
    return nullptr;
}

} // namespace crv
