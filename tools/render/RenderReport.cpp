#include "RenderReport.h"

#include "core/NumberText.h"

#include <cmath>

namespace crv::renderReport
{

namespace
{
juce::String twoDigits (juce::int64 value) { return juce::String (value).paddedLeft ('0', 2); }

// At most two decimals for short figures, one from a second up: "0.35", "1.4", "12.3".
juce::String formatSeconds (double seconds)
{
    const double scale = seconds < 1.0 ? 100.0 : 10.0;
    return formatNumber (std::round (seconds * scale) / scale);
}
} // namespace

juce::String formatDuration (double seconds)
{
    const auto total = (juce::int64) std::llround (juce::jmax (0.0, seconds));
    const auto hours = total / 3600, minutes = total / 60 % 60, secs = total % 60;

    if (hours > 0)
        return juce::String (hours) + ":" + twoDigits (minutes) + ":" + twoDigits (secs);

    return juce::String (minutes) + ":" + twoDigits (secs);
}

juce::String describeSpeed (double audioSeconds, double wallSeconds)
{
    const double wall = juce::jmax (wallSeconds, 0.001);
    const double factor = audioSeconds / wall;
    const auto factorText = factor >= 10.0 ? juce::String (std::llround (factor))
                                           : formatNumber (std::round (factor * 10.0) / 10.0);

    return formatDuration (audioSeconds) + " of audio in " + formatSeconds (wall) + " s, " + factorText + "x real time";
}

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
