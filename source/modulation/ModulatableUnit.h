#pragma once

#include <juce_audio_processors/juce_audio_processors.h>
#include <vector>

namespace crv
{

class ModulationMatrix;
struct TempoInfo;

/** What effect modules and modulation sources have in common: a name, parameters in the tree
    of which some are modulation targets, a sample rate and the host tempo. Per block
    (startBlock) it finds whether any of its targets is modulated. */
class ModulatableUnit
{
public:
    explicit ModulatableUnit (const juce::String& instanceName);
    virtual ~ModulatableUnit() = default;

    /** Creates the unit's parameters in the tree and keeps their raw-value pointers. */
    virtual void createParameters (juce::AudioProcessorValueTreeState& state);
    virtual void prepareToPlay (double newSampleRate, int samplesPerBlock) = 0;
    /** Reads parameters and refreshes isModulated; overrides call the base last. */
    virtual void startBlock();
    /** IDs of the unit's parameters that are modulation targets, in matrix order. */
    virtual juce::Array<juce::String> getParameterIDs() const;
    /** ID of parameter number index in the unit's own numbering; empty out of range. */
    virtual juce::String getParameterID (int index) const;

    /** Enters the given IDs as targets of the matrix and remembers their target indices. */
    void connectToMatrix (ModulationMatrix* modulationMatrix, const juce::Array<juce::String>& ids);

    void setTempo (TempoInfo* tempoInfo) noexcept { tempo = tempoInfo; }
    const juce::String& getName() const noexcept { return name; }
    bool getIsModulated() const noexcept { return isModulated; }

protected:
    /** Stores a new rate and its period when it differs from the current one. */
    void updateSampleRate (double newSampleRate) noexcept;

    double sampleRate = 44100.0;
    double samplePeriod = 1.0 / 44100.0;
    juce::String name;
    ModulationMatrix* matrix = nullptr;
    TempoInfo* tempo = nullptr;
    std::vector<int> targetIndices; // the matrix's indices of the connected IDs, in their order
    bool isModulated = false;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ModulatableUnit)
};

} // namespace crv
