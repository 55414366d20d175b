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

std::unique_ptr<DCBlockerModule> ModuleFactory::createDCBlocker (const juce::String& name) const
{
    DBG ("DC Blocker Module Initialized");
    return std::make_unique<DCBlockerModule> (name, numChannels);
}

} // namespace crv
