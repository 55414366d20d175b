#include "GainerModule.h"

#include "core/Avx2Form.h"
#include "core/DecibelGain.h"
#include "core/ModulationLaw.h"
#include "core/ParameterIndices.h"
#include "core/Parameters.h"
#include "modulation/ModulationMatrix.h"

namespace crv
{

GainerModule::GainerModule (const juce::String& instanceName, int channels, float defaultDb, float maxDb)
    : AudioEffectModule (instanceName, channels), maxGainDb (maxDb),
      defaultGainDb (defaultDb), gainRamp { defaultDb, 0.0f, 0 }
{}

void GainerModule::createParameters (juce::AudioProcessorValueTreeState& state)
{
    gainValue = createParameter (state, { getParameterID (gainParameter::gain),
                                          name + " Gain",
                                          "dB",
                                          { -70.0f, maxGainDb, 0.01f, 1.5f },
                                          defaultGainDb,
                                          valueTexts::decibels });
}

juce::Array<juce::String> GainerModule::getParameterIDs() const { return { getParameterID (gainParameter::gain) }; }

juce::String GainerModule::getParameterID (int index) const
{
    return index == gainParameter::gain ? name + "_Gain" : juce::String();
}

void GainerModule::prepareToPlay (double newSampleRate, int)
{
    updateSampleRate (newSampleRate);
    rampLength = (int) msToSamples (sampleRate, controlGlideMs);
}

void GainerModule::startBlock()
{
    gainRamp.setTarget (gainValue->load (std::memory_order_relaxed), rampLength);

    // The factor changes only while the gain glides, or after a modulated block left another.
    if (gainRamp.current != gainFor)
    {
        gainFor = gainRamp.current;
        gain = decibelsToGain (gainRamp.current);
    }
    atRest = gainRamp.isStill();
    AudioEffectModule::startBlock();
    passesThrough = ! isModulated && gain == 1.0f;
}

void GainerModule::tick()
{
    gainRamp.advance();

    if (! isModulated)
        return;

    const float g = takeKnobGain();
    const float amount = matrix->getModulationAmount (targetIndices.front());
    gain = towardsTop (g, 1.0f, amount);
    gainFor = std::numeric_limits<float>::quiet_NaN();
}

float GainerModule::takeKnobGain() noexcept
{
    const float decibels = gainValue->load (std::memory_order_relaxed);
    if (decibels != knobDecibels)
    {
        knobDecibels = decibels;
        knobGain = decibelsToGain (decibels);
    }
    return knobGain;
}

float GainerModule::processSample (float sample, int) { return sample * gain; }

void GainerModule::processBlock (juce::AudioBuffer<float>& buffer, juce::MidiBuffer&, int numSamples)
{
    if (isModulated)
    {
        processModulatedBlock (*this, buffer, numSamples);
        return;
    }

    // Unmodulated, the factor holds for the whole block; only the glide's position moves.
    scaleBlock (buffer, numSamples, gain, gain);
    gainRamp.advance (juce::jmin (numSamples, buffer.getNumSamples()));
}

void GainerModule::processModulatedPair (float* left, float* right, int numSamples, const float* amounts) noexcept
{
    // Each frame's tick moves the knob's factor towards unity by that frame's amount; the glide
    // moves on beneath, unread, as the ticks would move it.
    if (numSamples <= 0)
        return;

    inAvx2FormWherePossible ([&]() SAROVIN_KERNEL {
        const float knob = takeKnobGain();
        for (int i = 0; i < numSamples; ++i)
        {
            const float g = towardsTop (knob, 1.0f, amounts[i]);
            left[i] *= g;
            right[i] *= g;
        }

        gain = towardsTop (knob, 1.0f, amounts[numSamples - 1]);
        gainFor = std::numeric_limits<float>::quiet_NaN();
        gainRamp.advance (numSamples);
    });
}

} // namespace crv
