#pragma once

#include "PresetInfo.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <functional>

namespace crv
{

/** The host chunk: the parameter tree, the MIDI map and the current preset's name as one XML
    document in the class library's binary envelope ("VC2!", the text's length, the UTF-8 text,
    a zero byte), as hosts have always stored it. Runs on the message thread. */
class StateChunk
{
public:
    /** midiMapTag names the MIDI map's element, which a chunk carries beside the parameters. */
    StateChunk (juce::AudioProcessorValueTreeState& parameterState, PresetInfo& presetInfo,
                const juce::Identifier& midiMapTag);

    /** Writes the parameter tree, the MIDI map's element (when there is one) and the preset
        name. */
    void write (std::unique_ptr<juce::XmlElement> midiMap, juce::MemoryBlock& destination) const;

    /** Hands the chunk's MIDI map element (when it has one) to loadMidiMap, takes its preset
        name (when it has one) and makes the rest the parameter tree, without resetting anything.
        A chunk that readXml refuses changes nothing; returns whether the chunk was taken. */
    bool restore (const void* data, int sizeInBytes, const std::function<void (const juce::XmlElement&)>& loadMidiMap);

    /** The envelope around a document: its text on one line, without an XML declaration. */
    static void writeXml (const juce::XmlElement& xml, juce::MemoryBlock& destination);
    /** The document inside an envelope, or null when the envelope is not the plug-in's or its
        text is not a whole UTF-8 XML document. */
    static std::unique_ptr<juce::XmlElement> readXml (const void* data, int sizeInBytes);

private:
    juce::AudioProcessorValueTreeState& parameters;
    PresetInfo& info;
    const juce::Identifier midiMapTag;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (StateChunk)
};

} // namespace crv
