#include "Renderer.h"

#include "OfflinePlayHead.h"

#include <cmath>

namespace crv
{

namespace
{
constexpr int numChannels = 2;
constexpr int samplesPerStretch = 8192; // read, processed and written at a time (rounded to whole blocks)

// Counts how long the output has stayed silent since the input ended.
class SilenceWatch
{
public:
    explicit SilenceWatch (double sampleRate)
        : threshold (juce::Decibels::decibelsToGain ((float) TailLength::silenceDecibels)),
          samplesNeeded (juce::jmax ((juce::int64) 1, std::llround (TailLength::silenceSeconds * sampleRate)))
    {}

    // The number of samples of block[first, end) up to and including the one at which the
    // output has been silent long enough, or -1 if it has not yet.
    int findEnd (const juce::AudioBuffer<float>& block, int first, int end)
    {
        for (int i = first; i < end; ++i)
        {
            bool silent = true;
            for (int ch = 0; ch < block.getNumChannels(); ++ch)
                silent = silent && std::abs (block.getSample (ch, i)) < threshold;

            silentSamples = silent ? silentSamples + 1 : 0;

            if (silentSamples >= samplesNeeded)
                return i + 1;
        }

        return -1;
    }

private:
    const float threshold;
    const juce::int64 samplesNeeded;
    juce::int64 silentSamples = 0;
};
} // namespace

juce::Result renderStream (juce::AudioProcessor& processor, juce::int64 inputSamples, const RenderStreams& streams,
                           const RenderSettings& settings, const TailLength& tail, const juce::MidiBuffer& midi,
                           const std::function<void (double)>& onProgress, RenderedLength& rendered)
{
    const auto maxTailSamples = std::llround ((tail.untilSilent ? TailLength::maxUntilSilentSeconds : tail.seconds)
                                              * settings.sampleRate);
    const auto maxEnd = inputSamples + maxTailSamples;
    const auto progressEnd = (double) juce::jmax ((juce::int64) 1, tail.untilSilent ? inputSamples : maxEnd);

    // Whole blocks per stretch, so that blocks start at the same samples however the input is read.
    const int stretchLength = juce::jmax (1, samplesPerStretch / settings.blockSize) * settings.blockSize;

    OfflinePlayHead playHead { settings.sampleRate, settings.tempoBpm };

    processor.setNonRealtime (true);
    processor.setPlayConfigDetails (numChannels, numChannels, settings.sampleRate, settings.blockSize);
    processor.setPlayHead (&playHead);
    processor.prepareToPlay (settings.sampleRate, settings.blockSize);

    juce::AudioBuffer<float> stretch (numChannels, stretchLength);
    juce::MidiBuffer blockMidi;
    auto nextMessage = midi.cbegin();
    SilenceWatch silenceWatch { settings.sampleRate };
    auto result = juce::Result::ok();
    juce::int64 end = maxEnd;
    bool fellSilent = false;

    for (juce::int64 start = 0; start < end && result.wasOk(); start += stretchLength)
    {
        const int length = (int) juce::jmin ((juce::int64) stretchLength, end - start);
        const int inputLength = (int) juce::jlimit ((juce::int64) 0, (juce::int64) length, inputSamples - start);

        if (inputLength > 0)
            result = streams.readInput (stretch, inputLength);

        if (result.failed())
            break;

        stretch.clear (inputLength, length - inputLength);

        {
            // As a host holds it around each block; nothing else here takes it between blocks, so
            // it is held for the whole stretch rather than taken again for each small block.
            const juce::ScopedLock callbackLock (processor.getCallbackLock());

            for (int blockStart = 0; blockStart < length; blockStart += settings.blockSize)
            {
                const int blockLength = juce::jmin (settings.blockSize, length - blockStart);
                const auto firstSample = start + blockStart;

                // A view onto this stretch of the buffer: the processor writes its output in place.
                juce::AudioBuffer<float> block { stretch.getArrayOfWritePointers(), numChannels, blockStart,
                                                 blockLength };

                // Messages are walked once, in order, so long renders with many events stay linear.
                blockMidi.clear();
                for (; nextMessage != midi.cend() && (*nextMessage).samplePosition < firstSample + blockLength;
                     ++nextMessage)
                {
                    const auto message = *nextMessage;
                    if (message.samplePosition >= firstSample)
                        blockMidi.addEvent (message.data, message.numBytes,
                                            (int) (message.samplePosition - firstSample));
                }

                playHead.setTimeInSamples (firstSample);
                processor.processBlock (block, blockMidi);
            }
        }

        int outputLength = length;

        if (tail.untilSilent && inputLength < length)
        {
            if (const auto silentEnd = silenceWatch.findEnd (stretch, inputLength, length); silentEnd >= 0)
            {
                outputLength = silentEnd;
                end = start + silentEnd;
                fellSilent = true;
            }
        }

        result = streams.writeOutput (stretch, outputLength);

        if (onProgress != nullptr)
            onProgress (juce::jmin (1.0, (double) (start + outputLength) / progressEnd));
    }

    processor.releaseResources();
    processor.setPlayHead (nullptr);

    rendered.inputSamples = inputSamples;
    rendered.tailSamples = end - inputSamples;
    rendered.tailCutAtLimit = tail.untilSilent && ! fellSilent;
    return result;
}

void renderInPlace (juce::AudioProcessor& processor, juce::AudioBuffer<float>& audio, const RenderSettings& settings,
                    const juce::MidiBuffer& midi, const std::function<void (double)>& onProgress)
{
    jassert (audio.getNumChannels() == numChannels);

    juce::int64 readPosition = 0, writePosition = 0;
    RenderStreams streams;

    streams.readInput = [&] (juce::AudioBuffer<float>& block, int numSamples) {
        for (int ch = 0; ch < numChannels; ++ch)
            block.copyFrom (ch, 0, audio, ch, (int) readPosition, numSamples);
        readPosition += numSamples;
        return juce::Result::ok();
    };

    streams.writeOutput = [&] (const juce::AudioBuffer<float>& block, int numSamples) {
        for (int ch = 0; ch < numChannels; ++ch)
            audio.copyFrom (ch, (int) writePosition, block, ch, 0, numSamples);
        writePosition += numSamples;
        return juce::Result::ok();
    };

    RenderedLength rendered;
    renderStream (processor, audio.getNumSamples(), streams, settings, {}, midi, onProgress, rendered);
}

} // namespace crv
