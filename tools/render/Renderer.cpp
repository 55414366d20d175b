#include "Renderer.h"

#include "OfflinePlayHead.h"

namespace crv
{

namespace
{
constexpr int numChannels = 2;
constexpr int samplesPerStretch = 8192;   // read, processed and written at a time (rounded to whole blocks)
} // namespace

juce::Result renderStream (juce::AudioProcessor& processor,
                           juce::int64 inputSamples,
                           const RenderStreams& streams,
                           const RenderSettings& settings,
                           const juce::MidiBuffer& midi,
                           const std::function<void (double)>& onProgress)
{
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
    auto result = juce::Result::ok();

    for (juce::int64 start = 0; start < inputSamples && result.wasOk(); start += stretchLength)
    {
        const int length = (int) juce::jmin ((juce::int64) stretchLength, inputSamples - start);

        result = streams.readInput (stretch, length);

        if (result.failed())
            break;

        for (int blockStart = 0; blockStart < length; blockStart += settings.blockSize)
        {
            const int blockLength = juce::jmin (settings.blockSize, length - blockStart);
            const auto firstSample = start + blockStart;

            // A view onto this stretch of the buffer: the processor writes its output in place.
            juce::AudioBuffer<float> block { stretch.getArrayOfWritePointers(), numChannels, blockStart, blockLength };

            // Messages are walked once, in order, so long renders with many events stay linear.
            blockMidi.clear();
            for (; nextMessage != midi.cend() && (*nextMessage).samplePosition < firstSample + blockLength; ++nextMessage)
            {
                const auto message = *nextMessage;
                if (message.samplePosition >= firstSample)
                    blockMidi.addEvent (message.data, message.numBytes, (int) (message.samplePosition - firstSample));
            }

            playHead.setTimeInSamples (firstSample);

            const juce::ScopedLock callbackLock (processor.getCallbackLock());
            processor.processBlock (block, blockMidi);
        }

        result = streams.writeOutput (stretch, length);

        if (onProgress != nullptr)
            onProgress ((double) (start + length) / (double) inputSamples);
    }

    processor.releaseResources();
    processor.setPlayHead (nullptr);
    return result;
}

void renderInPlace (juce::AudioProcessor& processor,
                    juce::AudioBuffer<float>& audio,
                    const RenderSettings& settings,
                    const juce::MidiBuffer& midi,
                    const std::function<void (double)>& onProgress)
{
    jassert (audio.getNumChannels() == numChannels);

    juce::int64 readPosition = 0, writePosition = 0;
    RenderStreams streams;

    streams.readInput = [&] (juce::AudioBuffer<float>& block, int numSamples)
    {
        for (int ch = 0; ch < numChannels; ++ch)
            block.copyFrom (ch, 0, audio, ch, (int) readPosition, numSamples);
        readPosition += numSamples;
        return juce::Result::ok();
    };

    streams.writeOutput = [&] (const juce::AudioBuffer<float>& block, int numSamples)
    {
        for (int ch = 0; ch < numChannels; ++ch)
            audio.copyFrom (ch, (int) writePosition, block, ch, 0, numSamples);
        writePosition += numSamples;
        return juce::Result::ok();
    };

    renderStream (processor, audio.getNumSamples(), streams, settings, midi, onProgress);
}

} // namespace crv
