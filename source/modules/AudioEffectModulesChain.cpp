#include "AudioEffectModulesChain.h"

namespace crv
{

AudioEffectModulesChain::AudioEffectModulesChain (const juce::String& instanceName, int channels)
    : AudioEffectModule (instanceName, channels)
{}

AudioEffectModulesChain::~AudioEffectModulesChain()
{
    while (! modules.empty())
        modules.pop_back();
}

void AudioEffectModulesChain::prepareToPlay (double newSampleRate, int samplesPerBlock)
{
    updateSampleRate (newSampleRate);

    for (auto& module : modules)
        module->prepareToPlay (newSampleRate, samplesPerBlock);
}

void AudioEffectModulesChain::processBlock (juce::AudioBuffer<float>& buffer, juce::MidiBuffer& midi, int numSamples)
{
    for (auto& module : modules)
        if (! module->passesBlocksThrough())
            module->processBlock (buffer, midi, numSamples);
}

void AudioEffectModulesChain::startBlock() { startModules (true); }

void AudioEffectModulesChain::startModules (bool all)
{
    bool rest = true;
    for (auto& module : modules)
    {
        module->startUnlessResting (all);
        rest = rest && module->isAtRest();
    }
    atRest = rest;
}

void AudioEffectModulesChain::startAndProcessBlock (juce::AudioBuffer<float>& buffer, juce::MidiBuffer& midi,
                                                    int numSamples, bool all)
{
    bool rest = true;
    for (auto& module : modules)
    {
        module->startUnlessResting (all);
        rest = rest && module->isAtRest();
        if (! module->passesBlocksThrough())
            module->processBlock (buffer, midi, numSamples);
    }
    atRest = rest;
}

void AudioEffectModulesChain::startBypassedBlock()
{
    for (auto* module : followers)
        module->startBypassedBlock();
}

void AudioEffectModulesChain::tick()
{
    for (auto& module : modules)
        module->tick();
}

float AudioEffectModulesChain::processSample (float sample, int channel)
{
    for (auto& module : modules)
        sample = module->processSample (sample, channel);

    return sample;
}

void AudioEffectModulesChain::reset()
{
    for (auto& module : modules)
        module->reset();
}

void AudioEffectModulesChain::addModule (std::unique_ptr<AudioEffectModule> module)
{
    DBG ("New module added to chain " + name + " : " + module->getName());
    if (module->followsWhileBypassed())
        followers.push_back (module.get());
    modules.push_back (std::move (module));
}

double AudioEffectModulesChain::getTailSeconds() const
{
    double tail = 0.0;
    for (const auto& module : modules)
        tail += module->getTailSeconds();
    return tail;
}

} // namespace crv
