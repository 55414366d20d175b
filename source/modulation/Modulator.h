#pragma once

#include <juce_audio_processors/juce_audio_processors.h>
#include <vector>

namespace crv
{

class ModulationMatrix;
struct TempoInfo;

/** A modulation source: produces one value between 0 and 1 per sample frame (tick), refreshed
    per block (startBlock). Its own parameters may themselves be modulation targets. */
class Modulator
{
public:
    Modulator (const juce::String& instanceName);
    virtual ~Modulator() = default;

    virtual void createParameters (juce::AudioProcessorValueTreeState& state);
    virtual void prepareToPlay (double newSampleRate, int samplesPerBlock) = 0;
    /** Advances by a whole buffer at once and returns the value. */
    virtual float processBlock (juce::AudioBuffer<float>& buffer) = 0;
    virtual void startBlock();
    /** Per-sample advance; sets and returns value. */
    virtual float tick() = 0;
    virtual juce::Array<juce::String> getParameterIDs() const;
    virtual juce::String getParameterID (int index) const;

    void connectToMatrix (ModulationMatrix* modulationMatrix, const juce::Array<juce::String>& ids);

    void setTempo (TempoInfo* tempoInfo) noexcept { tempo = tempoInfo; }
    const juce::String& getName() const noexcept { return name; }
    float getValue() const noexcept { return value; }

protected:
    void updateSampleRate (double newSampleRate) noexcept;

    double sampleRate = 44100.0;
    double samplePeriod = 1.0 / 44100.0;
    juce::String name;
    float value = 0.0f;
    ModulationMatrix* matrix = nullptr;
    TempoInfo* tempo = nullptr;
    std::vector<int> targetIndices;
    bool isModulated = false;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (Modulator)
};

} // namespace crv
