#pragma once

#include "Modulator.h"

#include <memory>

namespace crv
{

/** Connects the modulation sources to the modulatable parameters (targets) and turns the
    sources' values into one modulation amount 0..1 per target, per sample.

    Targets are entered in a fixed order as modules and modulators connect; the sources are
    owned here. Until depth parameters exist no target is modulated. */
class ModulationMatrix
{
public:
    ModulationMatrix (juce::AudioProcessorValueTreeState& parameterState, TempoInfo* tempoInfo);

    /** Appends a target ID and returns its index. */
    int addTarget (const juce::String& targetID);
    int getNumTargets() const noexcept { return targetIDs.size(); }
    const juce::StringArray& getTargetIDs() const noexcept { return targetIDs; }
    int getTargetIndex (const juce::String& targetID) const { return targetIDs.indexOf (targetID); }

    int getNumSources() const noexcept { return (int) sources.size(); }
    Modulator& getSource (int index) const noexcept { return *sources[(size_t) index]; }

    void prepareToPlay (double newSampleRate, int samplesPerBlock);
    /** Refreshes the per-block depths and the sources' block state. */
    void prepareBlock();
    /** Per-sample advance of every source, in source order. */
    void tickSources() noexcept
    {
        for (auto& source : sources)
            source->tick();
    }

    /** True when the target's scale is not 0 and its signed source depths do not cancel. */
    bool isTargetModulated (int targetIndex) const noexcept;
    /** The target's current modulation amount, 0..1. */
    float getModulationAmount (int targetIndex) const noexcept;
    /** The span over which the target moves this block, for display. */
    float getModulationRange (const juce::String& targetID) const;

private:
    juce::AudioProcessorValueTreeState& state;
    TempoInfo* tempo;
    std::vector<std::unique_ptr<Modulator>> sources;
    juce::StringArray targetIDs;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ModulationMatrix)
};

} // namespace crv
