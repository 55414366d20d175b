#pragma once

#include "AudioEffectModulesChain.h"
#include "DCBlockerModule.h"

namespace crv
{

/** Builds chains and modules and wires each module to the parameter tree and the modulation
    matrix. Every create function returns a new object that the caller owns. */
struct ModuleFactory
{
    int numChannels = 2;
    juce::AudioProcessorValueTreeState* state = nullptr;
    ModulationMatrix* matrix = nullptr;

    std::unique_ptr<AudioEffectModulesChain> createChain (const juce::String& name) const;
    std::unique_ptr<DCBlockerModule> createDCBlocker (const juce::String& name) const;
};

} // namespace crv
