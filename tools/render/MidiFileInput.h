#pragma once

#include <juce_audio_basics/juce_audio_basics.h>

namespace crv
{

/** MIDI for an offline render: a Standard MIDI File read into messages timed in seconds, then
    laid out at the sample positions where the renderer hands them to the plug-in. */

/** Reads a Standard MIDI File (type 0, 1 or 2) and keeps its channel messages (program and
    control changes, notes, pitch bend...) of all tracks, merged in time order, with timestamps
    in seconds taken through the file's own tempo map. Meta events and system exclusive data
    are left out. On failure the message is one line naming the file. */
juce::Result readMidiFile (const juce::File& file, juce::MidiMessageSequence& result);

/** The messages (timestamps in seconds) at their nearest sample position for a render at
    sampleRate. Messages at or after numSamples, the end of the audio, are dropped; messages
    at the same position keep their order. */
juce::MidiBuffer placeAtSamplePositions (const juce::MidiMessageSequence& messages, double sampleRate, int numSamples);

} // namespace crv
