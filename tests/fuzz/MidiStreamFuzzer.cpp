// The MIDI a host sends into the audio callback: any bytes, at any sample position, including
// malformed, truncated and system-exclusive messages. Each input is read as a series of events
// (position byte, length byte, message bytes), with a block processed every few events. The CC
// map has mappings, so controllers move parameters; program changes recall presets.

#include "FuzzSupport.h"

#include "persistence/PresetLibrary.h"

extern "C" int LLVMFuzzerInitialize (int*, char***)
{
    fuzzing::initialise();
    return 0;
}

namespace
{
std::unique_ptr<SarovinAudioProcessor> makeMappedProcessor()
{
    auto processor = fuzzing::makeProcessor();

    juce::XmlElement map ("Sarovin_MIDI_MAP");
    const char* const mapped[][2] = { { "Filter_Cut", "1" },
                                      { "Dry_Wet", "7" },
                                      { "Delay_1_Feed", "11" },
                                      { "Pitch_Shifter_1_Pitch", "74" },
                                      { "Chain2_Serial_Mode", "64" } };
    for (const auto& m : mapped)
        map.createNewChildElement (m[0])->setAttribute ("cc", m[1]);
    processor->getMidiMap().loadMap (map);

    // Presets for program changes to find.
    crv::presets::createPresetFolders();
    processor->getPresets().saveAs (crv::presets::getMidiPresetsFolder().getChildFile ("first"));
    processor->getPresets().saveAs (crv::presets::getMidiPresetsFolder().getChildFile ("second"));
    return processor;
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput (const std::uint8_t* data, std::size_t size)
{
    static auto processor = makeMappedProcessor();

    juce::MidiBuffer midi;
    int events = 0;
    std::size_t i = 0;

    while (i + 2 <= size)
    {
        const int position = data[i] % 256;
        const int length = juce::jmin ((int) (data[i + 1] % 24), (int) (size - i - 2));
        i += 2;

        if (length > 0)
            midi.addEvent (data + i, length, position);

        i += (std::size_t) length;

        if (++events % 8 == 0)
        {
            fuzzing::processAndCheck (*processor, 1, midi);
            midi.clear();
        }
    }

    fuzzing::processAndCheck (*processor, 1, midi);
    return 0;
}
