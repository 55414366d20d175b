#pragma once

#include <juce_audio_formats/juce_audio_formats.h>

#include <memory>

namespace crv
{

/** Opens the renderer's input: a WAV, AIFF, FLAC, Ogg Vorbis or MP3 file of one or two channels
    holding at least one sample. The format comes from the file's extension, else from its
    content (MP3 only by its extension: its frames carry no header that tells them from noise).
    Nothing is read beyond the headers here; the render then reads the audio a stretch at a
    time, a mono file into both channels. On failure the message is one line naming the file. */
juce::Result openAudioInput (const juce::File& file, std::unique_ptr<juce::AudioFormatReader>& reader);

/** True for a reader whose frames may end before its length: the MP3 reader counts the frames it
    finds, and a frame can still fail to decode. Its read then fails after filling the rest with
    silence, which is then the end of the input. */
bool hasEstimatedLength (const juce::AudioFormatReader& reader);

} // namespace crv
