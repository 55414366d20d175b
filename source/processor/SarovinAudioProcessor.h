#pragma once

#include "MessageThreadHold.h"
#include "ParameterIDs.h"
#include "ParameterRandomizer.h"
#include "PresetController.h"
#include "ScopeBuffer.h"
#include "modules/AudioEffectModulesChain.h"
#include "modules/ModuleFactory.h"
#include "modules/DCBlockerModule.h"
#include "core/ParameterChangeCounter.h"
#include "core/ParameterIndices.h"
#include "core/ParameterRamp.h"
#include "core/TempoInfo.h"
#include "modulation/ModulationMatrix.h"
#include "midi/CCMapper.h"
#include "persistence/CrashHandler.h"
#include "persistence/StateChunk.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <limits>

/** The plug-in instance a host talks to. Builds the whole parameter tree, the modulation matrix,
    the three effect chains, the filter and the DC blocker; runs them per block on the audio
    thread. Host state goes through a StateChunk, preset actions through the PresetController;
    the editor reaches both, and the parts it shows, through the accessors. */
class SarovinAudioProcessor : public juce::AudioProcessor, private juce::Timer, private juce::ValueTree::Listener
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

    //==============================================================================
    /** Clears the audio memory of every module (chains, filter, DC blocker), in place. */
    void resetAllModules();

    /** Copies the modulation ranges published by the audio thread into the mods buffer; call
        it on the message thread before reading getModsBuffer(). */
    void refreshModsBuffer();
    /** The modulation range of each modulation target (0..1), by target ID. */
    const juce::ValueTree& getModsBuffer() const noexcept { return modsBuffer; }

    const crv::ParameterIDs& getParameterIDs() const noexcept { return parameterIDs; }
    juce::AudioProcessorValueTreeState& getParameterState() noexcept { return parameters; }
    const juce::AudioProcessorValueTreeState& getParameterState() const noexcept { return parameters; }
    juce::UndoManager& getUndoManager() noexcept { return undoManager; }

    crv::ModulationMatrix& getMatrix() noexcept { return *matrix; }
    /** Chain 0..2. */
    crv::AudioEffectModulesChain& getChain (int index) noexcept { return *chains[(size_t) index]; }
    crv::AudioEffectModule& getFilter() noexcept { return *filter; }
    crv::DCBlockerModule& getDCBlocker() noexcept { return *dcBlocker; }
    /** Put other stages in place of a chain or of the filter, while no block runs (the tests
        route through stand-ins this way). */
    void replaceChain (int index, std::unique_ptr<crv::AudioEffectModulesChain> chain);
    void replaceFilter (std::unique_ptr<crv::AudioEffectModule> newFilter);

    crv::CCMapper& getMidiMap() noexcept { return midiMap; }
    crv::ParameterRandomizer& getRandomizer() noexcept { return randomizer; }
    /** The preset actions and the current preset. */
    crv::PresetController& getPresets() noexcept { return presets; }

    /** The stored preferences, written back when the processor goes. */
    juce::ValueTree& getPreferences() noexcept { return preferences; }
    const juce::ValueTree& getPreferences() const noexcept { return preferences; }
    /** The editor scale (1..2); the reference stays valid for the processor's life, as the
        look reads the scale through it. */
    const float& getUIScale() const noexcept { return uiScale; }
    /** Sets the editor scale and its preference. */
    void setUIScale (float scale);
    /** The randomizer amount (0..1) the editor's knob last set. */
    float getRandomAmount() const noexcept { return randomAmount; }
    void setRandomAmount (float amount) noexcept { randomAmount = amount; }

    /** The oscilloscope's trace, fed per block while the scope preference is on. */
    const crv::ScopeBuffer& getScopeBuffer() const noexcept { return scopeBuffer; }
    bool isScopeEnabled() const noexcept { return scopeEnabled.load(); }

    /** The instance that a plug-in wrapper had made last on the calling thread (null before
        any): the VST 2 entry point, which gets the instance from JUCE's wrapper only as an
        AEffect, reads the parameter names through it. Only valid right after the creation. */
    static SarovinAudioProcessor* getLastCreatedForHost() noexcept;

    /** Tells the wrapper's listeners the current value of one parameter (by index), or of every
        one for -1, as if it had just changed; JUCE's LV2 wrapper then sends it to its host, which
        learns property values no other way. Does nothing under other wrappers: their hosts would
        take it for an edit. */
    void announceParameterValues (int parameterIndex = -1);

    /** The host tempo as last read by processBlock. */
    const crv::TempoInfo& getTempo() const noexcept { return tempo; }
    /** True when the last block found the stages resting and did not start them: no parameter,
        tempo or modulation had changed and none of their glides moved any more. */
    bool didStagesRestInLastBlock() const noexcept { return stagesRestedInLastBlock; }

private:
    static juce::String instanceName (const juce::String& prefix, int index);

    void createModulators();
    void createChain (const crv::ModuleFactory& factory, int chainIndex);
    void createProcessorParameters (int chainIndex);
    void sortMatrixSlots();
    void addModsBufferProperties (const juce::Array<juce::String>& ids);
    void publishModulationRanges (int numSamples);
    void storeModulationRanges();
    void readHostTempo();
    /** Starts or stops counting every parameter's changes: a stage's own in the stage's count,
        the mix's and the output gain's in mixChanges, the others in stageChanges. */
    void countParameterChanges (bool count);
    /** Which stages this block starts: none while every one rests and nothing that they read
        has changed; after a change that can reach every stage, every one (all); otherwise the
        ones whose own parameters have changed or that a glide still moves. */
    struct StageStarts
    {
        bool any, all;
    };
    StageStarts stagesNeedStarting() noexcept;
    void noteStagesRest (const std::array<bool, crv::numChains>& chainActive) noexcept;
    void handleProgramChange (const juce::MidiBuffer& midi);
    void resetModulesBetweenBlocks();
    void timerCallback() override;
    void valueTreePropertyChanged (juce::ValueTree& tree, const juce::Identifier& property) override;
    void feedScope (const juce::AudioBuffer<float>& buffer, int numSamples);

    struct Routing
    {
        std::array<bool, crv::numChains> chainActive;
        bool serial2, serial3;
        bool startChains; // those of their modules that are not at rest, or all of them
        bool startAllModules;
    };
    /** The block's mix: the output gain, the mix gains where they stand, the knob's value, and
        whether modulation or the glide moves it. */
    struct BlockMix
    {
        float gain, wetGain, dryGain, dryWetTarget;
        bool modulated, moves;
    };
    /** A stereo block through the stages a whole block at a time, then the mix (and, where the
        filter hands its frames on, the DC blocker, when it returns true). */
    bool processStereoBlockwise (juce::AudioBuffer<float>& buffer, int numSamples, const Routing& routing,
                                 bool amountsKept, BlockMix mix);
    /** Starts the active chains' blocks (when asked) and runs them, then the filter, over
        the whole block, each stage at once, and returns the scratch buffer that holds the
        filter's output; only while no modulation reaches any stage, or while the matrix keeps the
        block's amounts. Given next, a filter that can hands its frames on to it instead, and
        the result is nullptr. */
    const juce::AudioBuffer<float>* processStagesBlockwise (const juce::AudioBuffer<float>& input, int numSamples,
                                                            const Routing& routing, const crv::OutputStage* next);
    /** The dry/wet share while it is modulated: the target's current amount applied to the knob. */
    float modulatedWetShare (float dryWetTarget) const noexcept;
    /** The chains' switches and the serial modes as this block finds them, for a block that
        starts the chains (all their modules, or those not at rest). */
    Routing readRouting (bool startAll) const noexcept;
    /** One frame of the given channels through the active chains, in the routing's order, and
        the filter: the frame-by-frame form of processStagesBlockwise, each stage ticked first
        when asked. */
    template <std::size_t channels>
    std::array<float, channels> routeFrame (const std::array<float, channels>& x, const Routing& routing,
                                            bool tickStages);
    /** A frame of the output: the filtered frame mixed over the dry one, then, in stereo, the DC
        blocker. */
    template <std::size_t channels>
    std::array<float, channels> mixFrame (const std::array<float, channels>& filtered,
                                          const std::array<float, channels>& x, float gain, float wetGain,
                                          float dryGain);
    /** True when the mix and the output gain stand still with no change since the last block,
        and no modulation reaches any target or source. */
    bool nothingMoves() const noexcept;
    /** True after a quiet lone frame while no change has been counted and the tempo holds: the
        next lone frame without MIDI would pass processBlock's checks as that one did. */
    bool quietFramesGoOn() const noexcept;
    /** A lone stereo frame of a block that starts no stage while nothing moves: the stages as
        they stand, the last block's mix gains and the DC blocker. */
    void processQuietFrame (juce::AudioBuffer<float>& buffer, const Routing& routing);
    /** The end of every block: the idle sources' advance, the dry/wet glide's (unless the
        frames advanced it), the scope's feed and the output gain glide's advance. */
    void endBlock (const juce::AudioBuffer<float>& buffer, int numSamples, bool mixAdvanced);

    // Destroyed last: the LV2 wrapper destroys the processor on the host's thread while the
    // plug-in's message thread may be in the parameter state's timer.
    crv::MessageThreadHold messageThreadHold;

    // First after it, so that the crash log covers the rest of the construction.
    crv::CrashHandlerScope crashHandlerScope;

    crv::ParameterIDs parameterIDs;

    crv::ScopeBuffer scopeBuffer;
    std::atomic<bool> scopeEnabled { true };

    juce::UndoManager undoManager;
    juce::AudioProcessorValueTreeState parameters;

    std::unique_ptr<crv::ModulationMatrix> matrix;
    std::vector<std::unique_ptr<crv::AudioEffectModulesChain>> chains;
    std::unique_ptr<crv::AudioEffectModule> filter;
    std::unique_ptr<crv::DCBlockerModule> dcBlocker;
    // Stereo scratch for the block path, sized by prepareToPlay: each chain's output, the
    // filter's input and output.
    std::array<juce::AudioBuffer<float>, crv::numChains> chainScratch;
    juce::AudioBuffer<float> filterScratch;
    juce::AudioBuffer<float> mixGainScratch; // a block's dry and wet gains, while the mix is modulated
    juce::MidiBuffer noMidi;

    juce::ValueTree modsBuffer { "ModsBuffer" };
    int dryWetTargetIndex = 0;

    crv::ParameterRandomizer randomizer { parameters };

    crv::CCMapper midiMap { parameters };
    juce::ValueTree preferences { "Sarovin_Preferences" };
    std::unique_ptr<juce::PropertiesFile> preferencesFile;
    float uiScale = 1.0f;
    float randomAmount = 1.0f;

    double currentSampleRate = 44100.0;
    crv::ParameterRamp dryWetRamp { 100.0f, 0.0f, 0 };
    crv::ParameterRamp outputGainRamp { 0.0f, 0.0f, 0 };
    float outputGainFactorFor = std::numeric_limits<float>::quiet_NaN(); // the dB value outputGainFactor is of
    float outputGainFactor = 1.0f;
    float mixGainsFor = std::numeric_limits<float>::quiet_NaN(); // the dry/wet value of the two below
    float blockDryGain = 0.0f, blockWetGain = 1.0f;
    bool mixSettled = false; // both glides still, the gains above and outputGainFactor where they stand
    int rampLength = 10;
    crv::TempoInfo tempo;
    int nextScopeSample = 0; // within the next block, the first sample the scope keeps
    int samplesSinceRangesPublished = 0;
    bool rangesPublished = false;
    std::uint32_t rangesPublishedFor = 0; // the matrix's depths version the ranges are of
    bool rangesStale = true;

    // Every parameter's changes but the stages' own and the mix's, and each reset or replacement
    // of the stages: while none comes, the tempo holds, no stage's own parameter moves and every
    // stage rests (modulated or not), the stages are not started.
    crv::ParameterChangeCounter stageChanges;
    std::uint32_t stageChangesRead = 0;
    crv::ParameterChangeCounter stageOwnChanges; // all the stages' own parameters
    std::uint32_t stageOwnChangesRead = 0;
    crv::ParameterChangeCounter mixChanges; // the dry/wet mix's and the output gain's
    std::uint32_t mixChangesRead = 0;
    float stagesStartedAtMsPerBar = 0.0f;
    bool stagesResting = false; // since the last start, until noteStagesRest finds a glide moving
    bool stagesStarted = false; // all of them, once at least
    bool stagesRestedInLastBlock = false;
    bool lastFrameWasQuiet = false; // a lone frame in which nothing moved, with the sources resting
    Routing routingRead {}; // the switches as the last block that read them found them

    // Raw values read once per block.
    std::array<std::atomic<float>*, 3> bypassValues {};
    std::array<std::atomic<float>*, 2> serialModeValues {};
    std::atomic<float>* outputGainValue = nullptr;
    std::atomic<float>* dryWetValue = nullptr;

    // Modulation ranges by target index, written per block by the audio thread.
    std::unique_ptr<std::atomic<float>[]> modulationRanges;

    crv::PresetController presets { parameters, [this] { resetModulesBetweenBlocks(); } };
    crv::StateChunk stateChunk { parameters, presets.getInfo(), crv::CCMapper::mapType };
    // The one program's name (hosts list it; the LV2 bundle exports it as a preset label).
    juce::String startupPresetName;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (SarovinAudioProcessor)
};
