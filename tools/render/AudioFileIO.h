#pragma once

#include <juce_audio_formats/juce_audio_formats.h>

namespace crv
{

/** Reading the renderer's input and writing its result. Every failure comes back as a
    one-line message naming the file. */
struct StereoAudio
{
    juce::AudioBuffer<float> samples;
    double sampleRate = 0.0;
};

/** Reads a whole WAV or AIFF file into memory. It must hold exactly two channels and at
    least one sample. */
juce::Result readStereoAudioFile (const juce::File& file, StereoAudio& result);

/** Checks before any work is done that the output can be created: its folder exists and
    the path is not a folder itself. */
juce::Result checkOutputLocation (const juce::File& file);

/** Writes the audio as a 32-bit float WAV file. The data goes to a hidden temporary file
    beside the target, which replaces the target only once complete: a failed write leaves
    neither a partial file nor a changed target. */
juce::Result writeWavFile (const juce::File& file, const juce::AudioBuffer<float>& audio, double sampleRate);

} // namespace crv
