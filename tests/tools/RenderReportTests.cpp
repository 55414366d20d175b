#include "RenderReport.h"

#include <gtest/gtest.h>

namespace
{
struct SpeedCase
{
    double audioSeconds, wallSeconds;
    const char* expected;
};

TEST (RenderReport, SpeedReadsAsAClockLengthATimeAndAFactor)
{
    const SpeedCase cases[] = {
        { 180.0, 1.4, "3:00 of audio in 1.4 s, 129x real time" },
        { 3600.0, 30.0, "1:00:00 of audio in 30 s, 120x real time" },
        { 4.4, 0.352, "0:04 of audio in 0.35 s, 13x real time" },
        { 2.0, 0.8, "0:02 of audio in 0.8 s, 2.5x real time" },
        { 59.6, 120.0, "1:00 of audio in 120 s, 0.5x real time" },
    };

    for (const auto& [audioSeconds, wallSeconds, expected] : cases)
        EXPECT_EQ (crv::renderReport::describeSpeed (audioSeconds, wallSeconds), expected);
}
} // namespace
