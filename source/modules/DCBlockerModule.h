#pragma once

#include "AudioEffectModule.h"
#include "core/OutputStage.h"

namespace crv
{

/** One-pole DC-removing high-pass (pole near 20 Hz) run on the whole output buffer, a block at a
    time, on each stereo frame where the processor runs frame by frame, or on each frame as the
    filter hands it on (through an OutputStage holding the module's channel states). No
    parameters, not a modulation target; double-precision state per channel. */
class DCBlockerModule final : public AudioEffectModule
{
public:
    DCBlockerModule (const juce::String& instanceName, int channels);

    void prepareToPlay (double newSampleRate, int samplesPerBlock) override;
    void processBlock (juce::AudioBuffer<float>& buffer, juce::MidiBuffer& midi, int numSamples) override;
    float processSample (float sample, int channel) override;
    /** A stereo frame of the output, in place of a block (the module's two channels). */
    void processFrame (float& left, float& right) override
    {
        jassert (states.size() >= 2);
        left = states[0].step (left);
        right = states[1].step (right);
    }
    void reset() override;

    /** A channel's state, for an output stage that runs the blocker beside the filter; nullptr
        for a channel the module does not have. */
    DCBlockState* getChannelState (int channel) noexcept
    {
        return juce::isPositiveAndBelow (channel, (int) states.size()) ? &states[(size_t) channel] : nullptr;
    }

private:
    std::vector<DCBlockState> states;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (DCBlockerModule)
};

} // namespace crv
