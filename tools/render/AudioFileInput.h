#pragma once

#include <juce_audio_formats/juce_audio_formats.h>

#include <memory>

namespace crv
{

/** Opens the renderer's input: a stereo WAV or AIFF file holding at least one sample. Nothing is
    read beyond the headers here; the render then reads the audio a stretch at a time. On
    failure the message is one line naming the file. */
juce::Result openAudioInput (const juce::File& file, std::unique_ptr<juce::AudioFormatReader>& reader);

} // namespace crv
