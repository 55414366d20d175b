#pragma once

#include "AudioEffectModule.h"

namespace crv
{

/** One-pole DC-removing high-pass (pole near 20 Hz) run on the whole output buffer, a block at a
    time, or on each stereo frame where the processor runs frame by frame. No parameters, not a
    modulation target; double-precision state per channel. */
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
        left = filter (states[0], left);
        right = filter (states[1], right);
    }
    void reset() override;

private:
    struct ChannelState
    {
        double x1 = 0.0;
        double y1 = 0.0;
        double r = 1.0 - 126.0 / 44100.0;
    };

    static float filter (ChannelState& s, float x) noexcept
    {
        const double y = ((double) x - s.x1) + s.r * s.y1;
        s.x1 = (double) x;
        s.y1 = y;
        return (float) y;
    }

    std::vector<ChannelState> states;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (DCBlockerModule)
};

} // namespace crv
