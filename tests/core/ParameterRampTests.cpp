#include "core/ParameterRamp.h"

#include <gtest/gtest.h>

// A block's worth of advances at once ends where advancing sample by sample ends, whether the
// ramp moves, stands (retargeted to its own value, as every block does) or runs out midway.
TEST (ParameterRamp, AdvancingABlockAtOnceEndsWhereSingleStepsEnd)
{
    struct Case
    {
        float from, to;
        int length, block;
    };
    // The last two: a step too small to move the value, and a small step that still moves it.
    const Case cases[] = { { 0.0f, 1.0f, 100, 64 },        { 0.3f, 0.3f, 100, 64 }, { 5.0f, -2.0f, 10, 64 },
                           { 1.0f, 1.0f, 10, 64 },         { 0.0f, 0.7f, 0, 64 },   { -6.0f, -6.0000005f, 1440, 256 },
                           { 1.0e-6f, 2.0e-6f, 1440, 256 } };

    for (const auto& c : cases)
    {
        crv::ParameterRamp stepped { c.from, 0.0f, 0 }, blocked { c.from, 0.0f, 0 };
        stepped.setTarget (c.to, c.length);
        blocked.setTarget (c.to, c.length);

        for (int i = 0; i < c.block; ++i)
            stepped.advance();
        blocked.advance (c.block);

        EXPECT_EQ (blocked.current, stepped.current) << c.from << " to " << c.to;
        EXPECT_EQ (blocked.remaining, stepped.remaining) << c.from << " to " << c.to;
    }
}
