#pragma once

// A fresh processor's MIDI controller map with the means to feed it controllers and to learn them
// as the editor does, for the tests of the map and of its editor side.

#include "ProcessorHarness.h"

#include <gtest/gtest.h>

namespace testing_helpers
{

/** Controller messages (controller, value) on one channel, one per sample position from 0. */
inline juce::MidiBuffer controllers (std::initializer_list<std::pair<int, int>> events, int channel = 1)
{
    juce::MidiBuffer midi;
    int position = 0;
    for (auto [controller, value] : events)
        midi.addEvent (juce::MidiMessage::controllerEvent (channel, controller, value), position++);
    return midi;
}

struct MapperFixture : ::testing::Test
{
    SarovinAudioProcessor processor;
    crv::CCMapper& mapper = processor.getMidiMap();

    /** Moves the controller, then maps the parameter to the last controller received. */
    void learn (int controller, const juce::String& id)
    {
        mapper.processMidi (controllers ({ { controller, 0 } }));
        mapper.assignLastController (id);
    }
};

} // namespace testing_helpers
