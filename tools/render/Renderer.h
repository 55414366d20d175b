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
    start, then releases it. midi holds the messages of the whole render at their sample
    positions from the start of audio; each block's MIDI buffer gets those that fall inside
    the block, at their offset within it (positions past the end are never delivered).
    onProgress, if set, is called after each block with the fraction done (0..1]. */
void renderInPlace (juce::AudioProcessor& processor,
                    juce::AudioBuffer<float>& audio,
                    const RenderSettings& settings,
                    const juce::MidiBuffer& midi = {},
                    const std::function<void (double)>& onProgress = nullptr);

} // namespace crv
