#pragma once

#include <juce_audio_processors/juce_audio_processors.h>
#include <cmath>
#include <vector>

namespace crv
{

class ModulationMatrix;
struct TempoInfo;

/** How many passes through a feedback loop of the given gain (0..1) it takes before the sound has
    fallen by 90 dB. */
inline double echoesUntilInaudible (double feedbackGain)
{
    constexpr double inaudible = 3.1622776601683795e-5;   // -90 dB
    return feedbackGain > inaudible ? std::ceil (std::log (inaudible) / std::log (feedbackGain)) : 0.0;
}

/** Base of every effect stage. Driven per block (startBlock), per sample frame (tick) and per
    sample and channel (processSample); the DC blocker alone is run a whole block at a time. */
class AudioEffectModule
{
public:
    AudioEffectModule (const juce::String& instanceName, int channels);
    virtual ~AudioEffectModule() = default;

    /** Creates the module's parameters in the tree and keeps their raw-value pointers. */
    virtual void createParameters (juce::AudioProcessorValueTreeState& state);
    virtual void prepareToPlay (double newSampleRate, int samplesPerBlock) = 0;
    virtual void processBlock (juce::AudioBuffer<float>& buffer, juce::MidiBuffer& midi, int numSamples) = 0;
    /** Reads parameters and refreshes isModulated; overrides call the base last. */
    virtual void startBlock();
    virtual void tick();
    virtual float processSample (float sample, int channel) = 0;
    /** Clears audio memory in place, without reallocating: may run beside the audio thread. */
    virtual void reset();

    /** How long, in seconds, the module can still sound once its input has gone silent, at its
        current settings (knob values; modulation is not counted). Any thread. */
    virtual double getTailSeconds() const { return 0.0; }
    /** IDs of the module's parameters that are modulation targets, in matrix order. */
    virtual juce::Array<juce::String> getParameterIDs() const;
    /** ID of parameter number index in the module's own numbering; empty out of range. */
    virtual juce::String getParameterID (int index) const;

    /** Enters the given IDs as targets of the matrix and remembers their target indices. */
    void connectToMatrix (ModulationMatrix* modulationMatrix, const juce::Array<juce::String>& ids);

    void setTempo (TempoInfo* tempoInfo) noexcept { tempo = tempoInfo; }
    const juce::String& getName() const noexcept { return name; }
    bool getIsModulated() const noexcept { return isModulated; }

protected:
    /** Stores a new rate and its period when it differs from the current one. */
    void updateSampleRate (double newSampleRate) noexcept;

    /** The block form of the per-sample protocol: a tick, then every channel's sample, for each
        frame of the buffer (channels beyond the module's own are left alone). */
    void processFrames (juce::AudioBuffer<float>& buffer, int numSamples);

    double sampleRate = 44100.0;
    double samplePeriod = 1.0 / 44100.0;
    juce::String name;
    int numChannels;
    ModulationMatrix* matrix = nullptr;
    TempoInfo* tempo = nullptr;
    std::vector<int> targetIndices;
    bool isModulated = false;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (AudioEffectModule)
};

} // namespace crv
