#include "AudioEffectModule.h"

namespace crv
{

AudioEffectModule::AudioEffectModule (const juce::String& instanceName, int channels)
    : ModulatableUnit (instanceName), numChannels (channels)
{}

void AudioEffectModule::tick() {}

void AudioEffectModule::processFrame (float& left, float& right)
{
    left = processSample (left, 0);
    right = processSample (right, 1);
}

void AudioEffectModule::reset() {}

} // namespace crv
