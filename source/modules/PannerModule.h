#pragma once

#include "AudioEffectModule.h"
#include "ModuleConstants.h"
#include "core/ParameterRamp.h"
#include "core/SampleTime.h"

#include <algorithm>

namespace crv
{

/** A balance stage (0 full left, 50 centre, 100 full right) with no level drop at the centre;
    the pan glides over 30 ms and is applied per block, or per sample while modulated
    (modulation pushes towards full right). */
class PannerModule final : public AudioEffectModule
{
public:
    PannerModule (const juce::String& instanceName, int channels);

    void createParameters (juce::AudioProcessorValueTreeState& state) override;
    void prepareToPlay (double newSampleRate, int samplesPerBlock) override;
    void processBlock (juce::AudioBuffer<float>& buffer, juce::MidiBuffer& midi, int numSamples) override;
    void startBlock() override;
    void tick() override;
    float processSample (float sample, int channel) override;
    void processFrame (float& left, float& right) override { processFrameOf (*this, left, right); }
    juce::Array<juce::String> getParameterIDs() const override;
    juce::String getParameterID (int index) const override;
    /** A modulated stereo block, each frame from its amount of the module's target, as
        processFrames would run it with the matrix keeping those amounts. */
    void processModulatedPair (float* left, float* right, int numSamples, const float* amounts) noexcept;

private:
    /** The balance law: each side's gain at a position p in 0..1, full up to the centre and
        falling linearly to 0 beyond it. */
    static float leftGainAt (float p) noexcept { return std::min (1.0f, 1.0f - (p - 0.5f) * 2.0f); }
    static float rightGainAt (float p) noexcept { return std::min (1.0f, p * 2.0f); }
    void setPosition (float p) noexcept
    {
        leftGain = leftGainAt (p);
        rightGain = rightGainAt (p);
    }

    std::atomic<float>* panValue = nullptr;
    ParameterRamp panRamp { 50.0f, 0.0f, 0 };
    int rampLength = (int) msToSamples (sampleRate, controlGlideMs);
    float leftGain = 1.0f;
    float rightGain = 1.0f;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (PannerModule)
};

} // namespace crv
