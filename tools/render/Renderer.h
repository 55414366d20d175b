#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

#include <functional>

namespace crv
{

/** How long a render goes on after the input ends, the effect fed silence meanwhile. */
struct TailLength
{
    static constexpr double silenceDecibels = -90.0; // dBFS: below this the output counts as silent
    static constexpr double silenceSeconds = 0.2; // how long it must stay so before the render stops
    static constexpr double maxUntilSilentSeconds = 60.0;

    bool untilSilent = false; // true: until the output stays silent (see above), at most 60 s
    double seconds = 0.0; // otherwise exactly this long; 0: the output is as long as the input
};

struct RenderSettings
{
    double sampleRate = 44100.0;
    int blockSize = 512; // samples; the last block of a render may be shorter
    double tempoBpm = 120.0; // reported through the play head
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

/** What a render produced: the input's length and the tail's, in samples. */
struct RenderedLength
{
    juce::int64 inputSamples = 0;
    juce::int64 tailSamples = 0;
    bool tailCutAtLimit = false; // untilSilent gave up at its limit with the output still sounding
};

/** Runs a processor over a stream of stereo audio the way an offline host does: prepares it,
    feeds it blocks of up to settings.blockSize samples with the play head at each block's first
    sample, then the tail (silence in, as long as tail says), then releases it. Input is read and output written in
    stretches of a few thousand samples, so memory does not grow with the length. midi holds
    the messages of the whole render at their sample positions from the start of audio; each
    block's MIDI buffer gets those that fall inside the block, at their offset within it.
    onProgress, if set, is called as the render goes with the fraction done (0..1] of the input
    and any fixed tail. */
juce::Result renderStream (juce::AudioProcessor& processor, juce::int64 inputSamples, const RenderStreams& streams,
                           const RenderSettings& settings, const TailLength& tail, const juce::MidiBuffer& midi,
                           const std::function<void (double)>& onProgress, RenderedLength& rendered);

/** Runs a processor over a whole stereo buffer in place, with no tail, as renderStream does. */
void renderInPlace (juce::AudioProcessor& processor, juce::AudioBuffer<float>& audio, const RenderSettings& settings,
                    const juce::MidiBuffer& midi = {}, const std::function<void (double)>& onProgress = nullptr);

} // namespace crv
