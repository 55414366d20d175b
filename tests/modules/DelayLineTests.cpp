#include "modules/DelayLine.h"

#include <gtest/gtest.h>

namespace
{
void write (crv::DelayLine& line, int samples)
{
    for (int i = 0; i < samples; ++i)
        line.process (1.0 + i % 7);
}

/** Whether the line sounds nothing more for silence in: the longest delay, run for the line's
    length, reads every entry that a later read could still reach. */
bool soundsOnlySilence (crv::DelayLine line)
{
    line.setDelay (line.size() - 1);
    for (int i = 0; i < line.size() + 100; ++i) // past the glide too
        if (line.process (0.0) != 0.0)
            return false;
    return true;
}
} // namespace

TEST (DelayLine, ResetSilencesWhateverWasWrittenSinceTheLastOne)
{
    // 1 kHz gives a line of 4,000 entries. A reset clears only what was written since the last
    // one: the cases are writes short of the line, exactly filling it, wrapping round it, and
    // writes on either side of a change of rate.
    struct Case
    {
        const char* name;
        double firstRate;
        int firstWrites;
        double secondRate;
        int secondWrites;
    };
    const Case cases[] = {
        { "nothing", 1000.0, 0, 1000.0, 0 },
        { "part", 1000.0, 100, 1000.0, 0 },
        { "all but one", 1000.0, 3999, 1000.0, 0 },
        { "exactly all", 1000.0, 4000, 1000.0, 0 },
        { "one past a wrap", 1000.0, 4001, 1000.0, 0 },
        { "many wraps", 1000.0, 10000, 1000.0, 0 },
        { "then grown", 1000.0, 3000, 2000.0, 2000 },
        { "wrapped then grown", 1000.0, 5000, 2000.0, 10 },
        { "then shrunk", 2000.0, 7000, 1000.0, 50 },
    };

    for (const auto& c : cases)
    {
        crv::DelayLine line;
        line.prepare (c.firstRate);
        line.setDelay (line.size() - 1);
        write (line, c.firstWrites);
        line.prepare (c.secondRate);
        write (line, c.secondWrites);

        if (c.firstWrites + c.secondWrites > 2)
        {
            EXPECT_FALSE (soundsOnlySilence (line)) << c.name << ": the line should hold the writes";
        }

        line.reset();
        EXPECT_TRUE (soundsOnlySilence (line)) << c.name;

        // And again, after writing on from the reset.
        write (line, 2500);
        line.reset();
        EXPECT_TRUE (soundsOnlySilence (line)) << c.name << ", second reset";
    }
}
