#pragma once

#include "FileRender.h"

/** The lines sarovin-render prints about a finished render: how long its tail was and how fast
    it went. */
namespace crv::renderReport
{

/** A length of audio as a clock shows it: "0:04", "3:00", "1:00:00" (whole seconds, rounded). */
juce::String formatDuration (double seconds);

/** E.g. "3:00 of audio in 1.4 s, 128x real time". */
juce::String describeSpeed (double audioSeconds, double wallSeconds);

/** How long the tail was, and why when it was found by listening: "2 s", "0 s",
    "1.52 s (until the output stayed below -90 dBFS for 200 ms)",
    "60 s (cut at the limit; the output was still above -90 dBFS)". */
juce::String describeTail (const RenderOutcome& outcome, const TailLength& tail);

} // namespace crv::renderReport
