#include "PannerModule.h"

#include "core/Avx2Form.h"
#include "core/ModulationLaw.h"
#include "core/ParameterIndices.h"
#include "core/Parameters.h"
#include "modulation/ModulationMatrix.h"

namespace crv
{

PannerModule::PannerModule (const juce::String& instanceName, int channels) : AudioEffectModule (instanceName, channels)
{}

void PannerModule::createParameters (juce::AudioProcessorValueTreeState& state)
{
    panValue = createParameter (state, { getParameterID (panParameter::pan),
                                         name + " Pan",
                                         "%",
                                         { 0.0f, 100.0f, 0.01f, 1.0f },
                                         50.0f,
                                         valueTexts::percent });
}

juce::Array<juce::String> PannerModule::getParameterIDs() const { return { getParameterID (panParameter::pan) }; }

juce::String PannerModule::getParameterID (int index) const
{
    return index == panParameter::pan ? name + "_Pan" : juce::String();
}

void PannerModule::prepareToPlay (double newSampleRate, int)
{
    updateSampleRate (newSampleRate);
    rampLength = (int) msToSamples (sampleRate, controlGlideMs);
}

void PannerModule::startBlock()
{
    panRamp.setTarget (panValue->load (std::memory_order_relaxed), rampLength);
    setPosition (panRamp.current * 0.01f);
    atRest = panRamp.isStill();
    AudioEffectModule::startBlock();
    passesThrough = ! isModulated && leftGain == 1.0f && rightGain == 1.0f;
}

void PannerModule::tick()
{
    panRamp.advance();

    if (! isModulated)
        return;

    const float v = panValue->load (std::memory_order_relaxed);
    const float amount = matrix->getModulationAmount (targetIndices.front());
    setPosition (towardsTop (v, 100.0f, amount) * 0.01f);
}

float PannerModule::processSample (float sample, int channel) { return sample * (channel == 0 ? leftGain : rightGain); }

void PannerModule::processBlock (juce::AudioBuffer<float>& buffer, juce::MidiBuffer&, int numSamples)
{
    if (isModulated)
    {
        processModulatedBlock (*this, buffer, numSamples);
        return;
    }

    // Unmodulated, the two gains hold for the whole block; only the glide's position moves.
    scaleBlock (buffer, numSamples, leftGain, rightGain);
    panRamp.advance (juce::jmin (numSamples, buffer.getNumSamples()));
}

void PannerModule::processModulatedPair (float* left, float* right, int numSamples, const float* amounts) noexcept
{
    // Each frame's tick sets the gains from the knob moved by that frame's amount; the glide
    // moves on beneath, unread, as the ticks would move it.
    if (numSamples <= 0)
        return;

    inAvx2FormWherePossible ([&]() SAROVIN_KERNEL {
        const float knob = panValue->load (std::memory_order_relaxed);
        const auto positionAt = [knob, amounts] (int i) { return towardsTop (knob, 100.0f, amounts[i]) * 0.01f; };

        for (int i = 0; i < numSamples; ++i)
        {
            const float p = positionAt (i);
            left[i] *= leftGainAt (p);
            right[i] *= rightGainAt (p);
        }

        setPosition (positionAt (numSamples - 1));
        panRamp.advance (numSamples);
    });
}

} // namespace crv
