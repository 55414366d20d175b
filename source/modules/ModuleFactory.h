#pragma once

#include "AudioEffectModulesChain.h"
#include "DCBlockerModule.h"
#include "GainerModule.h"
#include "PannerModule.h"
#include "PitchShifterModule.h"
#include "SVFSingleOutModule.h"
#include "SimpleDelayModule.h"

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
    std::unique_ptr<PitchShifterModule> createPitchShifter (const juce::String& name) const;
    std::unique_ptr<SimpleDelayModule> createDelay (const juce::String& name) const;
    std::unique_ptr<GainerModule> createGainer (const juce::String& name, float defaultGainDb, float maxGainDb) const;
    std::unique_ptr<PannerModule> createPanner (const juce::String& name) const;
    std::unique_ptr<SVFSingleOutModule> createFilter() const;
    std::unique_ptr<DCBlockerModule> createDCBlocker (const juce::String& name) const;

private:
    /** Creates the module's parameters and enters its targets in the matrix. */
    template <typename Module>
    std::unique_ptr<Module> wire (std::unique_ptr<Module> module, const char* trace) const
    {
        module->createParameters (*state);
        module->connectToMatrix (matrix, module->getParameterIDs());
        DBG (trace);
        juce::ignoreUnused (trace);
        return module;
    }
};

} // namespace crv
