#include "Renderer.h"

#include "OfflinePlayHead.h"

namespace crv
{

void renderInPlace (juce::AudioProcessor& processor,
                    juce::AudioBuffer<float>& audio,
                    const RenderSettings& settings,
                    const juce::MidiBuffer& midi,
                    const std::function<void (double)>& onProgress)
{
    const int numChannels = audio.getNumChannels();
    const int numSamples = audio.getNumSamples();

    OfflinePlayHead playHead { settings.sampleRate, settings.tempoBpm };

    processor.setNonRealtime (true);
    processor.setPlayConfigDetails (numChannels, numChannels, settings.sampleRate, settings.blockSize);
    processor.setPlayHead (&playHead);
    processor.prepareToPlay (settings.sampleRate, settings.blockSize);

    juce::MidiBuffer blockMidi;
    auto nextMessage = midi.cbegin();

    for (int start = 0; start < numSamples; start += settings.blockSize)
    {
        const int length = juce::jmin (settings.blockSize, numSamples - start);

        // A view onto this stretch of the buffer: the processor writes its output in place.
        juce::AudioBuffer<float> block { audio.getArrayOfWritePointers(), numChannels, start, length };

        // Messages are walked once, in order, so long renders with many events stay linear.
        blockMidi.clear();
        for (; nextMessage != midi.cend() && (*nextMessage).samplePosition < start + length; ++nextMessage)
        {
            const auto message = *nextMessage;
            if (message.samplePosition >= start)
                blockMidi.addEvent (message.data, message.numBytes, message.samplePosition - start);
        }

        playHead.setTimeInSamples (start);

        {
            const juce::ScopedLock callbackLock (processor.getCallbackLock());
            processor.processBlock (block, blockMidi);
        }

        if (onProgress != nullptr)
            onProgress ((double) (start + length) / (double) numSamples);
    }

    processor.releaseResources();
    processor.setPlayHead (nullptr);
}

} // namespace crv
