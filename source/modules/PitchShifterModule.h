#pragma once

#include "AudioEffectModule.h"
#include "ModuleConstants.h"
#include "core/ConstantPowerMix.h"
#include "core/ParameterRamp.h"
#include "core/SampleTime.h"
#include "PitchShifterVoice.h"

#include <limits>

namespace crv
{

/** Shifts the pitch in whole semitones (-24..24) with four windowed read taps per channel,
    feeds the wet signal back, and mixes it with the input at constant power. Pitch and mix are
    modulation targets; pitch, size and feedback are taken per block, the mix glides over 30 ms. */
class PitchShifterModule final : public AudioEffectModule
{
public:
    PitchShifterModule (const juce::String& instanceName, int channels);

    void createParameters (juce::AudioProcessorValueTreeState& state) override;
    void prepareToPlay (double newSampleRate, int samplesPerBlock) override;
    void processBlock (juce::AudioBuffer<float>& buffer, juce::MidiBuffer& midi, int numSamples) override;
    void startBlock() override;
    void startBypassedBlock() override;
    bool followsWhileBypassed() const noexcept override { return true; }
    void tick() override;
    float processSample (float sample, int channel) override;
    /** Both channels' voices in step, as processSample on each in turn. */
    void processFrame (float& left, float& right) override;
    void reset() override;
    double getTailSeconds() const override;
    juce::Array<juce::String> getParameterIDs() const override;
    juce::String getParameterID (int index) const override;

    const PitchShifterVoice& getVoice (int channel) const { return voices[(size_t) channel]; }
    float getFeedback() const noexcept { return feedback; }

private:
    void setSemitones (int newSemitones) noexcept;
    void setMix (float newMix) noexcept;
    /** Sets both voices' window length from the size knob, when the knob has moved. */
    void takeWindowSize() noexcept;
    /** A modulated stereo block: each frame's tick (reading the matrix's kept amounts of that
        frame), then the frame through both voices at the ratio and gains the tick left. */
    void processModulatedPair (float* left, float* right, int numSamples) noexcept;
    /** The ticks of count frames from the block's frame first, from the matrix's kept amounts of
        the pitch and the mix: each frame's ratio and gains, and the state the last tick leaves. */
    void tickKeptFrames (int first, int count, const float* pitchAmounts, const float* mixAmounts, double* ratios,
                         float* wetGains, float* dryGains) noexcept;

    std::atomic<float>* pitchValue = nullptr;
    std::atomic<float>* sizeValue = nullptr;
    std::atomic<float>* feedbackValue = nullptr;
    std::atomic<float>* mixValue = nullptr;

    std::vector<PitchShifterVoice> voices;
    ParameterRamp mixRamp { 100.0f, 0.0f, 0 };
    int rampLength = (int) msToSamples (sampleRate, controlGlideMs);
    int semitones = 0;
    float sizeTaken = std::numeric_limits<float>::quiet_NaN(); // the size knob the voices were last set from
    float feedback = 0.0f;
    float mix = 1.0f;
    float wetGain = 1.0f, dryGain = cosApprox (mixAngle (1.0f)); // constant-power weights of mix
    bool gainsFollowMix = false; // whether setMix has set the gains from mix

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (PitchShifterModule)
};

} // namespace crv
