#include "AudioEffectModule.h"

namespace crv
{

AudioEffectModule::AudioEffectModule (const juce::String& instanceName, int channels)
    : ModulatableUnit (instanceName), numChannels (channels)
{}

void AudioEffectModule::tick() {}
void AudioEffectModule::reset() {}

} // namespace crv
