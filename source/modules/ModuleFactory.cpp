#include "ModuleFactory.h"

namespace crv
{

std::unique_ptr<AudioEffectModulesChain> ModuleFactory::createChain (const juce::String& name) const
{
    auto chain = std::make_unique<AudioEffectModulesChain> (name, numChannels);
    chain->createParameters (*state);
    DBG ("New Effects Chain Initialized");
    return chain;
}

std::unique_ptr<PitchShifterModule> ModuleFactory::createPitchShifter (const juce::String& name) const
{
    return wire (std::make_unique<PitchShifterModule> (name, numChannels), "PitchShifter Module Initialized");
}

std::unique_ptr<SimpleDelayModule> ModuleFactory::createDelay (const juce::String& name) const
{
    return wire (std::make_unique<SimpleDelayModule> (name, numChannels), "Simple Delay Module Initialized");
}

std::unique_ptr<GainerModule> ModuleFactory::createGainer (const juce::String& name, float defaultGainDb,
                                                           float maxGainDb) const
{
    return wire (std::make_unique<GainerModule> (name, numChannels, defaultGainDb, maxGainDb),
                 "Gainer Module Initialized");
}

std::unique_ptr<PannerModule> ModuleFactory::createPanner (const juce::String& name) const
{
    return wire (std::make_unique<PannerModule> (name, numChannels), "Panner Module Initialized");
}

std::unique_ptr<SVFSingleOutModule> ModuleFactory::createFilter() const
{
    return wire (std::make_unique<SVFSingleOutModule> (numChannels), "SVF Module Initialized");
}

std::unique_ptr<DCBlockerModule> ModuleFactory::createDCBlocker (const juce::String& name) const
{
    DBG ("DC Blocker Module Initialized");
    return std::make_unique<DCBlockerModule> (name, numChannels);
}

} // namespace crv
