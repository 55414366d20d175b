#include "NumberText.h"

#include <charconv>
#include <cmath>

namespace crv
{

std::optional<double> parseNumber (const juce::String& text)
{
    // from_chars ignores the locale, so "0.5" reads the same everywhere; it rejects a leading '+'.
    auto digits = text.trim().toStdString();
    if (! digits.empty() && digits.front() == '+')
        digits.erase (0, 1);

    const auto* first = digits.data();
    const auto* last = first + digits.size();
    double value = 0.0;
    const auto [end, error] = std::from_chars (first, last, value);

    if (digits.empty() || error != std::errc() || end != last || ! std::isfinite (value))
        return std::nullopt;

    return value;
}

juce::String formatNumber (double value)
{
    auto text = juce::String (value, 4);

    if (text.containsChar ('.'))
        text = text.trimCharactersAtEnd ("0").trimCharactersAtEnd (".");

    return text == "-0" ? juce::String ("0") : text;
}

} // namespace crv
