#include "helpers/ProcessorHarness.h"
#include "processor/ShortParameterNames.h"

#include <gtest/gtest.h>

#include <set>

TEST (ShortParameterNames, EveryNameStaysUniqueInThirtyTwoCharacters)
{
    SarovinAudioProcessor processor;
    std::set<juce::String> seen;

    for (auto* parameter : processor.getParameters())
    {
        const auto full = parameter->getName (1024);
        const auto shortened = crv::shortParameterName (full, 32);
        EXPECT_LE (shortened.length(), 32) << full;
        if (full.length() <= 32)
        {
            EXPECT_EQ (shortened, full);
        }
        EXPECT_TRUE (seen.insert (shortened).second) << full << " shares its short name " << shortened;
    }
    EXPECT_EQ (seen.size(), 330u);
}

TEST (ShortParameterNames, LongMatrixNamesKeepTheirParts)
{
    struct Case
    {
        const char* full;
        const char* shortened;
    };
    for (auto c : { Case { "Matrix_LFO_1_to_Pitch_Shifter_1_Pitch", "Matrix_LFO_1_to_PShift_1_Pitch" },
                    Case { "Matrix_Macro_3_to_Pitch_Shifter_2_Mix", "Matrix_Macro_3_to_PShift_2_Mix" },
                    Case { "Matrix_Pitch_Shifter_1_Pitch_Global_Scale", "Matrix_PShift_1_Pitch_Scale" },
                    Case { "Matrix_Gainer_1_Gain_Global_Scale", "Matrix_Gainer_1_Gain_Scale" },
                    Case { "Delay_1 Time", "Delay_1 Time" } })
        EXPECT_EQ (crv::shortParameterName (c.full, 32), c.shortened);
}
