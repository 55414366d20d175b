#include "helpers/ModuleHarness.h"
#include "modules/GainerModule.h"

#include <gtest/gtest.h>

using namespace testing_helpers;

TEST (GainerModule, ShowsDecibelsAndStillPassesSignalAtMinusInfinity)
{
    ModuleHarness<crv::GainerModule> h (44100.0, 1);
    auto& p = parameter (h.processor, "Gainer_2_Gain");

    struct Case
    {
        float db;
        const char* text;
    };
    for (auto c : { Case { -70.0f, "-INF dB" }, Case { 0.0f, "+0.00 dB" }, Case { -6.0f, "-6.00 dB" } })
        EXPECT_EQ (p.getText (p.convertTo0to1 (c.db), 100), c.text);

    EXPECT_FLOAT_EQ (p.convertFrom0to1 (p.getDefaultValue()), -6.0f);
    EXPECT_FLOAT_EQ (p.getNormalisableRange().end, 0.0f);

    h.set ("_Gain", -70.0f);
    h.settle();
    h.module.startBlock();
    EXPECT_NEAR (h.module.getGain(), 0.000316f, 1.0e-6f);
    EXPECT_NEAR (h.module.processSample (1.0f, 1), 0.000316f, 1.0e-6f);
}

TEST (GainerModule, GlidesInDecibelsAndStepsOncePerBlock)
{
    ModuleHarness<crv::GainerModule> h (44100.0, 1); // starts at its default, -6 dB
    h.set ("_Gain", 0.0f);

    auto ones = silence (441 * 20);
    for (int ch = 0; ch < 2; ++ch)
        juce::FloatVectorOperations::fill (ones.getWritePointer (ch), 1.0f, ones.getNumSamples());

    const auto out = h.run (ones, 441);
    EXPECT_NEAR (out.getSample (0, 0), 0.501187f, 1.0e-5f);

    float previous = 0.0f;
    for (int block = 0; block < 20; ++block)
    {
        const float start = out.getSample (0, block * 441);
        EXPECT_EQ (out.getSample (1, block * 441 + 440), start) << "one factor per block";
        EXPECT_GT (start, previous);
        previous = start;
    }

    EXPECT_GT (previous, 0.99f);
    EXPECT_LE (previous, 1.0f);
}
