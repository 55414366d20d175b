#pragma once

#include <juce_audio_basics/juce_audio_basics.h>

namespace crv
{

/** The built-in demo: a four-second stereo phrase of plucked notes, a small A-minor melody
    over a bass line, panned across the field, each onset marked by a short click so that
    transients are easy to follow through the effect. The last second is left to ring out,
    which lets delay tails be heard. Made in code, identical on every call for a given rate;
    peaks at -6 dBFS. */
juce::AudioBuffer<float> makeDemoPhrase (double sampleRate);

} // namespace crv
