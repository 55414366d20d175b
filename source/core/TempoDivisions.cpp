#include "TempoDivisions.h"

namespace crv::tempoDivisions
{

namespace
{
struct Division
{
    const char* name;
    float cyclesPerBar;
};

const Division divisions[count] = {
    { "8 Bars", 0.125f },        { "4 Bars", 0.25f }, { "2 Bars", 0.5f },         { "1 Bar", 1.0f },
    { "1/2d", 4.0f / 3.0f },     { "1/2", 2.0f },     { "1/4d", 8.0f / 3.0f },    { "1/4", 4.0f },
    { "1/8d", 16.0f / 3.0f },    { "1/8", 8.0f },     { "1/16d", 32.0f / 3.0f },  { "1/16", 16.0f },
    { "1/32d", 64.0f / 3.0f },   { "1/32", 32.0f },   { "1/64d", 128.0f / 3.0f }, { "1/64", 64.0f },
    { "1/128d", 256.0f / 3.0f }, { "1/128", 128.0f },
};
} // namespace

float cyclesPerBar (int index) noexcept { return divisions[juce::jlimit (0, lastIndex, index)].cyclesPerBar; }

juce::String name (int index)
{
    return juce::isPositiveAndBelow (index, count) ? juce::String (divisions[index].name) : juce::String();
}

} // namespace crv::tempoDivisions
