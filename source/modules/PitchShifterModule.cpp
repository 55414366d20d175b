#include "PitchShifterModule.h"

#include "core/ConstantPowerMix.h"
#include "core/Parameters.h"
#include "modulation/ModulationMatrix.h"

namespace crv
{

namespace
{
const char* const suffixes[] = { "_Pitch", "_Size", "_Feedback", "_Mix" };
constexpr int maxSemitones = 24;
}

PitchShifterModule::PitchShifterModule (const juce::String& instanceName, int channels)
    : AudioEffectModule (instanceName, channels), voices ((size_t) channels)
{
}

void PitchShifterModule::createParameters (juce::AudioProcessorValueTreeState& state)
{
    pitchValue = createParameter (state, { getParameterID (0), name + " Pitch", "Semi",
                                           { -24.0f, 24.0f, 1.0f, 1.0f }, 0.0f, valueTexts::semitones });
    sizeValue = createParameter (state, { getParameterID (1), name + " Size", "Ms",
                                          { 10.0f, 200.0f, 1.0f, 0.5f }, 30.0f, valueTexts::milliseconds });
    feedbackValue = createParameter (state, { getParameterID (2), name + " Feed", "%",
                                              { 0.0f, 100.0f, 0.01f, 1.0f }, 0.0f, valueTexts::percent });
    mixValue = createParameter (state, { getParameterID (3), name + " Mix", "%",
                                         { 0.0f, 100.0f, 0.01f, 1.0f }, 100.0f, valueTexts::percent });
}

juce::Array<juce::String> PitchShifterModule::getParameterIDs() const
{
    return { getParameterID (0), getParameterID (3) };
}

juce::String PitchShifterModule::getParameterID (int index) const
{
    return juce::isPositiveAndBelow (index, 4) ? name + suffixes[index] : juce::String();
}

void PitchShifterModule::prepareToPlay (double newSampleRate, int)
{
    updateSampleRate (newSampleRate);

    for (auto& voice : voices)
        voice.prepare (sampleRate);

    rampLength = (int) (sampleRate * 0.001 * 30.0);
}

void PitchShifterModule::setSemitones (int newSemitones) noexcept
{
    semitones = juce::jlimit (-maxSemitones, maxSemitones, newSemitones);

    for (auto& voice : voices)
        voice.setSemitones (semitones);
}

void PitchShifterModule::setMix (float newMix) noexcept
{
    mix = newMix;
    wetGain = cosApprox (mixAngle (1.0f - mix));
    dryGain = cosApprox (mixAngle (mix));
}

void PitchShifterModule::startBlock()
{
    feedback = feedbackValue->load (std::memory_order_relaxed) * 0.01f * 0.96f;
    mixRamp.setTarget (mixValue->load (std::memory_order_relaxed), rampLength);
    setMix (mixRamp.current * 0.01f);

    const double sizeMs = sizeValue->load (std::memory_order_relaxed);
    for (auto& voice : voices)
        voice.setWindowLength (sampleRate, sizeMs);

    setSemitones (juce::roundToInt (pitchValue->load (std::memory_order_relaxed)));

    AudioEffectModule::startBlock();
}

void PitchShifterModule::tick()
{
    mixRamp.advance();

    if (! isModulated)
        return;

    const float pitch = pitchValue->load (std::memory_order_relaxed);
    const float rawMix = mixValue->load (std::memory_order_relaxed);
    const float pitchAmount = matrix->getModulationAmount (targetIndices[0]);
    const float mixAmount = matrix->getModulationAmount (targetIndices[1]);

    setSemitones (juce::roundToInt (pitchAmount * ((float) maxSemitones - pitch) + pitch));
    setMix ((mixAmount * (100.0f - rawMix) + rawMix) * 0.01f);
}

float PitchShifterModule::processSample (float sample, int channel)
{
    const float wet = (float) voices[(size_t) channel].process (sample, feedback);
    return wet * wetGain + sample * dryGain;
}

void PitchShifterModule::processBlock (juce::AudioBuffer<float>& buffer, juce::MidiBuffer&, int numSamples)
{
    processFrames (buffer, numSamples);
}

double PitchShifterModule::getTailSeconds() const
{
    const double windowMs = sizeValue->load (std::memory_order_relaxed);
    const double gain = feedbackValue->load (std::memory_order_relaxed) * 0.01 * 0.96;
    return windowMs * 0.001 * (1.0 + echoesUntilInaudible (gain));
}

void PitchShifterModule::reset()
{
    for (auto& voice : voices)
        voice.reset();
}

} // namespace crv
