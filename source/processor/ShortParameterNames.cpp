#include "ShortParameterNames.h"

#include <utility>

namespace crv
{

juce::String shortParameterName (const juce::String& name, int maxLength)
{
    // Applied in turn until the name fits; the long names are those of the modulation matrix.
    static const std::pair<const char*, const char*> abbreviations[] {
        { "_Global_Scale", "_Scale" }, { " Global Scale", " Scale" }, { "Pitch_Shifter", "PShift" },
        { "Pitch Shifter", "PShift" }, { "Matrix_", "Mx_" },          { "_to_", ">" },
    };

    auto shortened = name;
    for (const auto& [longForm, shortForm] : abbreviations)
    {
        if (shortened.length() <= maxLength)
            break;
        shortened = shortened.replace (longForm, shortForm);
    }

    return shortened.substring (0, juce::jmax (0, maxLength));
}

} // namespace crv
