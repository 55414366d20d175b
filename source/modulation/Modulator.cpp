#include "Modulator.h"

#include "ModulationMatrix.h"

namespace crv
{

Modulator::Modulator (const juce::String& instanceName) : name (instanceName) {}

void Modulator::createParameters (juce::AudioProcessorValueTreeState&) {}
juce::Array<juce::String> Modulator::getParameterIDs() const { return {}; }
juce::String Modulator::getParameterID (int) const { return {}; }

void Modulator::startBlock()
{
    isModulated = false;

    if (matrix == nullptr)
        return;

    for (auto targetIndex : targetIndices)
        if (matrix->isTargetModulated (targetIndex))
            isModulated = true;
}

void Modulator::connectToMatrix (ModulationMatrix* modulationMatrix, const juce::Array<juce::String>& ids)
{
    matrix = modulationMatrix;

    for (auto& id : ids)
        targetIndices.push_back (matrix->addTarget (id));
}

void Modulator::updateSampleRate (double newSampleRate) noexcept
{
    if (newSampleRate != sampleRate)
    {
        sampleRate = newSampleRate;
        samplePeriod = 1.0 / newSampleRate;
    }
}

} // namespace crv
