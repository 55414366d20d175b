#pragma once

#include "ModulatableUnit.h"

namespace crv
{

/** A modulation source: produces one value between 0 and 1 per sample frame (tick), refreshed
    per block (startBlock). Its own parameters may themselves be modulation targets. */
class Modulator : public ModulatableUnit
{
public:
    explicit Modulator (const juce::String& instanceName) : ModulatableUnit (instanceName) {}

    /** Advances by a whole buffer at once and returns the value. */
    virtual float processBlock (juce::AudioBuffer<float>& buffer) = 0;
    /** Per-sample advance; sets and returns value. */
    virtual float tick() = 0;
    /** Advances by numSamples ticks whose values nobody reads; value ends as the last tick would
        set it. Sources that can skip the work in between override it. */
    virtual void skip (int numSamples)
    {
        for (int i = 0; i < numSamples; ++i)
            tick();
    }
    /** numSamples ticks, each one's value stored in turn, for a block in which no source's tick
        reads another's value. Sources that can run them in a tighter loop override it. */
    virtual void renderTicks (float* values, int numSamples)
    {
        for (int i = 0; i < numSamples; ++i)
            values[i] = tick();
    }
    /** skip for a source that no target reads: the work may wait until the source is next
        ticked, skipped or given another rate, and until then getValue() is not brought up to
        date. Sources that can defer it override it. */
    virtual void skipUnread (int numSamples) { skip (numSamples); }
    /** True when a tick's value depends only on this block's parameters and on the values it
        reads of the moment, never on the ticks before it. */
    virtual bool ticksKeepNoState() const noexcept { return false; }

    float getValue() const noexcept { return value; }
    /** Where getValue reads from, for a reader that takes it in every frame. */
    const float* getValueLocation() const noexcept { return &value; }

protected:
    float value = 0.0f;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (Modulator)
};

} // namespace crv
