#pragma once

#include "AudioEffectModule.h"

#include <memory>

namespace crv
{

/** An ordered list of modules run as one: every operation is forwarded to the modules in order,
    and a sample passes through them one after the other. Owns its modules. */
class AudioEffectModulesChain final : public AudioEffectModule
{
public:
    AudioEffectModulesChain (const juce::String& instanceName, int channels);
    ~AudioEffectModulesChain() override;

    void prepareToPlay (double newSampleRate, int samplesPerBlock) override;
    void processBlock (juce::AudioBuffer<float>& buffer, juce::MidiBuffer& midi, int numSamples) override;
    void startBlock() override;
    /** startUnlessResting on every module: startBlock on all of them (all), or on those whose
        own parameters have changed or that are not at rest. */
    void startModules (bool all);
    void startBypassedBlock() override;
    /** startModules and processBlock, module by module. */
    void startAndProcessBlock (juce::AudioBuffer<float>& buffer, juce::MidiBuffer& midi, int numSamples,
                               bool all = true);
    bool followsWhileBypassed() const noexcept override { return ! followers.empty(); }
    void tick() override;
    float processSample (float sample, int channel) override;
    void processFrame (float& left, float& right) override
    {
        for (auto& module : modules)
            if (! module->passesFramesThrough())
                module->processFrame (left, right);
    }
    void reset() override;
    /** The modules' tails one after another. */
    double getTailSeconds() const override;

    /** Appends a module, taking ownership. */
    void addModule (std::unique_ptr<AudioEffectModule> module);

    int getNumModules() const noexcept { return (int) modules.size(); }
    AudioEffectModule* getModule (int index) const noexcept { return modules[(size_t) index].get(); }

private:
    std::vector<std::unique_ptr<AudioEffectModule>> modules;
    std::vector<AudioEffectModule*> followers; // the modules that follow while bypassed, in order

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (AudioEffectModulesChain)
};

} // namespace crv
