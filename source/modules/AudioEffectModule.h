#pragma once

#include "modulation/ModulatableUnit.h"

namespace crv
{

/** Base of every effect stage. Driven per block (startBlock), per sample frame (tick) and per
    sample and channel (processSample); the DC blocker alone is run a whole block at a time. */
class AudioEffectModule : public ModulatableUnit
{
public:
    AudioEffectModule (const juce::String& instanceName, int channels);

    virtual void processBlock (juce::AudioBuffer<float>& buffer, juce::MidiBuffer& midi, int numSamples) = 0;
    virtual void tick();
    virtual float processSample (float sample, int channel) = 0;
    /** Clears audio memory in place, without reallocating: may run beside the audio thread. */
    virtual void reset();

protected:
    /** The block form of the per-sample protocol: a tick, then every channel's sample, for each
        frame of the buffer (channels beyond the module's own are left alone). */
    void processFrames (juce::AudioBuffer<float>& buffer, int numSamples);

    int numChannels;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (AudioEffectModule)
};

} // namespace crv
