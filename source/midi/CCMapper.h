#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

#include <array>
#include <atomic>

namespace crv
{

/** The learnable map from MIDI controllers to parameters: a tree of one child per mapped
    parameter (type = parameter ID, property "cc" = controller number). One controller may drive
    several parameters; a parameter listens to one controller.

    The tree lives on the message thread. Each change rebuilds a flat list of (controller,
    parameter) pairs that the audio thread reads under a spin lock it only tries to take: when
    the message thread holds it, that block's controller values are skipped rather than waited
    for. */
class CCMapper
{
public:
    static const juce::Identifier mapType; // Sarovin_MIDI_MAP
    static const juce::Identifier ccProperty; // cc

    explicit CCMapper (juce::AudioProcessorValueTreeState& parameterState);

    /** Audio thread: notes the last controller of the block (123 excepted) and applies the last
        value of each mapped controller, in controller order. */
    void processMidi (const juce::MidiBuffer& midi);

    /** Drives every parameter mapped to controller c with the value 0..127. */
    void applyController (int c, int value);

    /** Maps the parameter to the last controller received (-1 before any). */
    void assignLastController (const juce::String& parameterID);
    void clearMapping (const juce::String& parameterID);
    void clearMap();
    /** Replaces the whole map by a Sarovin_MIDI_MAP element; false (map unchanged) otherwise. */
    bool loadMap (const juce::XmlElement& xml);

    /** Message thread: the map as XML, as stored in host chunks and map files. */
    std::unique_ptr<juce::XmlElement> createXml() const { return map.createXml(); }
    const juce::ValueTree& getMap() const noexcept { return map; }
    int getLastController() const noexcept { return lastController.load(); }

private:
    struct Mapping
    {
        int controller;
        juce::RangedAudioParameter* parameter;
    };

    void rebuildMappings();
    void apply (int c, int value) const;

    juce::AudioProcessorValueTreeState& parameters;
    juce::ValueTree map { mapType };
    std::atomic<int> lastController { -1 };

    std::vector<Mapping> mappings; // guarded by mappingsLock
    juce::SpinLock mappingsLock;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (CCMapper)
};

} // namespace crv
