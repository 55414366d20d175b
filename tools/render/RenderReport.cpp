#include "RenderReport.h"

#include "NumberText.h"

#include <cmath>

namespace crv::renderReport
{

namespace
{
// At most two decimals for short figures, one from a second up: "0.35", "1.4", "12.3".
juce::String formatSeconds (double seconds)
{
    const double scale = seconds < 1.0 ? 100.0 : 10.0;
    return formatNumber (std::round (seconds * scale) / scale);
}
} // namespace

juce::String describeTail (const RenderOutcome& outcome, const TailLength& tail)
{
    auto text = formatSeconds (outcome.getTailSeconds()) + " s";

    if (! tail.untilSilent)
        return text;

    const auto silence = formatNumber (TailLength::silenceDecibels) + " dBFS";

    if (outcome.length.tailCutAtLimit)
        return text + " (cut at the limit; the output was still above " + silence + ")";

    return text + " (until the output stayed below " + silence + " for "
         + formatNumber (TailLength::silenceSeconds * 1000.0) + " ms)";
}

} // namespace crv::renderReport
