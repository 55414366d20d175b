#pragma once

#include <juce_audio_basics/juce_audio_basics.h>

#include <cmath>

namespace crv
{

/** A level's gain factor, as juce::Decibels::decibelsToGain gives it (silence at -100 dB and
    below). Within 1e-7 dB of 0 the factor rounds to 1 in single precision, so it is 1 there
    without the power: a glide towards 0 dB spends its last seconds in steps that small. */
inline float decibelsToGain (float decibels) noexcept
{
    return std::abs (decibels) < 1.0e-7f ? 1.0f : juce::Decibels::decibelsToGain (decibels);
}

} // namespace crv
