#include "SarovinAudioProcessor.h"

#include "core/ConstantPowerMix.h"
#include "core/Parameters.h"
#include "midi/ProgramChange.h"
#include "modules/ModuleFactory.h"
#include "persistence/ExternalText.h"
#include "persistence/ParameterTree.h"
#include "persistence/Preferences.h"
#include "persistence/PresetLibrary.h"
#include "persistence/XmlText.h"

namespace
{
const juce::String productName = "Sarovin";
const juce::String chainBypassPrefix = "Chain_Bypass_";
const juce::String chain2SerialModeID = "Chain2_Serial_Mode";
const juce::String chain3SerialModeID = "Chain3_Serial_Mode";
const juce::String presetMetadataTag = "Preset_Metadata";
const juce::String presetNameAttribute = "Preset_Name";

constexpr int numChains = 3;
constexpr int scopeDecimation = 16;
constexpr int programChangePollMs = 20;
const juce::String startupFallbackPreset = "Simple_Delay_BPF";
} // namespace

//==============================================================================
SarovinAudioProcessor::SarovinAudioProcessor()
    : AudioProcessor (BusesProperties().withInput ("Input", juce::AudioChannelSet::stereo(), true)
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
    for (size_t i = 0; i < filterIDs.size(); ++i)
        filterIDs[i] = svf->getParameterID ((int) i);
    addModsBufferProperties (svf->getParameterIDs());
    filter = std::move (svf);

    dcBlocker = factory.createDCBlocker ("DC");

    outputGainID = "Global_Gain";
    outputGainValue = crv::createParameter (parameters, { outputGainID, "Amplitude", "dB",
                                                          { -12.0f, 12.0f, 0.01f, 1.5f }, 0.0f,
                                                          crv::valueTexts::decibels });
    dryWetID = "Dry_Wet";
    dryWetValue = crv::createParameter (parameters, { dryWetID, "Dry-Wet", "%",
                                                      { 0.0f, 100.0f, 0.01f, 1.0f }, 100.0f,
                                                      crv::valueTexts::percent });

    dryWetTargetIndex = matrix->addTarget (dryWetID);
    addModsBufferProperties ({ dryWetID });

    matrix->createMatrixParameters();
    sortMatrixSlots();

    parameters.state = juce::ValueTree (juce::Identifier (productName));

    modulationRanges = std::make_unique<std::atomic<float>[]> ((size_t) matrix->getNumTargets());
    for (int t = 0; t < matrix->getNumTargets(); ++t)
        modulationRanges[(size_t) t].store (0.0f);

    preferencesFile = crv::preferences::createPreferencesFile();
    uiScale = crv::preferences::read (*preferencesFile, preferences);
    scopeEnabled = (bool) preferences[crv::preferences::scopeEnabled];
    preferences.addListener (this);

    midiPresetFiles = crv::presets::listMidiPresetFiles();

    // Chains 2 and 3 start bypassed, and chain 1's gain at its top (0 dB).
    for (int c = 1; c < numChains; ++c)
        parameters.getParameter (bypassIDs[c])->setValueNotifyingHost (1.0f);
    parameters.getParameter (gainerIDs[0])->setValueNotifyingHost (1.0f);

    crv::presets::loadStartupPreset (info, parameters, startupFallbackPreset);

    startTimer (programChangePollMs);
}

SarovinAudioProcessor::~SarovinAudioProcessor()
{
    stopTimer();
    preferences.removeListener (this);
    crv::preferences::write (preferences, *preferencesFile);

    dcBlocker.reset();
    filter.reset();

    while (! chains.empty())
        chains.pop_back();

    matrix.reset();
}

void SarovinAudioProcessor::createModulators()
{
    auto& lfoList = randomizer.lists[1];

    for (int i = 0; i < 4; ++i)
    {
        auto& lfo = matrix->addLFO (instanceName ("LFO", i));
        for (size_t k = 0; k < lfoIDs.size(); ++k)
            lfoIDs[k].add (lfo.getParameterID ((int) k));
        for (int k : { 0, 1, 3, 4, 5 })   // not the sync switch
            lfoList.add (lfo.getParameterID (k));
        addModsBufferProperties (lfo.getParameterIDs());
    }

    for (int i = 0; i < 3; ++i)
    {
        auto& macro = matrix->addMacro (instanceName ("Macro", i));
        macroIDs.add (macro.getParameterID (0));
        addModsBufferProperties (macro.getParameterIDs());
    }
}

void SarovinAudioProcessor::createChain (const crv::ModuleFactory& factory, int c)
{
    auto& moduleList = randomizer.lists[0];
    chains.push_back (factory.createChain (instanceName ("Chain", c)));
    auto& chain = *chains.back();

    auto pitchShifter = factory.createPitchShifter (instanceName ("Pitch_Shifter", c));
    for (size_t i = 0; i < pitchShifterIDs.size(); ++i)
    {
        pitchShifterIDs[i].add (pitchShifter->getParameterID ((int) i));
        moduleList.add (pitchShifter->getParameterID ((int) i));
    }
    addModsBufferProperties (pitchShifter->getParameterIDs());
    chain.addModule (std::move (pitchShifter));

    auto delay = factory.createDelay (instanceName ("Delay", c));
    delay->setTempo (&tempo);
    for (size_t i = 0; i < delayIDs.size(); ++i)
        delayIDs[i].add (delay->getParameterID ((int) i));
    for (int i : { 0, 1, 3, 4 })   // not the sync and ping-pong switches
        moduleList.add (delay->getParameterID (i));
    addModsBufferProperties (delay->getParameterIDs());
    chain.addModule (std::move (delay));

    auto gainer = factory.createGainer (instanceName ("Gainer", c), -6.0f, 0.0f);
    gainerIDs.add (gainer->getParameterID (0));
    addModsBufferProperties (gainer->getParameterIDs());
    chain.addModule (std::move (gainer));

    auto panner = factory.createPanner (instanceName ("Panner", c));
    pannerIDs.add (panner->getParameterID (0));
    moduleList.add (panner->getParameterID (0));
    addModsBufferProperties (panner->getParameterIDs());
    chain.addModule (std::move (panner));

    createProcessorParameters (c);
}

void SarovinAudioProcessor::sortMatrixSlots()
{
    // The 18 main chain controls, chain by chain: pitch, pitch-shifter mix, delay time, delay
    // mix, gain, pan. Each slot joins the list of the first control its ID contains.
    juce::StringArray mainControls;
    for (int c = 0; c < numChains; ++c)
        mainControls.addArray ({ pitchShifterIDs[0][c], pitchShifterIDs[3][c], delayIDs[0][c],
                                 delayIDs[4][c], gainerIDs[c], pannerIDs[c] });

    for (int t = 0; t < matrix->getNumTargets(); ++t)
    {
        for (int column = 0; column <= matrix->getNumSources(); ++column)
        {
            const auto slot = matrix->getSlotID (t, column);

            for (int k = 0; k < mainControls.size(); ++k)
            {
                if (slot.contains (mainControls[k]))
                {
                    targetSlotIDs[(size_t) k].add (slot);
                    break;
                }
            }

            if (! slot.contains ("Gain"))
                randomizer.lists[2].add (slot);
        }
    }
}

void SarovinAudioProcessor::createProcessorParameters (int chainIndex)
{
    const auto bypassID = chainBypassPrefix + juce::String (chainIndex);
    bypassIDs.add (bypassID);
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

void SarovinAudioProcessor::resetAllModules()
{
    for (auto& chain : chains)
        chain->reset();

    filter->reset();
    dcBlocker->reset();
}

//==============================================================================
const juce::String SarovinAudioProcessor::getName() const { return productName; }
double SarovinAudioProcessor::getTailLengthSeconds() const { return 0.0; }
bool SarovinAudioProcessor::acceptsMidi() const { return true; }
bool SarovinAudioProcessor::producesMidi() const { return false; }
bool SarovinAudioProcessor::hasEditor() const { return true; }

int SarovinAudioProcessor::getNumPrograms() { return 1; }
int SarovinAudioProcessor::getCurrentProgram() { return 0; }
void SarovinAudioProcessor::setCurrentProgram (int) {}
const juce::String SarovinAudioProcessor::getProgramName (int) { return {}; }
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
    // copyState flushes parameter values that the tree has not taken over yet.
    auto xml = parameters.copyState().createXml();

    if (auto map = midiMap.createXml())
        xml->addChildElement (map.release());

    auto* metadata = xml->createNewChildElement (presetMetadataTag);
    metadata->setAttribute (presetNameAttribute, info.getName());

    writeChunk (*xml, destination);
}

std::unique_ptr<juce::XmlElement> SarovinAudioProcessor::readChunk (const void* data, int sizeInBytes)
{
    // The envelope as the class library reads it; the text must also be a whole document.
    if (data == nullptr || sizeInBytes <= 8)
        return nullptr;

    const auto* bytes = static_cast<const char*> (data);
    if (juce::ByteOrder::littleEndianInt (bytes) != 0x21324356)
        return nullptr;

    const auto length = (int) juce::ByteOrder::littleEndianInt (bytes + 4);
    if (length <= 0)
        return nullptr;

    // Text that is not UTF-8 is not an XML document (and the class library's strings would read
    // past the end of it).
    const int available = juce::jmin (length, sizeInBytes - 8);
    if (! crv::externalText::isUtf8 (bytes + 8, (size_t) available))
        return nullptr;

    return crv::xmlText::parseComplete (crv::externalText::fromBytes (bytes + 8, (size_t) available));
}

void SarovinAudioProcessor::writeChunk (const juce::XmlElement& xml, juce::MemoryBlock& destination)
{
    // The class library's binary XML envelope ("VC2!", text length, text, 0), with the text on
    // one line and without an XML declaration, as hosts have always stored it.
    const auto text = xml.toString (juce::XmlElement::TextFormat().singleLine().withoutHeader());
    const auto length = (juce::uint32) text.getNumBytesAsUTF8();

    destination.reset();
    juce::MemoryOutputStream out (destination, false);
    out.writeInt (0x21324356);
    out.writeInt ((int) length);
    out.write (text.toRawUTF8(), length);
    out.writeByte (0);
}

void SarovinAudioProcessor::setStateInformation (const void* data, int sizeInBytes)
{
    auto xml = readChunk (data, sizeInBytes);

    if (xml == nullptr)
        return;

    if (auto* map = xml->getChildByName (crv::CCMapper::mapType.toString()))
    {
        midiMap.loadMap (*map);
        xml->removeChildElement (map, true);
    }

    if (auto* metadata = xml->getChildByName (presetMetadataTag))
    {
        info.setName (metadata->getStringAttribute (presetNameAttribute));
        xml->removeChildElement (metadata, true);
    }

    parameters.state = crv::parameterTree::fromXml (*xml);
}

//==============================================================================
void SarovinAudioProcessor::prepareToPlay (double sampleRate, int samplesPerBlock)
{
    currentSampleRate = sampleRate;
    tempo.sampleRate = sampleRate;

    for (auto& chain : chains)
        chain->prepareToPlay (sampleRate, samplesPerBlock);

    filter->prepareToPlay (sampleRate, samplesPerBlock);
    dcBlocker->prepareToPlay (sampleRate, samplesPerBlock);
    matrix->prepareToPlay (sampleRate, samplesPerBlock);

    rampLength = juce::jmax (1, (int) (sampleRate * 0.001 * 60.0));
}

void SarovinAudioProcessor::releaseResources() {}

void SarovinAudioProcessor::readHostTempo()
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

    tempo.bpm = juce::jmax (1.0f, (float) *hostBpm);
    tempo.msPerBar = 60000.0f / tempo.bpm * 4.0f;
}

void SarovinAudioProcessor::publishModulationRanges()
{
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

void SarovinAudioProcessor::processBlock (juce::AudioBuffer<float>& buffer, juce::MidiBuffer& midiMessages)
{
    // Flush-to-zero and denormals-are-zero for this block; the previous mode returns at exit.
    const juce::ScopedNoDenormals noDenormals;

    const int numSamples = buffer.getNumSamples();
    const int numChannels = juce::jmin (getTotalNumOutputChannels(), buffer.getNumChannels());

    readHostTempo();
    handleProgramChange (midiMessages);
    midiMap.processMidi (midiMessages);

    matrix->prepareBlock();
    publishModulationRanges();

    std::array<bool, numChains> bypassed {};
    for (size_t c = 0; c < (size_t) numChains; ++c)
    {
        bypassed[c] = crv::isSwitchOn (bypassValues[c]);
        chains[c]->startBlock();
    }

    const bool serial2 = crv::isSwitchOn (serialModeValues[0]);
    const bool serial3 = crv::isSwitchOn (serialModeValues[1]);

    filter->startBlock();

    outputGainRamp.setTarget (outputGainValue->load (std::memory_order_relaxed), rampLength);
    const float gain = outputGainRamp.current > -100.0f ? std::pow (10.0f, outputGainRamp.current * 0.05f) : 0.0f;

    const float dryWetTarget = dryWetValue->load (std::memory_order_relaxed);
    dryWetRamp.setTarget (dryWetTarget, rampLength);

    const bool dryWetModulated = matrix->isTargetModulated (dryWetTargetIndex);

    // Where each chain takes its input from, and which outputs reach the filter.
    const bool chain1Active = ! bypassed[0];
    const bool chain2Active = ! bypassed[1];
    const bool chain3Active = ! bypassed[2];
    const bool chain2FollowsChain1 = serial2 && chain1Active;

    for (int i = 0; i < numSamples; ++i)
    {
        matrix->tickSources();
        dryWetRamp.advance();

        const float wetShare = dryWetModulated
            ? ((100.0f - dryWetTarget) * matrix->getModulationAmount (dryWetTargetIndex) + dryWetTarget) * 0.01f
            : dryWetRamp.current * 0.01f;

        const float dryGain = crv::cosApprox (crv::mixAngle (wetShare));
        const float wetGain = crv::cosApprox (crv::mixAngle (1.0f - wetShare));

        for (int ch = 0; ch < numChannels; ++ch)
        {
            auto* samples = buffer.getWritePointer (ch);
            const float x = samples[i];
            float out1 = 0.0f, out2 = 0.0f, out3 = 0.0f;

            if (chain1Active)
            {
                if (ch == 0)
                    chains[0]->tick();
                out1 = chains[0]->processSample (x, ch);
            }

            if (chain2Active)
            {
                if (ch == 0)
                    chains[1]->tick();
                out2 = chains[1]->processSample (chain2FollowsChain1 ? out1 : x, ch);
            }

            if (chain3Active)
            {
                float input = x;

                if (serial3)
                {
                    if (chain2Active)
                        input = serial2 ? out2 : out1 + out2;
                    else if (chain1Active)
                        input = out1;
                }

                if (ch == 0)
                    chains[2]->tick();
                out3 = chains[2]->processSample (input, ch);
            }

            if (ch == 0)
                filter->tick();

            float sum;
            if (serial3 && chain3Active)
                sum = out3;
            else if (serial2 && chain2Active)
                sum = out2 + out3;
            else
                sum = out1 + out2 + out3;

            samples[i] = wetGain * (filter->processSample (sum, ch) * gain) + dryGain * x;
        }
    }

    dcBlocker->processBlock (buffer, midiMessages, numSamples);

    if (scopeEnabled.load (std::memory_order_relaxed))
        feedScope (buffer, numSamples);

    outputGainRamp.advance (numSamples);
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
    pendingProgramChange = program;
    programChangePending = true;

    if (juce::MessageManager::existsAndIsCurrentThread() && getActiveEditor() == nullptr)
        recallPendingProgramChange (false);
}

void SarovinAudioProcessor::feedScope (const juce::AudioBuffer<float>& buffer, int numSamples)
{
    if (buffer.getNumChannels() == 0)
        return;

    const auto* left = buffer.getReadPointer (0);
    const auto* right = buffer.getReadPointer (juce::jmin (1, buffer.getNumChannels() - 1));

    for (int j = 0; j < numSamples; ++j)
    {
        if (scopeCounter == 0)
            scopeBuffer.push ((right[j] + left[j]) * 0.5f);

        if (++scopeCounter == scopeDecimation)
            scopeCounter = 0;
    }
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

juce::Result SarovinAudioProcessor::loadPresetFile (const juce::File& file, bool resetModules)
{
    auto result = crv::presets::loadPreset (file, parameters);

    if (result.wasOk() && resetModules)
        resetModulesBetweenBlocks();

    return result;
}

juce::File SarovinAudioProcessor::savePresetAs (const juce::File& file)
{
    const auto extension = crv::presets::getPresetFileExtension();
    const auto target = file.hasFileExtension (extension) ? file : file.withFileExtension (extension);

    crv::presets::savePreset (parameters.copyState(), target);
    info.takeFile (target);

    if (target.getParentDirectory() == crv::presets::getMidiPresetsFolder())
        midiPresetFiles = crv::presets::listMidiPresetFiles();

    return target;
}

void SarovinAudioProcessor::recallPresetFromBrowser (const juce::File& file, bool skipReset)
{
    loadPresetFile (file, ! skipReset);
    info.takeFile (file);
}

void SarovinAudioProcessor::stepPreset (bool forward)
{
    const auto& current = info.getFile();
    const auto target = ! current.existsAsFile() ? crv::presets::getFirstPresetFile()
                      : forward ? crv::presets::getNextPresetFile (current)
                                : crv::presets::getPreviousPresetFile (current);

    if (target == juce::File() || ! target.existsAsFile())
        return;

    crv::presets::loadPreset (target, parameters);
    resetModulesBetweenBlocks();
    info.takeFile (target);
}

bool SarovinAudioProcessor::recallPendingProgramChange (bool takeAsCurrent)
{
    if (! programChangePending.exchange (false))
        return false;

    const auto file = crv::presets::getMidiPresetFile (midiPresetFiles, pendingProgramChange);

    if (file != juce::File() && file.existsAsFile())
    {
        crv::presets::loadPreset (file, parameters);
        resetModulesBetweenBlocks();

        if (takeAsCurrent)
            info.takeFile (file);
    }

    return true;
}

void SarovinAudioProcessor::timerCallback()
{
    if (getActiveEditor() == nullptr)
        recallPendingProgramChange (false);
}

//==============================================================================
juce::AudioProcessor* JUCE_CALLTYPE createPluginFilter()
{
    return new SarovinAudioProcessor();
}
