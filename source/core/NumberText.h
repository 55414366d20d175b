#pragma once

#include <juce_core/juce_core.h>

#include <optional>

namespace crv
{

/** Reads a whole text as one finite decimal number ("50", "-3.5", "1e3"); anything else,
    including trailing characters or an empty text, gives no value. */
std::optional<double> parseNumber (const juce::String& text);

/** Writes a number with at most four decimals and no trailing zeros ("100", "0.01", "-3.5"). */
juce::String formatNumber (double value);

} // namespace crv
