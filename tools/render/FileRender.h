#pragma once

#include "AudioFileOutput.h"
#include "Renderer.h"

namespace crv
{

/** One render from file to file: what goes in, how it is rendered and what comes out. */
struct RenderJob
{
    juce::File input;                                 // none: the built-in demo phrase
    double demoSampleRate = 44100.0;
    OutputFormat format;
    RenderSettings settings;                          // its sample rate is taken from the input
    const juce::MidiMessageSequence* midi = nullptr;  // timed in seconds; messages after the input's end are left out
};

/** Opens the input, checks the output's location, then streams the input through the processor
    into the output file and commits it. On failure the message is one line naming the file,
    and the output's target is as it was. onProgress is as for renderStream. */
juce::Result renderJob (juce::AudioProcessor& processor, const RenderJob& job, AudioFileOutput& output,
                        const std::function<void (double)>& onProgress = nullptr);

} // namespace crv
