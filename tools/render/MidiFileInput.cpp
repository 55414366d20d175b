#include "MidiFileInput.h"

#include <cmath>

namespace crv
{

juce::Result readMidiFile (const juce::File& file, juce::MidiMessageSequence& result)
{
    const auto path = file.getFullPathName();

    if (file.isDirectory())
        return juce::Result::fail ("MIDI file " + path + " is a folder");

    if (! file.existsAsFile())
        return juce::Result::fail ("cannot find MIDI file " + path);

    juce::FileInputStream stream { file };

    if (! stream.openedOk())
        return juce::Result::fail ("cannot open MIDI file " + path);

    juce::MidiFile midiFile;

    // No made-up note-offs: the plug-in gets exactly what the file holds.
    if (! midiFile.readFrom (stream, false))
        return juce::Result::fail ("cannot read " + path + " as a Standard MIDI file");

    // Zero would leave the timestamps in ticks.
    if (midiFile.getTimeFormat() == 0)
        return juce::Result::fail (path + " has no valid time division");

    midiFile.convertTimestampTicksToSeconds();

    result.clear();

    // addEvent keeps the sequence in time order, after any message of the same time.
    for (int t = 0; t < midiFile.getNumTracks(); ++t)
        for (const auto* event : *midiFile.getTrack (t))
            if (event->message.getChannel() > 0) // 0 for meta events and system messages
                result.addEvent (event->message);

    return juce::Result::ok();
}

juce::MidiBuffer placeAtSamplePositions (const juce::MidiMessageSequence& messages, double sampleRate, int numSamples)
{
    juce::MidiBuffer placed;

    for (const auto* event : messages)
    {
        const auto position = std::llround (event->message.getTimeStamp() * sampleRate);

        if (position >= 0 && position < numSamples)
            placed.addEvent (event->message, (int) position);
    }

    return placed;
}

} // namespace crv
