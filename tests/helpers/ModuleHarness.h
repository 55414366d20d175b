#pragma once

#include "ProcessorHarness.h"
#include "modules/SVFSingleOutModule.h"

#include <type_traits>

namespace testing_helpers
{

/** A module of a real processor run on its own: its parameters are set through the processor's
    tree, and each block goes through startBlock, then tick and processSample per frame, as in
    the plug-in. */
template <typename Module>
struct ModuleHarness
{
    explicit ModuleHarness (double rate, int chain = 0) : sampleRate (rate), module (find (processor, chain))
    {
        module.prepareToPlay (rate, 512);
    }

    void set (const juce::String& suffix, float value) { setParameter (processor, module.getName() + suffix, value); }

    /** Runs the buffer through the module in blocks of blockSize, in place. */
    juce::AudioBuffer<float> run (juce::AudioBuffer<float> buffer, int blockSize = 512)
    {
        for (int start = 0; start < buffer.getNumSamples(); start += blockSize)
        {
            module.startBlock();
            const int end = juce::jmin (start + blockSize, buffer.getNumSamples());

            for (int i = start; i < end; ++i)
            {
                module.tick();
                for (int ch = 0; ch < buffer.getNumChannels(); ++ch)
                    buffer.setSample (ch, i, module.processSample (buffer.getSample (ch, i), ch));
            }
        }

        return buffer;
    }

    /** Lets the module's glides settle on the current parameter values. */
    void settle()
    {
        const int length = juce::jmax (1, (int) (sampleRate * 0.1));
        run (silence (length), length);
        module.reset();
    }

    SarovinAudioProcessor processor;
    double sampleRate;
    Module& module;

private:
    static Module& find (SarovinAudioProcessor& p, int chain)
    {
        if constexpr (std::is_same_v<Module, crv::SVFSingleOutModule>)
        {
            juce::ignoreUnused (chain);
            return dynamic_cast<Module&> (p.getFilter());
        }
        else
        {
            auto& modules = p.getChain (chain);
            for (int i = 0; i < modules.getNumModules(); ++i)
                if (auto* m = dynamic_cast<Module*> (modules.getModule (i)))
                    return *m;

            throw std::logic_error ("no such module in the chain");
        }
    }
};

} // namespace testing_helpers
