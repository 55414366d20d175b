#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

#include <functional>

namespace crv
{

struct RenderSettings
{
    double sampleRate = 44100.0;
    int blockSize = 512;          // samples; the last block of a render may be shorter
    double tempoBpm = 120.0;      // reported through the play head
};

/** Where a render takes its input from and where its output goes, a stretch at a time: stereo
    buffers of which the first numSamples count. readInput fills them with the next input
    samples; writeOutput takes the next output samples. A failure ends the render with the
    callback's message. */
struct RenderStreams
{
    std::function<juce::Result (juce::AudioBuffer<float>& block, int numSamples)> readInput;
    std::function<juce::Result (const juce::AudioBuffer<float>& block, int numSamples)> writeOutput;
};

/** Runs a processor over a stream of stereo audio the way an offline host does: prepares it,
    feeds it blocks of up to settings.blockSize samples with the play head at each block's first
    sample, then releases it. Input is read and output written in stretches of a few thousand
    samples, so memory does not grow with the length. midi holds the messages of the whole
    render at their sample positions from the start of audio; each block's MIDI buffer gets
    those that fall inside the block, at their offset within it (positions past the end are
    never delivered). onProgress, if set, is called as the render goes with the fraction done
    (0..1]. */
juce::Result renderStream (juce::AudioProcessor& processor,
                           juce::int64 inputSamples,
                           const RenderStreams& streams,
                           const RenderSettings& settings,
                           const juce::MidiBuffer& midi,
                           const std::function<void (double)>& onProgress);

/** Runs a processor over a whole stereo buffer in place, as renderStream does. */
void renderInPlace (juce::AudioProcessor& processor,
                    juce::AudioBuffer<float>& audio,
                    const RenderSettings& settings,
                    const juce::MidiBuffer& midi = {},
                    const std::function<void (double)>& onProgress = nullptr);

} // namespace crv
