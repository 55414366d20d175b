#include "SarovinAudioProcessor.h"

#include "core/ConstantPowerMix.h"
#include "core/DecibelGain.h"
#include "core/OutputStage.h"
#include "core/Parameters.h"
#include "core/ScopedFlushToZero.h"
#include "midi/ProgramChange.h"
#include "modules/ModuleFactory.h"
#include "persistence/Preferences.h"
#include "persistence/PresetLibrary.h"

#include <algorithm>
#include <array>
#include <map>
#include <type_traits>

namespace
{
const juce::String productName = "Sarovin";
const juce::String chainBypassPrefix = "Chain_Bypass_";
const juce::String chain2SerialModeID = "Chain2_Serial_Mode";
const juce::String chain3SerialModeID = "Chain3_Serial_Mode";

using crv::numChains;
constexpr int scopeDecimation = 16;
constexpr int programChangePollMs = 20;
const juce::String startupFallbackPreset = "Simple_Delay_BPF";

// The wet signal, scaled by the output gain, mixed into the dry one in place, both channels in
// one loop. The wet side is the stages' scratch, never the host's buffer, and the host's two
// channels are two buffers: nothing overlaps, and the loop needs no checks for it.
void mixInto (float* __restrict left, float* __restrict right, const float* __restrict wetLeft,
              const float* __restrict wetRight, int numSamples, float gain, float wetGain, float dryGain) noexcept
{
    for (int i = 0; i < numSamples; ++i)
    {
        left[i] = crv::mixedSample (wetLeft[i], left[i], gain, wetGain, dryGain);
        right[i] = crv::mixedSample (wetRight[i], right[i], gain, wetGain, dryGain);
    }
}

// mixInto with gains of each frame's own.
void mixIntoVarying (float* __restrict left, float* __restrict right, const float* __restrict wetLeft,
                     const float* __restrict wetRight, int numSamples, float gain, const float* __restrict wetGains,
                     const float* __restrict dryGains) noexcept
{
    for (int i = 0; i < numSamples; ++i)
    {
        left[i] = crv::mixedSample (wetLeft[i], left[i], gain, wetGains[i], dryGains[i]);
        right[i] = crv::mixedSample (wetRight[i], right[i], gain, wetGains[i], dryGains[i]);
    }
}

// The mix knob's value moved towards fully wet by a modulation amount, as a share 0..1.
inline float wetShareFor (float dryWetTarget, float amount) noexcept
{
    return ((100.0f - dryWetTarget) * amount + dryWetTarget) * 0.01f;
}

// Each frame's mix gains for the knob's value moved towards fully wet by that frame's amount,
// without a glide; no frame depends on another, so the loop runs in vector lanes.
void modulatedMixGains (const float* __restrict amounts, float dryWetTarget, int numSamples, float* __restrict dryGains,
                        float* __restrict wetGains) noexcept
{
    crv::constantPowerGains ([amounts, dryWetTarget] (int i) { return wetShareFor (dryWetTarget, amounts[i]); },
                             numSamples, false, wetGains, dryGains);
}
} // namespace

//==============================================================================
SarovinAudioProcessor::SarovinAudioProcessor()
    : AudioProcessor (BusesProperties()
                          .withInput ("Input", juce::AudioChannelSet::stereo(), true)
                          .withOutput ("Output", juce::AudioChannelSet::stereo(), true)),
      parameters (*this, &undoManager)
{
    crv::presets::createPresetFolders();

    matrix = std::make_unique<crv::ModulationMatrix> (parameters, &tempo);
    createModulators();

    const crv::ModuleFactory factory { 2, &parameters, matrix.get() };

    for (int c = 0; c < numChains; ++c)
        createChain (factory, c);

    auto svf = factory.createFilter();
    for (int i = 0; i < crv::filterParameter::count; ++i)
        parameterIDs.filter[(size_t) i] = svf->getParameterID (i);
    addModsBufferProperties (svf->getParameterIDs());
    filter = std::move (svf);

    dcBlocker = factory.createDCBlocker ("DC");

    parameterIDs.outputGain = "Global_Gain";
    outputGainValue = crv::createParameter (parameters, { parameterIDs.outputGain,
                                                          "Amplitude",
                                                          "dB",
                                                          { -12.0f, 12.0f, 0.01f, 1.5f },
                                                          0.0f,
                                                          crv::valueTexts::decibels });
    parameterIDs.dryWet = "Dry_Wet";
    dryWetValue = crv::createParameter (
        parameters,
        { parameterIDs.dryWet, "Dry-Wet", "%", { 0.0f, 100.0f, 0.01f, 1.0f }, 100.0f, crv::valueTexts::percent });

    dryWetTargetIndex = matrix->addTarget (parameterIDs.dryWet);
    addModsBufferProperties ({ parameterIDs.dryWet });

    matrix->createMatrixParameters();
    sortMatrixSlots();

    parameters.state = juce::ValueTree (juce::Identifier (productName));

    countParameterChanges (true);

    modulationRanges = std::make_unique<std::atomic<float>[]> ((size_t) matrix->getNumTargets());
    for (int t = 0; t < matrix->getNumTargets(); ++t)
        modulationRanges[(size_t) t].store (0.0f);

    preferencesFile = crv::preferences::createPreferencesFile();
    uiScale = crv::preferences::read (*preferencesFile, preferences);
    scopeEnabled = (bool) preferences[crv::preferences::scopeEnabled];
    preferences.addListener (this);

    // Chains 2 and 3 start bypassed, and chain 1's gain at its top (0 dB).
    for (int c = 1; c < numChains; ++c)
        parameters.getParameter (parameterIDs.bypass[c])->setValueNotifyingHost (1.0f);
    parameters.getParameter (parameterIDs.gain[0])->setValueNotifyingHost (1.0f);

    presets.loadStartupPreset (startupFallbackPreset);
    startupPresetName = presets.getInfo().getName();

    startTimer (programChangePollMs);
}

SarovinAudioProcessor::~SarovinAudioProcessor()
{
    // JUCE's LV2 wrapper, unlike its VST ones, takes no message-thread lock around destruction.
    if (wrapperType == wrapperType_LV2)
        messageThreadHold.engage();

    stopTimer();
    preferences.removeListener (this);
    countParameterChanges (false);
    crv::preferences::write (preferences, *preferencesFile);

    dcBlocker.reset();
    filter.reset();

    while (! chains.empty())
        chains.pop_back();

    matrix.reset();
}

void SarovinAudioProcessor::countParameterChanges (bool count)
{
    // A stage's own parameters are counted by the stage, and among all the stages' own changes;
    // the mix's and the output gain's apart; any other parameter can reach every stage.
    std::map<juce::String, crv::ParameterChangeCounter*> counters;
    const auto countOwn = [&counters, this] (crv::AudioEffectModule& stage) {
        auto& own = stage.getOwnChanges();
        own.wider = &stageOwnChanges;
        for (int k = 0;; ++k)
        {
            const auto id = stage.getParameterID (k);
            if (id.isEmpty())
                break;
            counters[id] = &own;
        }
    };
    for (auto& chain : chains)
        for (int m = 0; m < chain->getNumModules(); ++m)
            countOwn (*chain->getModule (m));
    countOwn (*filter);
    counters[parameterIDs.dryWet] = &mixChanges;
    counters[parameterIDs.outputGain] = &mixChanges;

    for (auto* parameter : getParameters())
    {
        if (auto* withID = dynamic_cast<juce::AudioProcessorParameterWithID*> (parameter))
        {
            const auto own = counters.find (withID->paramID);
            auto* const counter = own != counters.end() ? own->second : &stageChanges;
            if (count)
                parameters.addParameterListener (withID->paramID, counter);
            else
                parameters.removeParameterListener (withID->paramID, counter);
        }
    }
}

void SarovinAudioProcessor::createModulators()
{
    auto& lfoList = randomizer.lists[crv::ParameterRandomizer::lfoControls];

    for (int i = 0; i < 4; ++i)
    {
        auto& lfo = matrix->addLFO (instanceName ("LFO", i));
        for (int k = 0; k < crv::lfoParameter::count; ++k)
            parameterIDs.lfo[(size_t) k].add (lfo.getParameterID (k));

        namespace lfoParameter = crv::lfoParameter;
        for (int k : { lfoParameter::rate, lfoParameter::syncedRate, lfoParameter::wave, lfoParameter::highRateEnable,
                       lfoParameter::highRate }) // not the sync switch
            lfoList.add (lfo.getParameterID (k));
        addModsBufferProperties (lfo.getParameterIDs());
    }

    for (int i = 0; i < 3; ++i)
    {
        auto& macro = matrix->addMacro (instanceName ("Macro", i));
        parameterIDs.macro.add (macro.getParameterID (crv::macroParameter::offset));
        addModsBufferProperties (macro.getParameterIDs());
    }
}

void SarovinAudioProcessor::createChain (const crv::ModuleFactory& factory, int c)
{
    auto& moduleList = randomizer.lists[crv::ParameterRandomizer::moduleControls];
    chains.push_back (factory.createChain (instanceName ("Chain", c)));
    auto& chain = *chains.back();

    auto pitchShifter = factory.createPitchShifter (instanceName ("Pitch_Shifter", c));
    for (int i = 0; i < crv::pitchShifterParameter::count; ++i)
    {
        parameterIDs.pitchShifter[(size_t) i].add (pitchShifter->getParameterID (i));
        moduleList.add (pitchShifter->getParameterID (i));
    }
    addModsBufferProperties (pitchShifter->getParameterIDs());
    chain.addModule (std::move (pitchShifter));

    auto delay = factory.createDelay (instanceName ("Delay", c));
    delay->setTempo (&tempo);
    for (int i = 0; i < crv::delayParameter::count; ++i)
        parameterIDs.delay[(size_t) i].add (delay->getParameterID (i));

    namespace delayParameter = crv::delayParameter;
    for (int i : { delayParameter::time, delayParameter::syncedTime, delayParameter::feedback,
                   delayParameter::mix }) // not the sync and ping-pong switches
        moduleList.add (delay->getParameterID (i));
    addModsBufferProperties (delay->getParameterIDs());
    chain.addModule (std::move (delay));

    auto gainer = factory.createGainer (instanceName ("Gainer", c), -6.0f, 0.0f);
    parameterIDs.gain.add (gainer->getParameterID (crv::gainParameter::gain));
    addModsBufferProperties (gainer->getParameterIDs());
    chain.addModule (std::move (gainer));

    auto panner = factory.createPanner (instanceName ("Panner", c));
    parameterIDs.pan.add (panner->getParameterID (crv::panParameter::pan));
    moduleList.add (panner->getParameterID (crv::panParameter::pan));
    addModsBufferProperties (panner->getParameterIDs());
    chain.addModule (std::move (panner));

    createProcessorParameters (c);
}

void SarovinAudioProcessor::sortMatrixSlots()
{
    // The 18 main chain controls, chain by chain: pitch, pitch-shifter mix, delay time, delay
    // mix, gain, pan. Each slot joins the list of the first control its ID contains.
    const auto& ids = parameterIDs;
    juce::StringArray mainControls;
    for (int c = 0; c < numChains; ++c)
        mainControls.addArray ({ ids.pitchShifter[crv::pitchShifterParameter::pitch][c],
                                 ids.pitchShifter[crv::pitchShifterParameter::mix][c],
                                 ids.delay[crv::delayParameter::time][c], ids.delay[crv::delayParameter::mix][c],
                                 ids.gain[c], ids.pan[c] });

    for (int t = 0; t < matrix->getNumTargets(); ++t)
    {
        for (int column = 0; column <= matrix->getNumSources(); ++column)
        {
            const auto slot = matrix->getSlotID (t, column);

            for (int k = 0; k < mainControls.size(); ++k)
            {
                if (slot.contains (mainControls[k]))
                {
                    parameterIDs.targetSlots[(size_t) k].add (slot);
                    break;
                }
            }

            if (! slot.contains ("Gain"))
                randomizer.lists[crv::ParameterRandomizer::matrixSlots].add (slot);
        }
    }
}

void SarovinAudioProcessor::createProcessorParameters (int chainIndex)
{
    const auto bypassID = chainBypassPrefix + juce::String (chainIndex);
    parameterIDs.bypass.add (bypassID);
    bypassValues[(size_t) chainIndex] = crv::createSwitchParameter (parameters, bypassID, bypassID);

    if (chainIndex == 1)
        serialModeValues[0] = crv::createSwitchParameter (parameters, chain2SerialModeID, "Chain 2 Serial Mode");
    else if (chainIndex == 2)
        serialModeValues[1] = crv::createSwitchParameter (parameters, chain3SerialModeID, "Chain 3 Serial Mode");
}

void SarovinAudioProcessor::addModsBufferProperties (const juce::Array<juce::String>& ids)
{
    for (auto& id : ids)
        modsBuffer.setProperty (juce::Identifier (id), 0.0, nullptr);
}

juce::String SarovinAudioProcessor::instanceName (const juce::String& prefix, int index)
{
    return prefix + "_" + juce::String (index + 1);
}

void SarovinAudioProcessor::replaceChain (int index, std::unique_ptr<crv::AudioEffectModulesChain> chain)
{
    // The stages count their own parameters' changes: the old ones stop, the new ones start.
    countParameterChanges (false);
    chains[(size_t) index] = std::move (chain);
    countParameterChanges (true);
    stageChanges.bump();
}

void SarovinAudioProcessor::replaceFilter (std::unique_ptr<crv::AudioEffectModule> newFilter)
{
    countParameterChanges (false);
    filter = std::move (newFilter);
    countParameterChanges (true);
    stageChanges.bump();
}

void SarovinAudioProcessor::resetAllModules()
{
    for (auto& chain : chains)
        chain->reset();

    filter->reset();
    dcBlocker->reset();
    stageChanges.bump();
}

//==============================================================================
const juce::String SarovinAudioProcessor::getName() const { return productName; }
double SarovinAudioProcessor::getTailLengthSeconds() const
{
    // What the active chains can still sound, as if all ran in series (an upper bound when they
    // run in parallel), plus the filter's ringing at high resonance. Hosts that stop calling a
    // silent plug-in, or bounce without a tail, would otherwise cut the echoes.
    constexpr double filterRingSeconds = 0.1;
    double tail = filterRingSeconds;

    for (size_t c = 0; c < chains.size(); ++c)
        if (! crv::isSwitchOn (bypassValues[c]))
            tail += chains[c]->getTailSeconds();

    return tail;
}
bool SarovinAudioProcessor::acceptsMidi() const { return true; }
bool SarovinAudioProcessor::producesMidi() const { return false; }
bool SarovinAudioProcessor::hasEditor() const { return true; }

int SarovinAudioProcessor::getNumPrograms() { return 1; }
int SarovinAudioProcessor::getCurrentProgram() { return 0; }
void SarovinAudioProcessor::setCurrentProgram (int) {}
const juce::String SarovinAudioProcessor::getProgramName (int) { return startupPresetName; }
void SarovinAudioProcessor::changeProgramName (int, const juce::String&) {}

bool SarovinAudioProcessor::isBusesLayoutSupported (const BusesLayout& layouts) const
{
    // Stereo only: the routing and the oscilloscope read two channels.
    return layouts.getMainInputChannelSet() == juce::AudioChannelSet::stereo()
           && layouts.getMainOutputChannelSet() == juce::AudioChannelSet::stereo();
}

//==============================================================================
void SarovinAudioProcessor::getStateInformation (juce::MemoryBlock& destination)
{
    stateChunk.write (midiMap.createXml(), destination);
}

void SarovinAudioProcessor::setStateInformation (const void* data, int sizeInBytes)
{
    stateChunk.restore (data, sizeInBytes, [this] (const juce::XmlElement& map) { midiMap.loadMap (map); });
}

//==============================================================================
void SarovinAudioProcessor::prepareToPlay (double sampleRate, int samplesPerBlock)
{
    currentSampleRate = sampleRate;
    tempo.sampleRate = sampleRate;
    lastFrameWasQuiet = false;

    for (auto& chain : chains)
        chain->prepareToPlay (sampleRate, samplesPerBlock);

    filter->prepareToPlay (sampleRate, samplesPerBlock);
    dcBlocker->prepareToPlay (sampleRate, samplesPerBlock);
    matrix->prepareToPlay (sampleRate, samplesPerBlock);

    rampLength = juce::jmax (1, (int) (sampleRate * 0.001 * 60.0));

    for (auto& scratch : chainScratch)
        scratch.setSize (2, juce::jmax (1, samplesPerBlock));
    filterScratch.setSize (2, juce::jmax (1, samplesPerBlock));
    mixGainScratch.setSize (2, juce::jmax (1, samplesPerBlock));
    stageChanges.bump();
}

void SarovinAudioProcessor::releaseResources() {}

forcedinline void SarovinAudioProcessor::readHostTempo()
{
    auto* hostPlayHead = getPlayHead();
    if (hostPlayHead == nullptr)
        return;

    const auto position = hostPlayHead->getPosition();
    if (! position.hasValue())
        return;

    const auto hostBpm = position->getBpm();
    if (! hostBpm.hasValue())
        return;

    // Hosts report the same tempo block after block.
    const float bpm = juce::jmax (1.0f, (float) *hostBpm);
    if (bpm != tempo.bpm)
    {
        tempo.bpm = bpm;
        tempo.msPerBar = 60000.0f / bpm * 4.0f;
    }
}

forcedinline void SarovinAudioProcessor::publishModulationRanges (int numSamples)
{
    // The ranges are for the editor's rings: they change only with the depths, and then a
    // hundred times a second is plenty, so that small host blocks do not pay for them every block.
    samplesSinceRangesPublished += numSamples;
    if (const auto version = matrix->getDepthsVersion(); version != rangesPublishedFor)
    {
        rangesPublishedFor = version;
        rangesStale = true;
    }

    if (! rangesStale || (samplesSinceRangesPublished < (int) (currentSampleRate * 0.01) && rangesPublished))
        return;

    storeModulationRanges();
}

void SarovinAudioProcessor::storeModulationRanges()
{
    samplesSinceRangesPublished = 0;
    rangesPublished = true;
    rangesStale = false;

    for (int t = 0; t < matrix->getNumTargets(); ++t)
        modulationRanges[(size_t) t].store (matrix->getModulationRange (t), std::memory_order_relaxed);
}

void SarovinAudioProcessor::refreshModsBuffer()
{
    const auto& targets = matrix->getTargetIDs();

    for (int t = 0; t < targets.size(); ++t)
        modsBuffer.setProperty (juce::Identifier (targets[t]),
                                (double) modulationRanges[(size_t) t].load (std::memory_order_relaxed), nullptr);
}

SarovinAudioProcessor::StageStarts SarovinAudioProcessor::stagesNeedStarting() noexcept
{
    // Starting a resting stage again, with the parameters and the tempo as they were, would leave
    // it as it is, or as its next modulated tick sets it; hosts that split their blocks small
    // would pay for the starts in every one. While one stage glides, or under a change of its own
    // parameters alone, the others rest all the same.
    // Modulation comes and goes only with parameters (depths, scales, sources), which count.
    const auto changes = stageChanges.read();
    const auto ownChanges = stageOwnChanges.read();
    const bool changed = ! stagesStarted || changes != stageChangesRead || tempo.msPerBar != stagesStartedAtMsPerBar;
    if (stagesResting && ! changed && ownChanges == stageOwnChangesRead)
        return { false, false };

    stageChangesRead = changes;
    stageOwnChangesRead = ownChanges;
    stagesStartedAtMsPerBar = tempo.msPerBar;
    stagesStarted = true;
    stagesResting = true;
    return { true, changed };
}

void SarovinAudioProcessor::noteStagesRest (const std::array<bool, numChains>& chainActive) noexcept
{
    // A bypassed chain waits for its switch, which is a change.
    stagesResting = stagesResting && filter->isAtRest();
    for (size_t c = 0; c < (size_t) numChains; ++c)
        stagesResting = stagesResting && (! chainActive[c] || chains[c]->isAtRest());
}

forcedinline SarovinAudioProcessor::Routing SarovinAudioProcessor::readRouting (bool startAll) const noexcept
{
    const bool active1 = ! crv::isSwitchOn (bypassValues[0]);
    const bool active2 = ! crv::isSwitchOn (bypassValues[1]);
    const bool active3 = ! crv::isSwitchOn (bypassValues[2]);
    return { { active1, active2, active3 },
             crv::isSwitchOn (serialModeValues[0]),
             crv::isSwitchOn (serialModeValues[1]),
             true,
             startAll };
}

void SarovinAudioProcessor::processBlock (juce::AudioBuffer<float>& buffer, juce::MidiBuffer& midiMessages)
{
    // Flush-to-zero and denormals-are-zero for this block; the previous mode returns at exit.
    const crv::ScopedFlushToZero noDenormals;

    const int numSamples = buffer.getNumSamples();
    const int numChannels = juce::jmin (getTotalNumOutputChannels(), buffer.getNumChannels());

    readHostTempo();
    // Most blocks carry no MIDI at all.
    const bool anyMidi = ! midiMessages.isEmpty();
    if (anyMidi)
    {
        handleProgramChange (midiMessages);
        midiMap.processMidi (midiMessages);
    }

    // Hosts that split their blocks down to single frames (around automation, say) send many
    // lone frames in which nothing moves: those skip the set-up below, which would find the
    // mix, the sources and the stages as the last block left them, the switches included (a
    // change of one counts, and the next block starts the stages and reads it). After one such
    // frame, while no change is counted, the next would find even the checks below as it did
    // (one with MIDI goes through them all).
    if (numSamples == 1 && numChannels == 2 && ! anyMidi && quietFramesGoOn())
    {
        publishModulationRanges (numSamples);
        processQuietFrame (buffer, routingRead);
        endBlock (buffer, numSamples, false);
        return;
    }

    matrix->prepareBlock();
    publishModulationRanges (numSamples);
    const auto starts = stagesNeedStarting();
    const bool startStages = starts.any;
    const bool startAll = starts.all;
    stagesRestedInLastBlock = ! startStages;

    if (numSamples == 1 && numChannels == 2 && ! startStages && nothingMoves())
    {
        lastFrameWasQuiet = matrix->sourcesRest();
        processQuietFrame (buffer, routingRead);
        endBlock (buffer, numSamples, false);
        return;
    }
    lastFrameWasQuiet = false;

    // The switches change only with a parameter, which starts the stages.
    if (startStages)
        routingRead = readRouting (startAll);
    else
        routingRead.startChains = routingRead.startAllModules = false;
    const Routing routing = routingRead;

    // A chain that runs starts its block where it runs it.
    if (startStages)
        for (size_t c = 0; c < (size_t) numChains; ++c)
            if (! routing.chainActive[c])
                chains[c]->startBypassedBlock();

    // Changes are taken only by a start: one that came in after the stages were found resting
    // waits for the next block.
    if (startStages)
        filter->startUnlessResting (startAll);

    // Without a change of parameter since the last block, a glide that stands still (no step at
    // all) would get no step again.
    const auto mixChangeCount = mixChanges.read();
    const bool mixChanged = startAll || mixChangeCount != mixChangesRead;
    mixChangesRead = mixChangeCount;
    if (mixChanged || outputGainRamp.step != 0.0f)
        outputGainRamp.setTarget (outputGainValue->load (std::memory_order_relaxed), rampLength);
    // The gain in dB is taken per block; its factor changes only while it glides.
    if (outputGainRamp.current != outputGainFactorFor)
    {
        outputGainFactorFor = outputGainRamp.current;
        outputGainFactor = crv::decibelsToGain (outputGainRamp.current);
    }
    const float gain = outputGainFactor;

    const float dryWetTarget = dryWetValue->load (std::memory_order_relaxed);
    if (mixChanged || dryWetRamp.step != 0.0f)
        dryWetRamp.setTarget (dryWetTarget, rampLength);

    const bool dryWetModulated = matrix->isTargetModulated (dryWetTargetIndex);

    // The mix gains change only while the mix glides or is modulated.
    const bool mixMoves = dryWetModulated || (dryWetRamp.remaining > 0 && dryWetRamp.step != 0.0f);
    // The block's mix gains change only with the glide's position.
    if (dryWetRamp.current != mixGainsFor)
    {
        mixGainsFor = dryWetRamp.current;
        blockDryGain = crv::cosApprox (crv::mixAngle (dryWetRamp.current * 0.01f));
        blockWetGain = crv::cosApprox (crv::mixAngle (1.0f - dryWetRamp.current * 0.01f));
    }
    float dryGain = blockDryGain;
    float wetGain = blockWetGain;

    // Only the modulation couples the stages within a frame. Without any reaching a target, or
    // with the sources run over the block first and each frame's amounts kept, each chain and the
    // filter run a whole block at a time, with the same arithmetic. An empty block (which hosts
    // send, before preparing too) has nothing to run. A lone frame is cheaper frame by frame: the
    // block kernels' set-up would outweigh it.
    const bool stereoBlock = numChannels == 2 && numSamples > 1 && numSamples <= filterScratch.getNumSamples();
    const bool amountsKept = stereoBlock && matrix->hasActiveTargets() && matrix->renderBlockAmounts (numSamples);
    bool dcBlocked = false;

    if (stereoBlock && (amountsKept || ! matrix->hasActiveTargets()))
        dcBlocked = processStereoBlockwise (buffer, numSamples, routing, amountsKept,
                                            { gain, wetGain, dryGain, dryWetTarget, dryWetModulated, mixMoves });
    else
    {
        // Frame by frame, each stage's tick and then its frame (both channels at once in stereo).
        const auto processFrames = [&] (auto channelCount) {
            constexpr int channels = decltype (channelCount)::value;
            using Frame = std::array<float, (size_t) channels>;

            // Resting stages' ticks would only count down glides that no longer move, unless they
            // take modulation.
            const bool tickStages = startStages || matrix->hasModulatedTargets();

            auto* const* samples = buffer.getArrayOfWritePointers();
            for (int i = 0; i < numSamples; ++i)
            {
                matrix->tickActiveSources();

                if (mixMoves)
                {
                    dryWetRamp.advance();

                    const float wetShare = dryWetModulated ? modulatedWetShare (dryWetTarget)
                                                           : dryWetRamp.current * 0.01f;

                    dryGain = crv::cosApprox (crv::mixAngle (wetShare));
                    wetGain = crv::cosApprox (crv::mixAngle (1.0f - wetShare));
                }

                // Without a channel, the stages do not run.
                if constexpr (channels > 0)
                {
                    Frame x;
                    for (size_t ch = 0; ch < (size_t) channels; ++ch)
                        x[ch] = samples[ch][i];

                    const auto out = mixFrame (routeFrame (x, routing, tickStages), x, gain, wetGain, dryGain);
                    for (size_t ch = 0; ch < (size_t) channels; ++ch)
                        samples[ch][i] = out[ch];
                }
            }
        };

        if (startStages)
            for (size_t c = 0; c < (size_t) numChains; ++c)
                if (routing.chainActive[c])
                    chains[c]->startModules (startAll);

        if (numChannels == 2)
        {
            processFrames (std::integral_constant<int, 2>());
            dcBlocked = true;
        }
        else if (numChannels == 1)
            processFrames (std::integral_constant<int, 1>());
        else
            processFrames (std::integral_constant<int, 0>());
    }

    if (amountsKept)
        matrix->endBlockAmounts();
    if (startStages)
        noteStagesRest (routing.chainActive);

    if (! dcBlocked)
        dcBlocker->processBlock (buffer, midiMessages, numSamples);

    endBlock (buffer, numSamples, mixMoves);

    // Glides that stand still stay so until a block aims them again, which only a block that
    // does not skip its set-up does.
    mixSettled = outputGainRamp.isStill() && outputGainRamp.current == outputGainFactorFor && dryWetRamp.isStill()
                 && dryWetRamp.current == mixGainsFor;
}

bool SarovinAudioProcessor::processStereoBlockwise (juce::AudioBuffer<float>& buffer, int numSamples,
                                                    const Routing& routing, bool amountsKept, BlockMix mix)
{
    // Apart from processBlock, so that its lone frames do not pay for the registers this form takes.
    const float gain = mix.gain;
    float wetGain = mix.wetGain, dryGain = mix.dryGain;
    const float dryWetTarget = mix.dryWetTarget;
    const bool mixMoves = mix.moves;
    auto* const* samples = buffer.getArrayOfWritePointers();
    auto* const dryGains = mixGainScratch.getWritePointer (0);
    auto* const wetGains = mixGainScratch.getWritePointer (1);

    // Where the mix's gains are known before the stages run (the kept amounts give them, or
    // they hold for the block), the filter hands each frame on to the mix and the DC
    // blocker, whose recursion then runs beside the filter's own.
    const bool mixFollowsAmounts = amountsKept && mix.modulated;
    if (mixFollowsAmounts)
    {
        // The mix follows the kept amounts; its glide moves on unheard.
        modulatedMixGains (matrix->getKeptAmounts (dryWetTargetIndex), dryWetTarget, numSamples, dryGains, wetGains);
        dryWetRamp.advance (numSamples);
    }

    // Otherwise, where the mix holds, its gains are the block's own for every frame.
    auto* const leftBlocker = dcBlocker->getChannelState (0);
    auto* const rightBlocker = dcBlocker->getChannelState (1);
    const crv::OutputStage next { { samples[0], samples[1] },
                                  gain,
                                  mixFollowsAmounts ? wetGains : &wetGain,
                                  mixFollowsAmounts ? dryGains : &dryGain,
                                  mixFollowsAmounts ? ~0 : 0,
                                  { leftBlocker, rightBlocker } };
    const bool nextBesideFilter = (mixFollowsAmounts || ! mixMoves) && leftBlocker != nullptr
                                  && rightBlocker != nullptr;
    const auto* const filteredBlock = processStagesBlockwise (buffer, numSamples, routing,
                                                              nextBesideFilter ? &next : nullptr);

    // While nothing in the mix moves, the sources that tick, unless they have already run,
    // are read by no stage in this form, so they advance on their own.
    if (! mixMoves && ! amountsKept && matrix->hasTickingSources())
        for (int i = 0; i < numSamples; ++i)
            matrix->tickActiveSources();

    // Otherwise the mix and, at the end of the block, the DC blocker take the filter's output.
    if (filteredBlock != nullptr)
    {
        const auto* filtered = filteredBlock->getArrayOfReadPointers();
        if (mixFollowsAmounts)
            mixIntoVarying (samples[0], samples[1], filtered[0], filtered[1], numSamples, gain, wetGains, dryGains);
        else if (mixMoves)
        {
            // The mix follows its glide. Without kept amounts no target is active in this form,
            // and the sources that tick advance frame by frame as nothing reads them.
            for (int i = 0; i < numSamples; ++i)
            {
                if (! amountsKept)
                    matrix->tickActiveSources();

                dryWetRamp.advance();

                const float wetShare = dryWetRamp.current * 0.01f;
                dryGain = crv::cosApprox (crv::mixAngle (wetShare));
                wetGain = crv::cosApprox (crv::mixAngle (1.0f - wetShare));

                for (int ch = 0; ch < 2; ++ch)
                    samples[ch][i] = crv::mixedSample (filtered[ch][i], samples[ch][i], gain, wetGain, dryGain);
            }
        }
        else
            mixInto (samples[0], samples[1], filtered[0], filtered[1], numSamples, gain, wetGain, dryGain);
    }

    return filteredBlock == nullptr;
}

template <std::size_t channels>
forcedinline std::array<float, channels> SarovinAudioProcessor::routeFrame (const std::array<float, channels>& x,
                                                                            const Routing& routing, bool tickStages)
{
    using Frame = std::array<float, channels>;
    const auto plus = [] (const Frame& a, const Frame& b) {
        Frame sum;
        for (std::size_t ch = 0; ch < channels; ++ch)
            sum[ch] = a[ch] + b[ch];
        return sum;
    };
    const auto run = [tickStages] (auto& stage, Frame frame) {
        if (tickStages)
            stage.tick();
        if constexpr (channels == 2)
        {
            // Apart, not as the frame: a load of both at once would wait for the stage's two
            // stores to reach memory.
            float left = frame[0], right = frame[1];
            stage.processFrame (left, right);
            return Frame { left, right };
        }
        else
        {
            for (std::size_t ch = 0; ch < channels; ++ch)
                frame[ch] = stage.processSample (frame[ch], (int) ch);
            return frame;
        }
    };

    // Where each chain takes its input from, and which outputs reach the filter.
    const auto& active = routing.chainActive;
    Frame out1 {}, out2 {}, out3 {};

    if (active[0])
        out1 = run (*chains[0], x);

    if (active[1])
        out2 = run (*chains[1], routing.serial2 && active[0] ? out1 : x);

    if (active[2])
    {
        Frame input = x;

        if (routing.serial3)
        {
            if (active[1])
                input = routing.serial2 ? out2 : plus (out1, out2);
            else if (active[0])
                input = out1;
        }

        out3 = run (*chains[2], input);
    }

    // The outputs that reach the filter, added in order as the block form adds them: a bypassed
    // chain's takes no part (its silence would add nothing but a step of the sum's latency).
    const bool thirdAlone = routing.serial3 && active[2];
    const bool fromSecond = ! thirdAlone && routing.serial2 && active[1];
    const bool feeds[] = { ! thirdAlone && ! fromSecond && active[0], ! thirdAlone && active[1], active[2] };
    const Frame* const outs[] = { &out1, &out2, &out3 };
    Frame sum {};
    bool first = true;
    for (std::size_t c = 0; c < (std::size_t) numChains; ++c)
    {
        if (! feeds[c])
            continue;
        sum = first ? *outs[c] : plus (sum, *outs[c]);
        first = false;
    }

    return run (*filter, sum);
}

template <std::size_t channels>
forcedinline std::array<float, channels> SarovinAudioProcessor::mixFrame (const std::array<float, channels>& filtered,
                                                                          const std::array<float, channels>& x,
                                                                          float gain, float wetGain, float dryGain)
{
    std::array<float, channels> out;
    for (std::size_t ch = 0; ch < channels; ++ch)
        out[ch] = crv::mixedSample (filtered[ch], x[ch], gain, wetGain, dryGain);

    // In stereo the DC blocker takes each frame as it leaves the mix.
    if constexpr (channels == 2)
        dcBlocker->processFrame (out[0], out[1]);

    return out;
}

bool SarovinAudioProcessor::nothingMoves() const noexcept
{
    // The mix and the output gain stand still (a glide may still be aimed at a target that its
    // steps can no longer reach), with no change since the last block and the block's gains
    // worked out where they stand, and no modulation reaches any target or source. A block would
    // aim such a glide again, at the same step, and find the same gains.
    return mixChanges.read() == mixChangesRead && mixSettled && ! matrix->hasActiveTargets()
           && ! matrix->hasModulatedTargets() && ! matrix->hasTickingSources();
}

bool SarovinAudioProcessor::quietFramesGoOn() const noexcept
{
    // Every parameter's change is counted (the depths', the scales' and the sources' among the
    // stages' changes) and so is every reset and preparation: without one since the last quiet
    // frame, and at its tempo, the stages rest unstarted, the sources rest, and nothing moves,
    // as processBlock's checks would find again. Its MIDI has been handled before.
    return lastFrameWasQuiet && stageChanges.read() == stageChangesRead && stageOwnChanges.read() == stageOwnChangesRead
           && mixChanges.read() == mixChangesRead && tempo.msPerBar == stagesStartedAtMsPerBar;
}

void SarovinAudioProcessor::processQuietFrame (juce::AudioBuffer<float>& buffer, const Routing& routing)
{
    // The frame-by-frame form's arithmetic, with nothing ticked.
    auto* const* samples = buffer.getArrayOfWritePointers();
    const std::array<float, 2> x { samples[0][0], samples[1][0] };
    const auto out = mixFrame (routeFrame (x, routing, false), x, outputGainFactor, blockWetGain, blockDryGain);
    samples[0][0] = out[0];
    samples[1][0] = out[1];
}

forcedinline void SarovinAudioProcessor::endBlock (const juce::AudioBuffer<float>& buffer, int numSamples,
                                                   bool mixAdvanced)
{
    matrix->advanceIdleSources (numSamples);
    if (! mixAdvanced)
        dryWetRamp.advance (numSamples);

    if (scopeEnabled.load (std::memory_order_relaxed))
        feedScope (buffer, numSamples);

    outputGainRamp.advance (numSamples);
}

float SarovinAudioProcessor::modulatedWetShare (float dryWetTarget) const noexcept
{
    // The knob's value moved towards fully wet by the modulation's amount, without a glide.
    return wetShareFor (dryWetTarget, matrix->getModulationAmount (dryWetTargetIndex));
}

const juce::AudioBuffer<float>* SarovinAudioProcessor::processStagesBlockwise (const juce::AudioBuffer<float>& input,
                                                                               int numSamples, const Routing& routing,
                                                                               const crv::OutputStage* next)
{
    // A stage's input: the sum of the given outputs, in order. A bypassed chain takes no part, as
    // its silence adds nothing to the frame-by-frame sums.
    using Sources = std::array<const juce::AudioBuffer<float>*, numChains>;
    const auto fill = [numSamples] (juce::AudioBuffer<float>& to, const Sources& from) {
        Sources present {};
        size_t count = 0;
        for (const auto* source : from)
            if (source != nullptr)
                present[count++] = source;

        for (int ch = 0; ch < 2; ++ch)
        {
            auto* out = to.getWritePointer (ch);
            const auto read = [ch, &present] (size_t k) { return present[k]->getReadPointer (ch); };

            if (count == 0)
                juce::FloatVectorOperations::clear (out, numSamples);
            else if (count == 1)
                juce::FloatVectorOperations::copy (out, read (0), numSamples);
            else if (count == 2)
                juce::FloatVectorOperations::add (out, read (0), read (1), numSamples);
            else
            {
                const float *a = read (0), *b = read (1), *c = read (2);
                for (int i = 0; i < numSamples; ++i)
                    out[i] = a[i] + b[i] + c[i];
            }
        }
    };

    const auto runChain = [&routing, numSamples, this] (crv::AudioEffectModulesChain& chain,
                                                        juce::AudioBuffer<float>& buffer) {
        if (routing.startChains)
            chain.startAndProcessBlock (buffer, noMidi, numSamples, routing.startAllModules);
        else
            chain.processBlock (buffer, noMidi, numSamples);
    };

    // A chain fed by the one before it alone, in series, runs in that chain's buffer: nothing
    // reads the earlier output after it (the filter takes the last chain's alone, and a third
    // chain takes the second's alone after a second one in series).
    const auto& active = routing.chainActive;
    const bool secondInFirst = routing.serial2 && active[0] && active[1];
    const bool thirdInSecond = routing.serial3 && routing.serial2 && active[1] && active[2];
    const bool thirdInFirst = routing.serial3 && ! active[1] && active[0] && active[2];
    auto* const out1 = active[0] ? &chainScratch[0] : nullptr;
    auto* const out2 = active[1] ? &chainScratch[secondInFirst ? 0 : 1] : nullptr;
    auto* const out3 = active[2] ? (thirdInSecond ? out2 : thirdInFirst ? out1 : &chainScratch[2]) : nullptr;

    if (active[0])
    {
        fill (chainScratch[0], { &input });
        runChain (*chains[0], chainScratch[0]);
    }

    if (active[1])
    {
        if (! secondInFirst)
            fill (*out2, { &input });
        runChain (*chains[1], *out2);
    }

    if (active[2])
    {
        if (! thirdInSecond && ! thirdInFirst)
            fill (*out3, routing.serial3 && active[1] ? Sources { out1, out2 } : Sources { &input });
        runChain (*chains[2], *out3);
    }

    using Feeds = std::array<juce::AudioBuffer<float>*, numChains>;
    const Feeds feeds = routing.serial3 && active[2]   ? Feeds { out3 }
                        : routing.serial2 && active[1] ? Feeds { out2, out3 }
                                                       : Feeds { out1, out2, out3 };

    // A chain's output that alone feeds the filter is filtered where it is: nothing reads it after.
    int feedCount = 0;
    juce::AudioBuffer<float>* lastFeed = nullptr;
    for (auto* feed : feeds)
    {
        if (feed != nullptr)
        {
            ++feedCount;
            lastFeed = feed;
        }
    }

    auto* filterInput = feedCount == 1 ? lastFeed : &filterScratch;
    if (feedCount != 1)
        fill (filterScratch, { feeds[0], feeds[1], feeds[2] });

    if (next != nullptr && filter->processBlockThen (*filterInput, numSamples, *next))
        return nullptr;

    filter->processBlock (*filterInput, noMidi, numSamples);
    return filterInput;
}

void SarovinAudioProcessor::handleProgramChange (const juce::MidiBuffer& midi)
{
    const int program = crv::midi::findLastProgramChange (midi);
    if (program < 0)
        return;

    // Reading and parsing a file has no place on the audio thread: the number waits for the
    // message thread (the editor's timer when one is open, this processor's otherwise), which
    // recalls the preset before the next blocks. Rendering on the message thread itself
    // recalls it at once.
    presets.queueProgramChange (program);

    if (juce::MessageManager::existsAndIsCurrentThread() && getActiveEditor() == nullptr)
        presets.recallPendingProgramChange (false);
}

forcedinline void SarovinAudioProcessor::feedScope (const juce::AudioBuffer<float>& buffer, int numSamples)
{
    if (buffer.getNumChannels() == 0)
        return;

    const auto* left = buffer.getReadPointer (0);
    const auto* right = buffer.getReadPointer (juce::jmin (1, buffer.getNumChannels() - 1));

    // Every scopeDecimation-th sample, counted across blocks: nextScopeSample is where the next
    // one to keep falls within this block.
    nextScopeSample = scopeBuffer.pushEvery (nextScopeSample, numSamples, scopeDecimation, [left, right] (int j) {
        return (right[j] + left[j]) * 0.5f;
    }) - numSamples;
}

//==============================================================================
void SarovinAudioProcessor::setUIScale (float scale)
{
    uiScale = scale;
    preferences.setProperty (crv::preferences::uiScale, (double) scale, nullptr);
}

void SarovinAudioProcessor::valueTreePropertyChanged (juce::ValueTree&, const juce::Identifier& property)
{
    if (property == crv::preferences::scopeEnabled)
        scopeEnabled = (bool) preferences[crv::preferences::scopeEnabled];
}

void SarovinAudioProcessor::resetModulesBetweenBlocks()
{
    const juce::ScopedLock lock (getCallbackLock());
    resetAllModules();
}

void SarovinAudioProcessor::timerCallback()
{
    if (getActiveEditor() == nullptr)
        presets.recallPendingProgramChange (false);
}

//==============================================================================
namespace
{
thread_local SarovinAudioProcessor* lastCreatedForHost = nullptr;
}

SarovinAudioProcessor* SarovinAudioProcessor::getLastCreatedForHost() noexcept { return lastCreatedForHost; }

void SarovinAudioProcessor::announceParameterValues (int parameterIndex)
{
    if (wrapperType != wrapperType_LV2)
        return;

    for (auto* parameter : getParameters())
        if (parameterIndex < 0 || parameter->getParameterIndex() == parameterIndex)
            sendParamChangeMessageToListeners (parameter->getParameterIndex(), parameter->getValue());
}

juce::AudioProcessor* JUCE_CALLTYPE createPluginFilter()
{
    lastCreatedForHost = new SarovinAudioProcessor();
    return lastCreatedForHost;
}
