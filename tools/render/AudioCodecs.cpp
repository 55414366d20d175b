// JUCE's FLAC and Ogg Vorbis format classes, compiled here rather than in the shared code, which
// is built with JUCE_USE_FLAC=0 and JUCE_USE_OGGVORBIS=0 (see CMakeLists.txt). The flags are
// switched on for this file only, before JUCE's module header sees them; the codec sources then
// pull in <FLAC/all.h> and <vorbis/...> (JUCE_INCLUDE_*_CODE=0 comes from the build). MP3 is
// read by libmpg123: JUCE's own MP3 decoder indexes past its arrays on damaged frames.

#undef JUCE_USE_FLAC
#undef JUCE_USE_OGGVORBIS
#define JUCE_USE_FLAC 1
#define JUCE_USE_OGGVORBIS 1

#include "AudioCodecs.h"
#include "Mpg123AudioFormat.h"

#include <juce_audio_formats/codecs/juce_FlacAudioFormat.cpp>
#include <juce_audio_formats/codecs/juce_OggVorbisAudioFormat.cpp>

namespace crv::audioCodecs
{

std::unique_ptr<juce::AudioFormat> createFlacFormat() { return std::make_unique<juce::FlacAudioFormat>(); }
std::unique_ptr<juce::AudioFormat> createOggVorbisFormat() { return std::make_unique<juce::OggVorbisAudioFormat>(); }
std::unique_ptr<juce::AudioFormat> createMp3Format() { return std::make_unique<Mpg123AudioFormat>(); }

} // namespace crv::audioCodecs
