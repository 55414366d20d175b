#pragma once

#include "AudioEffectModule.h"
#include "ModuleConstants.h"
#include "core/ParameterRamp.h"
#include "core/SampleTime.h"

#include <limits>

namespace crv
{

/** A level stage: the gain in dB glides over 30 ms and is applied as one factor per block, or
    per sample while modulated (modulation pushes towards unity gain). */
class GainerModule final : public AudioEffectModule
{
public:
    GainerModule (const juce::String& instanceName, int channels, float defaultGainDb, float maxGainDb);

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

    float getGain() const noexcept { return gain; }

private:
    /** The knob's factor, worked out again only when the knob moves. */
    float takeKnobGain() noexcept;

    float maxGainDb;
    float defaultGainDb;
    std::atomic<float>* gainValue = nullptr;
    ParameterRamp gainRamp;
    int rampLength = (int) msToSamples (sampleRate, controlGlideMs);
    float gain = 1.0f;
    float gainFor = std::numeric_limits<float>::quiet_NaN(); // the dB value gain was last worked out from
    float knobDecibels = std::numeric_limits<float>::quiet_NaN(), knobGain = 1.0f; // modulation's starting point

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (GainerModule)
};

} // namespace crv
