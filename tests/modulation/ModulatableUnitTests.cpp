#include "helpers/ProcessorHarness.h"

#include <gtest/gtest.h>

using namespace testing_helpers;

namespace
{
crv::ModulatableUnit& findUnit (SarovinAudioProcessor& processor, const juce::String& name)
{
    auto& matrix = processor.getMatrix();
    for (int i = 0; i < matrix.getNumSources(); ++i)
        if (matrix.getSource (i).getName() == name)
            return matrix.getSource (i);

    for (int c = 0; c < crv::numChains; ++c)
    {
        auto& chain = processor.getChain (c);
        for (int i = 0; i < chain.getNumModules(); ++i)
            if (chain.getModule (i)->getName() == name)
                return *chain.getModule (i);
    }

    if (processor.getFilter().getName() == name)
        return processor.getFilter();

    throw std::logic_error ("no such unit");
}
} // namespace

TEST (ModulatableUnit, CountsAsModulatedWhileAnyOfItsOwnTargetsIs)
{
    struct Case
    {
        const char* slot; // routed at 50 %, then back to 0
        const char* unit; // the unit whose target the slot acts on
        const char* neighbour; // a unit of the same kind that stays unmodulated
    };

    const Case cases[] = {
        { "Matrix_Macro_1_to_LFO_2_Rate", "LFO_2", "LFO_3" },
        { "Matrix_Macro_1_to_LFO_2_Wave", "LFO_2", "LFO_1" },
        { "Matrix_LFO_1_to_Macro_3_Offset", "Macro_3", "Macro_2" },
        { "Matrix_LFO_1_to_Delay_2_Mix", "Delay_2", "Delay_1" },
        { "Matrix_LFO_1_to_Filter_Res", "Filter", "Pitch_Shifter_1" },
    };

    for (const auto& c : cases)
    {
        SarovinAudioProcessor processor;
        auto& unit = findUnit (processor, c.unit);
        auto& neighbour = findUnit (processor, c.neighbour);

        const auto startBlock = [&] {
            processor.getMatrix().prepareBlock(); // copies the depths; starts the sources' blocks
            unit.startBlock();
            neighbour.startBlock();
        };

        setParameter (processor, c.slot, 50.0f);
        startBlock();
        EXPECT_TRUE (unit.getIsModulated()) << c.slot;
        EXPECT_FALSE (neighbour.getIsModulated()) << c.slot;

        setParameter (processor, c.slot, 0.0f);
        startBlock();
        EXPECT_FALSE (unit.getIsModulated()) << c.slot;
    }
}
