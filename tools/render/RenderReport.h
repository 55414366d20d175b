#pragma once

#include "FileRender.h"

/** The lines sarovin-render prints about a finished render: how long its tail was. */
namespace crv::renderReport
{

/** How long the tail was, and why when it was found by listening: "2 s", "0 s",
    "1.52 s (until the output stayed below -90 dBFS for 200 ms)",
    "60 s (cut at the limit; the output was still above -90 dBFS)". */
juce::String describeTail (const RenderOutcome& outcome, const TailLength& tail);

} // namespace crv::renderReport
