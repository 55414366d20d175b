#include "Renderer.h"

#include "OfflinePlayHead.h"

namespace crv
{

void renderInPlace (juce::AudioProcessor& processor,
                    juce::AudioBuffer<float>& audio,
                    const RenderSettings& settings,
                    const std::function<void (double)>& onProgress)
{
    const int numChannels = audio.getNumChannels();
    const int numSamples = audio.getNumSamples();

    OfflinePlayHead playHead { settings.sampleRate, settings.tempoBpm };

    processor.setNonRealtime (true);
    processor.setPlayConfigDetails (numChannels, numChannels, settings.sampleRate, settings.blockSize);
    processor.setPlayHead (&playHead);
    processor.prepareToPlay (settings.sampleRate, settings.blockSize);

    juce::MidiBuffer midi;

    for (int start = 0; start < numSamples; start += settings.blockSize)
    {
        const int length = juce::jmin (settings.blockSize, numSamples - start);

        // A view onto this stretch of the buffer: the processor writes its output in place.
        juce::AudioBuffer<float> block { audio.getArrayOfWritePointers(), numChannels, start, length };

        midi.clear();
        playHead.setTimeInSamples (start);

        {
            const juce::ScopedLock callbackLock (processor.getCallbackLock());
            processor.processBlock (block, midi);
        }

        if (onProgress != nullptr)
            onProgress ((double) (start + length) / (double) numSamples);
    }

    processor.releaseResources();
    processor.setPlayHead (nullptr);
}

} // namespace crv
