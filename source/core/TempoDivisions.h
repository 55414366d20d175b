#pragma once

#include <juce_core/juce_core.h>

namespace crv::tempoDivisions
{

/** The musical divisions that delay times and LFO rates lock to, from "8 Bars" (index 0) to
    "1/128" (index 17). A division lasts msPerBar / cyclesPerBar milliseconds. */
constexpr int count = 18;
constexpr int lastIndex = count - 1;

/** Cycles per 4-beat bar of the division at a valid index. */
float cyclesPerBar (int index) noexcept;

/** "8 Bars", "1/4d", ...; empty outside the table. */
juce::String name (int index);

} // namespace crv::tempoDivisions
