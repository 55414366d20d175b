// After warm-up, the audio callback allocates nothing, in every configuration: all chains in
// series, every modulation target modulated, mapped MIDI controllers and program changes
// arriving, tempo from the host.

#include "AllocationCounter.h"
#include "helpers/ProcessorHarness.h"
#include "persistence/PresetLibrary.h"

#include <gtest/gtest.h>

#include <thread>

using namespace testing_helpers;

namespace
{
struct Configuration
{
    const char* name;
    bool allChains, modulateEverything, midi;
    int blockSize;
};

void PrintTo (const Configuration& c, std::ostream* os) { *os << c.name; }

class AudioThreadAllocation : public ::testing::TestWithParam<Configuration>
{};
} // namespace

TEST_P (AudioThreadAllocation, ProcessBlockAllocatesNothingAfterWarmUp)
{
    const auto& c = GetParam();
    SarovinAudioProcessor processor;

    if (c.allChains)
        for (auto id : { "Chain_Bypass_1", "Chain_Bypass_2" })
            setParameter (processor, id, 0.0f);
    setParameter (processor, "Chain2_Serial_Mode", 1.0f);
    setParameter (processor, "Delay_1_Sync", 1.0f);
    setParameter (processor, "LFO_2_Wave", 6.0f);

    if (c.modulateEverything)
    {
        auto& matrix = processor.getMatrix();
        for (int t = 0; t < matrix.getNumTargets(); ++t)
            for (int s = 0; s < matrix.getNumSources(); ++s)
                setParameter (processor, matrix.getSlotID (t, s), (s % 2 == 0 ? 30.0f : -20.0f));
        setParameter (processor, "Macro_1_Offset", 60.0f);
    }

    if (c.midi)
    {
        juce::MidiBuffer learn;
        learn.addEvent (juce::MidiMessage::controllerEvent (1, 21, 10), 0);
        processor.getMidiMap().processMidi (learn);
        processor.getMidiMap().assignLastController ("Delay_2_Mix");
        processor.getMidiMap().assignLastController ("Filter_Cut");
        crv::presets::createPresetFolders();
        processor.getPresets().saveAs (crv::presets::getMidiPresetsFolder().getChildFile ("a.svp")); // and re-listed
    }

    FixedPlayHead playHead;
    playHead.bpm = 97.0;
    processor.setPlayHead (&playHead);
    processor.prepareToPlay (48000.0, c.blockSize);

    long allocations = -1;
    std::thread audio ([&] {
        juce::AudioBuffer<float> buffer (2, c.blockSize);
        juce::MidiBuffer midi;
        midi.ensureSize (256);

        for (int block = 0; block < 400; ++block)
        {
            if (block == 100)
                AllocationCounter::watchThisThread(); // after warm-up

            for (int ch = 0; ch < 2; ++ch)
                for (int i = 0; i < c.blockSize; ++i)
                    buffer.setSample (ch, i, 0.4f * std::sin (0.01f * (float) (block * c.blockSize + i)));

            midi.clear();
            if (c.midi)
            {
                midi.addEvent (juce::MidiMessage::controllerEvent (1, 21, block % 128), 0);
                if (block % 50 == 7)
                    midi.addEvent (juce::MidiMessage::programChange (1, 0), c.blockSize / 2);
            }

            processor.processBlock (buffer, midi);
        }

        allocations = AllocationCounter::count();
        AllocationCounter::stopWatching();
    });
    audio.join();

    EXPECT_EQ (allocations, 0);
    if (c.midi)
    {
        EXPECT_TRUE (processor.getPresets().isProgramChangePending()); // handed over to the message thread
    }
    processor.setPlayHead (nullptr);
}

TEST (AllocationCounter, SeesAllocationsOfTheWatchedThreadOnly)
{
    AllocationCounter::watchThisThread();
    auto owned = std::make_unique<std::vector<int>> (100);
    std::thread other ([] { auto unseen = std::make_unique<int> (1); });
    other.join();
    const long seen = AllocationCounter::count();
    AllocationCounter::stopWatching();

    EXPECT_GE (seen, 2); // the vector object and its storage; the thread's own allocations are not counted
    EXPECT_LE (seen, 4);
}

INSTANTIATE_TEST_SUITE_P (
    RealTime, AudioThreadAllocation,
    ::testing::Values (Configuration { "default", false, false, false, 512 },
                       Configuration { "all chains, every target modulated", true, true, false, 256 },
                       Configuration { "MIDI controllers and program changes", true, false, true, 64 },
                       Configuration { "everything at once, odd blocks", true, true, true, 97 }),
    [] (const auto& testCase) { return "configuration" + std::to_string (testCase.index); });
