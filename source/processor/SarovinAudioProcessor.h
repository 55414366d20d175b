#pragma once

#include "ParameterRandomizer.h"
#include "ScopeBuffer.h"
#include "modules/AudioEffectModulesChain.h"
#include "modules/ModuleFactory.h"
#include "modules/DCBlockerModule.h"
#include "core/ParameterRamp.h"
#include "core/TempoInfo.h"
#include "modulation/ModulationMatrix.h"
#include "midi/CCMapper.h"
#include "persistence/CrashHandler.h"
#include "persistence/PresetInfo.h"

#include <juce_audio_processors/juce_audio_processors.h>

/** The plug-in instance a host talks to. Builds the whole parameter tree, the modulation matrix,
    the three effect chains, the filter and the DC blocker; runs them per block on the audio
    thread. The editor reads the public members directly. */
class SarovinAudioProcessor : public juce::AudioProcessor,
                              private juce::Timer,
                              private juce::ValueTree::Listener
{
public:
    SarovinAudioProcessor();
    ~SarovinAudioProcessor() override;

    //==============================================================================
    const juce::String getName() const override;
    void prepareToPlay (double sampleRate, int samplesPerBlock) override;
    void releaseResources() override;
    void processBlock (juce::AudioBuffer<float>& buffer, juce::MidiBuffer& midiMessages) override;
    using juce::AudioProcessor::processBlock;
    bool isBusesLayoutSupported (const BusesLayout& layouts) const override;

    double getTailLengthSeconds() const override;
    bool acceptsMidi() const override;
    bool producesMidi() const override;

    juce::AudioProcessorEditor* createEditor() override;
    bool hasEditor() const override;

    int getNumPrograms() override;
    int getCurrentProgram() override;
    void setCurrentProgram (int index) override;
    const juce::String getProgramName (int index) override;
    void changeProgramName (int index, const juce::String& newName) override;

    void getStateInformation (juce::MemoryBlock& destination) override;
    void setStateInformation (const void* data, int sizeInBytes) override;
    static void writeChunk (const juce::XmlElement& xml, juce::MemoryBlock& destination);
    static std::unique_ptr<juce::XmlElement> readChunk (const void* data, int sizeInBytes);

    //==============================================================================
    /** Clears the audio memory of every module (chains, filter, DC blocker), in place. */
    void resetAllModules();

    /** Copies the modulation ranges published by the audio thread into modsBuffer; call it on
        the message thread before reading modsBuffer. */
    void refreshModsBuffer();

    static juce::String instanceName (const juce::String& prefix, int index);

    /** Sets the editor scale and its preference. */
    void setUIScale (float scale);

    //==============================================================================
    // Preset actions, on the message thread. A module reset never overlaps an audio block.

    /** Loads a preset file into the parameters; resets the modules after a successful load
        when asked. Returns the load's result. */
    juce::Result loadPresetFile (const juce::File& file, bool resetModules);
    /** Saves the current state under the file's path with the preset extension, takes it as
        current, and re-lists the MIDI presets when saved among them. Returns the file written. */
    juce::File savePresetAs (const juce::File& file);
    /** Loads a file chosen in the preset browser and takes it as current. */
    void recallPresetFromBrowser (const juce::File& file, bool skipReset);
    /** Previous or next preset of the current one's folder (the first preset without one). */
    void stepPreset (bool forward);
    /** Recalls a program change waiting from the audio thread; returns whether one waited. */
    bool recallPendingProgramChange (bool takeAsCurrent);

    /** The host tempo as last read by processBlock. */
    const crv::TempoInfo& getTempo() const noexcept { return tempo; }

    //==============================================================================
    std::array<juce::Array<juce::String>, 4> pitchShifterIDs;
    std::array<juce::Array<juce::String>, 6> delayIDs;
    juce::Array<juce::String> gainerIDs;
    juce::Array<juce::String> pannerIDs;
    juce::Array<juce::String> bypassIDs;
    std::array<juce::String, 3> filterIDs;
    juce::String dryWetID;
    juce::String outputGainID;
    std::array<juce::Array<juce::String>, 6> lfoIDs;
    juce::Array<juce::String> macroIDs;
    std::array<juce::Array<juce::String>, 18> targetSlotIDs;

    // First, so that the crash log covers the rest of the construction.
    crv::CrashHandlerScope crashHandlerScope;

    std::atomic<bool> programChangePending { false };
    std::atomic<int> pendingProgramChange { 0 };
    juce::StringArray midiPresetFiles;

    crv::ScopeBuffer scopeBuffer;
    std::atomic<bool> scopeEnabled { true };

    juce::UndoManager undoManager;
    juce::AudioProcessorValueTreeState parameters;

    std::unique_ptr<crv::ModulationMatrix> matrix;
    std::vector<std::unique_ptr<crv::AudioEffectModulesChain>> chains;
    std::unique_ptr<crv::AudioEffectModule> filter;
    std::unique_ptr<crv::DCBlockerModule> dcBlocker;

    juce::ValueTree modsBuffer { "ModsBuffer" };
    int dryWetTargetIndex = 0;

    crv::ParameterRandomizer randomizer { parameters };

    crv::CCMapper midiMap { parameters };
    juce::ValueTree preferences { "Sarovin_Preferences" };
    std::unique_ptr<juce::PropertiesFile> preferencesFile;
    crv::PresetInfo info;
    float uiScale = 1.0f;
    float randomAmount = 1.0f;

private:
    void createModulators();
    void createChain (const crv::ModuleFactory& factory, int chainIndex);
    void createProcessorParameters (int chainIndex);
    void sortMatrixSlots();
    void addModsBufferProperties (const juce::Array<juce::String>& ids);
    void publishModulationRanges();
    void readHostTempo();
    void handleProgramChange (const juce::MidiBuffer& midi);
    void resetModulesBetweenBlocks();
    void timerCallback() override;
    void valueTreePropertyChanged (juce::ValueTree& tree, const juce::Identifier& property) override;
    void feedScope (const juce::AudioBuffer<float>& buffer, int numSamples);

    double currentSampleRate = 44100.0;
    crv::ParameterRamp dryWetRamp { 100.0f, 0.0f, 0 };
    crv::ParameterRamp outputGainRamp { 0.0f, 0.0f, 0 };
    int rampLength = 10;
    crv::TempoInfo tempo;
    int scopeCounter = 0;

    // Raw values read once per block.
    std::array<std::atomic<float>*, 3> bypassValues {};
    std::array<std::atomic<float>*, 2> serialModeValues {};
    std::atomic<float>* outputGainValue = nullptr;
    std::atomic<float>* dryWetValue = nullptr;

    // Modulation ranges by target index, written per block by the audio thread.
    std::unique_ptr<std::atomic<float>[]> modulationRanges;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (SarovinAudioProcessor)
};
