#include "helpers/ModuleHarness.h"
#include "modules/PannerModule.h"

#include <gtest/gtest.h>

using namespace testing_helpers;

TEST (PannerModule, BalanceLawKeepsTheCentreAtFullLevel)
{
    struct Case
    {
        float pan;
        float left, right;
    };
    const Case cases[] = { { 50.0f, 1.0f, 1.0f },
                           { 25.0f, 1.0f, 0.5f },
                           { 75.0f, 0.5f, 1.0f },
                           { 0.0f, 1.0f, 0.0f },
                           { 100.0f, 0.0f, 1.0f } };

    for (auto& c : cases)
    {
        ModuleHarness<crv::PannerModule> h (44100.0, 2);
        h.set ("_Pan", c.pan);
        h.settle();
        h.module.startBlock();
        // The 30 ms glide lands within float rounding of its target.
        EXPECT_NEAR (h.module.processSample (1.0f, 0), c.left, 1.0e-4f) << c.pan;
        EXPECT_NEAR (h.module.processSample (1.0f, 1), c.right, 1.0e-4f) << c.pan;
    }

    ModuleHarness<crv::PannerModule> h (44100.0);
    auto& p = parameter (h.processor, "Panner_1_Pan");
    EXPECT_EQ (p.getText (p.convertTo0to1 (25.0f), 100), "25.00 %");
    EXPECT_EQ (p.getLabel(), "%");
}
