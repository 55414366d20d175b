#pragma once

#include "ModulationMatrix.h"
#include "Modulator.h"

namespace crv
{

/** A constant modulation source set by one knob (0..100 %), itself a modulation target. */
class MacroModulator : public Modulator
{
public:
    explicit MacroModulator (const juce::String& instanceName);

    void createParameters (juce::AudioProcessorValueTreeState& state) override;
    void prepareToPlay (double newSampleRate, int samplesPerBlock) override;
    float processBlock (juce::AudioBuffer<float>& buffer) override;
    void startBlock() override;
    float tick() override;
    void skip (int numSamples) override;
    bool ticksKeepNoState() const noexcept override { return true; }
    juce::Array<juce::String> getParameterIDs() const override;
    juce::String getParameterID (int index) const override;

private:
    std::atomic<float>* offsetValue = nullptr;
    float level = 0.0f;

    // This block's offset, which modulated ticks move, and the sum of its modulation (nullptr
    // while the target is not active).
    float rawOffset = 0.0f;
    const ModulationMatrix::SlotRange* offsetSum = nullptr;
    float globalScale = 1.0f;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (MacroModulator)
};

} // namespace crv
