#pragma once

#include "AudioFileOutput.h"
#include "Renderer.h"

namespace crv
{

/** One render from file to file: what goes in, how it is rendered and what comes out. */
struct RenderJob
{
    juce::File input; // none: the built-in demo phrase
    double demoSampleRate = 44100.0;
    OutputFormat format;
    RenderSettings settings; // its sample rate is taken from the input
    TailLength tail;
    const juce::MidiMessageSequence* midi = nullptr; // timed in seconds; messages after the input's end are left out
};

struct RenderOutcome
{
    juce::Result status = juce::Result::ok();
    double sampleRate = 0.0;
    RenderedLength length;

    double getAudioSeconds() const; // input and tail
    double getTailSeconds() const;
};

/** Opens the input, checks the output's location, then streams the input through the processor
    into the output file and commits it. On failure the status holds a one-line message naming
    the file, and the output's target is as it was. onProgress is as for renderStream. */
RenderOutcome renderJob (juce::AudioProcessor& processor, const RenderJob& job, AudioFileOutput& output,
                         const std::function<void (double)>& onProgress = nullptr);

} // namespace crv
