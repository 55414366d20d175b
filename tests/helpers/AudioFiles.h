#pragma once

#include <juce_audio_formats/juce_audio_formats.h>

namespace testing_helpers
{

/** Test signals written to and read from WAV files, for the tests that run a host program on
    files. */

/** A 440 Hz sine at half scale, inverted on the right channel, as 24-bit stereo WAV. */
juce::File writeStereoSine (const juce::File& file, int numSamples, double sampleRate);

/** The whole file as a buffer; an empty buffer when it cannot be read. */
juce::AudioBuffer<float> readAudioFile (const juce::File& file);

} // namespace testing_helpers
