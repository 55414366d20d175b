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

/** Runs a processor over a whole buffer in place, the way an offline host does: prepares it,
    feeds it blocks of up to settings.blockSize samples with the play head at each block's
    start, then releases it. Each block gets its own MIDI buffer, empty for now. onProgress,
    if set, is called after each block with the fraction done (0..1]. */
void renderInPlace (juce::AudioProcessor& processor,
                    juce::AudioBuffer<float>& audio,
                    const RenderSettings& settings,
                    const std::function<void (double)>& onProgress = nullptr);

} // namespace crv
