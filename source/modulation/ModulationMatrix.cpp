#include "ModulationMatrix.h"

namespace crv
{

ModulationMatrix::ModulationMatrix (juce::AudioProcessorValueTreeState& parameterState, TempoInfo* tempoInfo)
    : state (parameterState), tempo (tempoInfo)
{
}

int ModulationMatrix::addTarget (const juce::String& targetID)
{
    targetIDs.add (targetID);
    return targetIDs.size() - 1;
}

void ModulationMatrix::prepareToPlay (double newSampleRate, int samplesPerBlock)
{
    for (auto& source : sources)
        source->prepareToPlay (newSampleRate, samplesPerBlock);
}

void ModulationMatrix::prepareBlock()
{
    for (auto& source : sources)
        source->startBlock();
}

bool ModulationMatrix::isTargetModulated (int) const noexcept { return false; }
float ModulationMatrix::getModulationAmount (int) const noexcept { return 0.0f; }
float ModulationMatrix::getModulationRange (const juce::String&) const { return 0.0f; }

} // namespace crv
