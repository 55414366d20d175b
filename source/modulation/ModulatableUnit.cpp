#include "ModulatableUnit.h"

#include "ModulationMatrix.h"

namespace crv
{

ModulatableUnit::ModulatableUnit (const juce::String& instanceName) : name (instanceName) {}

void ModulatableUnit::createParameters (juce::AudioProcessorValueTreeState&) {}
juce::Array<juce::String> ModulatableUnit::getParameterIDs() const { return {}; }
juce::String ModulatableUnit::getParameterID (int) const { return {}; }

void ModulatableUnit::startBlock()
{
    isModulated = false;

    if (matrix == nullptr || ! matrix->hasModulatedTargets())
        return;

    for (auto targetIndex : targetIndices)
        if (matrix->isTargetModulated (targetIndex))
            isModulated = true;
}

void ModulatableUnit::connectToMatrix (ModulationMatrix* modulationMatrix, const juce::Array<juce::String>& ids)
{
    matrix = modulationMatrix;

    for (auto& id : ids)
        targetIndices.push_back (matrix->addTarget (id));
}

void ModulatableUnit::updateSampleRate (double newSampleRate) noexcept
{
    if (newSampleRate != sampleRate)
    {
        sampleRate = newSampleRate;
        samplePeriod = 1.0 / newSampleRate;
    }
}

} // namespace crv
