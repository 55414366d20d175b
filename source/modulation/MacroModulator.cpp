#include "MacroModulator.h"

#include "ModulationMatrix.h"
#include "core/ModulationLaw.h"
#include "core/ParameterIndices.h"
#include "core/Parameters.h"

namespace crv
{

MacroModulator::MacroModulator (const juce::String& instanceName) : Modulator (instanceName) {}

void MacroModulator::createParameters (juce::AudioProcessorValueTreeState& state)
{
    offsetValue = createParameter (state, { getParameterID (macroParameter::offset),
                                            name + " Offset",
                                            "%",
                                            { 0.0f, 100.0f, 0.01f, 1.0f },
                                            0.0f,
                                            valueTexts::percent });
}

juce::Array<juce::String> MacroModulator::getParameterIDs() const
{
    return { getParameterID (macroParameter::offset) };
}

juce::String MacroModulator::getParameterID (int index) const
{
    return index == macroParameter::offset ? name + "_Offset" : juce::String();
}

void MacroModulator::prepareToPlay (double, int) {}

void MacroModulator::startBlock()
{
    rawOffset = offsetValue->load (std::memory_order_relaxed);
    level = rawOffset * 0.01f;
    Modulator::startBlock();

    offsetSum = isModulated ? matrix->getSourceTargetRange (targetIndices.front()) : nullptr;
    globalScale = isModulated ? matrix->getGlobalScale() : 1.0f;
}

float MacroModulator::tick()
{
    if (isModulated)
    {
        level = towardsTop (rawOffset, 100.0f, ModulationMatrix::SlotRange::amountOf (offsetSum, globalScale)) * 0.01f;
    }

    value = level;
    return value;
}

void MacroModulator::skip (int numSamples)
{
    if (isModulated)
        Modulator::skip (numSamples);
    else if (numSamples > 0)
        value = level;
}

float MacroModulator::processBlock (juce::AudioBuffer<float>&) { return tick(); }

} // namespace crv
