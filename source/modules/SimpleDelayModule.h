#pragma once

#include "AudioEffectModule.h"
#include "ModuleConstants.h"
#include "core/ConstantPowerMix.h"
#include "DelayLine.h"
#include "core/ParameterRamp.h"
#include "core/SampleTime.h"

namespace crv
{

/** A feedback delay per channel with a free time (1..1000 ms) or one locked to the host tempo,
    a ping-pong cross-feed, a 60 ms glide of the delay time and a constant-power mix. Time and mix
    are modulation targets; the mix glides over 30 ms. */
class SimpleDelayModule final : public AudioEffectModule
{
public:
    SimpleDelayModule (const juce::String& instanceName, int channels);

    void createParameters (juce::AudioProcessorValueTreeState& state) override;
    void prepareToPlay (double newSampleRate, int samplesPerBlock) override;
    void processBlock (juce::AudioBuffer<float>& buffer, juce::MidiBuffer& midi, int numSamples) override;
    void startBlock() override;
    void tick() override;
    float processSample (float sample, int channel) override;
    void processFrame (float& left, float& right) override;
    void reset() override;
    double getTailSeconds() const override;
    juce::Array<juce::String> getParameterIDs() const override;
    juce::String getParameterID (int index) const override;

    const DelayLine& getLine (int channel) const { return lines[(size_t) channel]; }

private:
    /** Stereo frames through both lines at one read position, each mixed with its input. */
    void processPairFrames (float* left, float* right, int numFrames) noexcept;
    void setDelayTime (float milliseconds) noexcept;
    /** The delay in ms that this frame's modulation asks for. */
    float modulatedTime() const noexcept;
    /** Sets the mix from the knob and this frame's modulation. */
    void takeModulatedMix() noexcept;
    /** A modulated stereo block without ping-pong: each frame's tick (reading the matrix's kept
        amounts of that frame), then the frame through both lines. */
    void processModulatedPair (float* left, float* right, int numSamples) noexcept;
    /** The ticks of count frames from the block's frame first, from the matrix's kept amounts of
        the time and the mix: each frame's delay in samples and mix gains, and the mix the last
        tick leaves. */
    void tickKeptFrames (int first, int count, const float* timeAmounts, const float* mixAmounts, double* delays,
                         float* wetGains, float* dryGains) noexcept;
    void setMix (float newMix) noexcept;
    float syncedTime (float divisionIndex) const noexcept;

    std::vector<DelayLine> lines;
    std::atomic<float>* timeValue = nullptr;
    std::atomic<float>* syncValue = nullptr;
    std::atomic<float>* syncedTimeValue = nullptr;
    std::atomic<float>* feedbackValue = nullptr;
    std::atomic<float>* mixValue = nullptr;
    std::atomic<float>* pingPongValue = nullptr;

    ParameterRamp mixRamp { 0.0f, 0.0f, 0 };
    int rampLength = (int) msToSamples (sampleRate, controlGlideMs);
    float feedback = 0.0f;
    float mix = 0.0f;
    float wetGain = cosApprox (mixAngle (1.0f)), dryGain = 1.0f; // constant-power weights of mix
    bool gainsFollowMix = false; // whether setMix has set the gains from mix
    bool syncOn = false;
    bool pingPongOn = false;
    float lastInputLeft = 0.0f, lastInputRight = 0.0f;
    float lastOutputLeft = 0.0f, lastOutputRight = 0.0f;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (SimpleDelayModule)
};

} // namespace crv
