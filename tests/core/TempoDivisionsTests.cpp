#include "core/TempoDivisions.h"

#include <gtest/gtest.h>

namespace tempoDivisions = crv::tempoDivisions;

TEST (TempoDivisions, RunFromEightBarsDownToA128thEachDottedOneAHalfLongerThanItsPlainOne)
{
    EXPECT_EQ (tempoDivisions::name (0), "8 Bars");
    EXPECT_EQ (tempoDivisions::name (3), "1 Bar");
    EXPECT_EQ (tempoDivisions::name (tempoDivisions::lastIndex), "1/128");
    EXPECT_FLOAT_EQ (tempoDivisions::cyclesPerBar (0), 0.125f);
    EXPECT_FLOAT_EQ (tempoDivisions::cyclesPerBar (7), 4.0f); // 1/4: a beat
    EXPECT_FLOAT_EQ (tempoDivisions::cyclesPerBar (tempoDivisions::lastIndex), 128.0f);

    // Whole bars halve up to the bar; from there each plain division halves the one before it,
    // and each dotted one lasts half as long again as the plain one after it.
    for (int i = 1; i <= 3; ++i)
        EXPECT_FLOAT_EQ (tempoDivisions::cyclesPerBar (i), 2.0f * tempoDivisions::cyclesPerBar (i - 1)) << i;

    for (int plain = 5; plain <= tempoDivisions::lastIndex; plain += 2)
    {
        const auto name = tempoDivisions::name (plain);
        EXPECT_FLOAT_EQ (tempoDivisions::cyclesPerBar (plain), 2.0f * tempoDivisions::cyclesPerBar (plain - 2)) << name;
        EXPECT_FLOAT_EQ (tempoDivisions::cyclesPerBar (plain - 1) * 1.5f, tempoDivisions::cyclesPerBar (plain)) << name;
        EXPECT_EQ (tempoDivisions::name (plain - 1), name + "d");
    }
}

TEST (TempoDivisions, IndicesOutsideTheTableHaveNoNameAndTheNearestLength)
{
    EXPECT_EQ (tempoDivisions::name (-1), "");
    EXPECT_EQ (tempoDivisions::name (tempoDivisions::count), "");
    EXPECT_FLOAT_EQ (tempoDivisions::cyclesPerBar (-5), tempoDivisions::cyclesPerBar (0));
    EXPECT_FLOAT_EQ (tempoDivisions::cyclesPerBar (99), tempoDivisions::cyclesPerBar (tempoDivisions::lastIndex));
}
