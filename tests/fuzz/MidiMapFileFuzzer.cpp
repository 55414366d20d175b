// MIDI-map files (.svcc) loaded through the MIDI menu. A file that fails to load leaves the map as
// it was; a loaded map then steers parameters from every controller without harm.

#include "FuzzSupport.h"

#include "widgets/CCMapperUIManager.h"

extern "C" int LLVMFuzzerInitialize (int*, char***)
{
    fuzzing::initialise();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput (const std::uint8_t* data, std::size_t size)
{
    static auto processor = fuzzing::makeProcessor();
    static crv::CCMapperUIManager manager (processor->getMidiMap());

    const auto file = fuzzing::writeInput (data, size, crv::CCMapperUIManager::getMapFileExtension());
    const auto before = processor->getMidiMap().getMap().toXmlString();

    if (! manager.loadMapFrom (file))
        fuzzing::expect (processor->getMidiMap().getMap().toXmlString() == before,
                         "a map that fails to load leaves the map untouched");

    // Every controller at an extreme value, so that whatever was mapped moves.
    juce::MidiBuffer midi;
    for (int cc = 0; cc < 128; ++cc)
        midi.addEvent (juce::MidiMessage::controllerEvent (1, cc, (cc + (int) size) % 2 == 0 ? 0 : 127), cc);

    fuzzing::processAndCheck (*processor, 1, midi);
    return 0;
}
