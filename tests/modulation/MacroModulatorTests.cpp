#include "helpers/ProcessorHarness.h"
#include "modulation/MacroModulator.h"

#include <gtest/gtest.h>

using namespace testing_helpers;

TEST (MacroModulator, HoldsItsOffsetEverySample)
{
    SarovinAudioProcessor processor;
    setParameter (processor, "Macro_2_Offset", 50.0f);
    processor.getMatrix().prepareBlock();

    auto& macro = processor.getMatrix().getSource (5);
    for (int i = 0; i < 100; ++i)
        EXPECT_EQ (macro.tick(), 0.5f);
}
