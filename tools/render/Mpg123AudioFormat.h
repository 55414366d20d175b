#pragma once

#include <juce_audio_formats/juce_audio_formats.h>

namespace crv
{

/** MP3 files (MPEG-1, -2 and -2.5 audio, layers 1 to 3) read through the system's libmpg123,
    read only. The length is counted by scanning every frame, and decoding is gapless: an encoder's
    delay and padding that the file's header declares are left out. */
class Mpg123AudioFormat : public juce::AudioFormat
{
public:
    Mpg123AudioFormat();

    juce::Array<int> getPossibleSampleRates() override;
    juce::Array<int> getPossibleBitDepths() override { return { 32 }; }
    bool canDoStereo() override { return true; }
    bool canDoMono() override { return true; }
    bool isCompressed() override { return true; }

    juce::AudioFormatReader* createReaderFor (juce::InputStream* sourceStream,
                                              bool deleteStreamIfOpeningFails) override;

    using juce::AudioFormat::createWriterFor;
    juce::AudioFormatWriter* createWriterFor (juce::OutputStream*, double, unsigned int, int,
                                              const juce::StringPairArray&, int) override
    {
        return nullptr;
    }
};

} // namespace crv
