#include "PannerModule.h"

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

void PannerModule::setPosition (float p) noexcept
{
    leftGain = p < 0.5f ? 1.0f : 1.0f - (p - 0.5f) * 2.0f;
    rightGain = p > 0.5f ? 1.0f : p * 2.0f;
}

void PannerModule::startBlock()
{
    panRamp.setTarget (panValue->load (std::memory_order_relaxed), rampLength);
    setPosition (panRamp.current * 0.01f);
    AudioEffectModule::startBlock();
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
        processFrames (*this, buffer, numSamples);
        return;
    }

    // Unmodulated, the two gains hold for the whole block; only the glide's position moves.
    scaleBlock (buffer, numSamples, leftGain, rightGain);
    panRamp.advance (juce::jmin (numSamples, buffer.getNumSamples()));
}

} // namespace crv
