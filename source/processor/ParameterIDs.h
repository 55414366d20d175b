#pragma once

#include "core/ParameterIndices.h"

#include <juce_core/juce_core.h>

#include <array>

namespace crv
{

/** The IDs of the processor's parameters by kind, as the editor, the tools and the tests find
    them. A module kind has one list per parameter (in the order of its enum in
    ParameterIndices.h), holding the ID of that parameter in each chain or modulator in turn. */
struct ParameterIDs
{
    std::array<juce::Array<juce::String>, pitchShifterParameter::count> pitchShifter;
    std::array<juce::Array<juce::String>, delayParameter::count> delay;
    juce::Array<juce::String> gain; // one per chain
    juce::Array<juce::String> pan; // one per chain
    juce::Array<juce::String> bypass; // one per chain
    std::array<juce::String, filterParameter::count> filter;
    juce::String dryWet;
    juce::String outputGain;
    std::array<juce::Array<juce::String>, lfoParameter::count> lfo;
    juce::Array<juce::String> macro; // the offset of each macro

    /** The modulation-matrix slots acting on each main control, at
        mainControl::slotListIndex (chain, control). */
    std::array<juce::Array<juce::String>, mainControl::numSlotLists> targetSlots;
};

} // namespace crv
