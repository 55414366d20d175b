// A preset that a MIDI program change recalls while the audio thread runs: the input is the
// preset file's bytes (valid, damaged or foreign XML), taken as the first of the MIDI presets. An
// audio thread sends program changes for it and for a valid second preset, while this thread
// recalls what the audio thread leaves waiting, as the editor's timer does. The output must stay
// finite and bounded, and a preset that fails to load must change nothing.

#include "FuzzSupport.h"

#include "persistence/PresetLibrary.h"

#include <atomic>
#include <chrono>
#include <optional>
#include <thread>

extern "C" int LLVMFuzzerInitialize (int*, char***)
{
    fuzzing::initialise();
    return 0;
}

namespace
{
// Short blocks: the race between the audio thread's program changes and the recalls needs many
// block boundaries, not much audio.
constexpr int audioBlocks = 24;
constexpr int audioBlockSize = 16;

SarovinAudioProcessor& processorWithPresets()
{
    static auto processor = [] {
        auto p = fuzzing::makeProcessor();
        crv::presets::createPresetFolders();
        p->getPresets().saveAs (crv::presets::getMidiPresetsFolder().getChildFile ("b-valid"));
        return p;
    }();
    return *processor;
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput (const std::uint8_t* data, std::size_t size)
{
    auto& processor = processorWithPresets();
    const auto fuzzed = crv::presets::getMidiPresetsFolder().getChildFile ("a-fuzzed.svp");
    fuzzed.replaceWithData (data, size);

    // The listing is read when a preset is saved into the MIDI folder: a fresh save re-lists it.
    // An empty input leaves no file (writing nothing deletes it), so the listing changes only
    // when the input's emptiness does.
    static std::optional<bool> listedWithFuzzedFile;
    if (listedWithFuzzedFile != fuzzed.existsAsFile())
    {
        processor.getPresets().saveAs (crv::presets::getMidiPresetsFolder().getChildFile ("b-valid"));
        listedWithFuzzedFile = fuzzed.existsAsFile();
    }

    fuzzing::expect (processor.getPresets().getMidiPresetFiles().size() == (fuzzed.existsAsFile() ? 2 : 1),
                     "the MIDI presets are listed");

    const auto before = fuzzing::stateOf (processor);
    const bool loads = crv::presets::loadPreset (fuzzed, processor.getParameterState()).wasOk();
    if (loads)
        crv::presets::loadPreset (crv::presets::getMidiPresetsFolder().getChildFile ("b-valid.svp"),
                                  processor.getParameterState());
    else
        fuzzing::expect (fuzzing::stateOf (processor) == before, "a preset that fails to load changes nothing");

    std::atomic<bool> audioDone { false };
    std::thread audio ([&] {
        for (int block = 0; block < audioBlocks; ++block)
        {
            juce::MidiBuffer midi;
            const int program = size > 0 ? (data[(size_t) block % size] >> 7) : block % 2;
            midi.addEvent (juce::MidiMessage::programChange (1, program), block % audioBlockSize);
            fuzzing::processAndCheck (processor, 1, midi, audioBlockSize);
        }
        audioDone = true;
    });

    while (! audioDone)
    {
        processor.getPresets().recallPendingProgramChange (true);
        // A short sleep rather than a spin: recalls still land between and during the audio
        // thread's blocks, and the core stays with the audio thread (or another fuzzer).
        std::this_thread::sleep_for (std::chrono::microseconds (20));
    }

    audio.join();
    processor.getPresets().recallPendingProgramChange (true);
    fuzzing::processAndCheck (processor, 2, {}, audioBlockSize);
    return 0;
}
