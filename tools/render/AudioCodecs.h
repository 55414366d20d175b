#pragma once

#include <juce_audio_formats/juce_audio_formats.h>

#include <memory>

/** The compressed audio formats of the renderer: JUCE's FLAC (read and write) and Ogg Vorbis
    (read and write) on the system's libFLAC and libvorbis, and MP3 (read only) on the system's
    libmpg123. They are built for the renderer alone; the plug-in's shared code leaves them out. */
namespace crv::audioCodecs
{

std::unique_ptr<juce::AudioFormat> createFlacFormat();
std::unique_ptr<juce::AudioFormat> createOggVorbisFormat();
std::unique_ptr<juce::AudioFormat> createMp3Format();

} // namespace crv::audioCodecs
