#pragma once

#include <juce_audio_basics/juce_audio_basics.h>

namespace crv::midi
{

/** Program number of the block's last program change (any channel), or -1. Called by the audio
    callback once per block. */
int findLastProgramChange (const juce::MidiBuffer& midi);

} // namespace crv::midi
