#include "AudioEffectModule.h"

#include "modulation/ModulationMatrix.h"

namespace crv
{

AudioEffectModule::AudioEffectModule (const juce::String& instanceName, int channels)
    : name (instanceName), numChannels (channels)
{
}

void AudioEffectModule::createParameters (juce::AudioProcessorValueTreeState&) {}
void AudioEffectModule::tick() {}
void AudioEffectModule::reset() {}
juce::Array<juce::String> AudioEffectModule::getParameterIDs() const { return {}; }
juce::String AudioEffectModule::getParameterID (int) const { return {}; }

void AudioEffectModule::startBlock()
{
    isModulated = false;

    if (matrix == nullptr)
        return;

    for (auto targetIndex : targetIndices)
        if (matrix->isTargetModulated (targetIndex))
            isModulated = true;
}

void AudioEffectModule::connectToMatrix (ModulationMatrix* modulationMatrix, const juce::Array<juce::String>& ids)
{
    matrix = modulationMatrix;

    for (auto& id : ids)
        targetIndices.push_back (matrix->addTarget (id));
}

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

void AudioEffectModule::updateSampleRate (double newSampleRate) noexcept
{
    if (newSampleRate != sampleRate)
    {
        sampleRate = newSampleRate;
        samplePeriod = 1.0 / newSampleRate;
    }
}

} // namespace crv
