#include "AudioEffectModule.h"

namespace crv
{

AudioEffectModule::AudioEffectModule (const juce::String& instanceName, int channels)
    : ModulatableUnit (instanceName), numChannels (channels)
{}

void AudioEffectModule::tick() {}
void AudioEffectModule::reset() {}

void AudioEffectModule::processFrames (juce::AudioBuffer<float>& buffer, int numSamples)
{
    const int channels = juce::jmin (buffer.getNumChannels(), numChannels);
    numSamples = juce::jmin (numSamples, buffer.getNumSamples());

    for (int i = 0; i < numSamples; ++i)
    {
        tick();

        for (int ch = 0; ch < channels; ++ch)
            buffer.setSample (ch, i, processSample (buffer.getSample (ch, i), ch));
    }
}

} // namespace crv
