// The sound, pinned down: the processor's output for a table of cases, compared with reference
// renders kept as 32-bit float WAV files in tests/processor/references/. Those files are the
// output of the per-sample processing code as it stood before any faster processing path was
// written, so every later version of the audio code must reproduce each of them within a peak
// error of 1e-5 (-100 dBFS). Running with SAROVIN_WRITE_REFERENCES=1 writes them anew instead of
// comparing: only for a deliberate change of the sound, and said so in its commit.

#include "core/Avx2Form.h"
#include "helpers/ProcessorHarness.h"
#include "persistence/PresetLibrary.h"

#include <gtest/gtest.h>

#include <array>
#include <iostream>
#include <juce_audio_formats/juce_audio_formats.h>

#include <random>

using namespace testing_helpers;

namespace
{
constexpr double rate = 48000.0;
constexpr int length = 48000; // one second
constexpr float tolerance = 1.0e-5f;

struct Setting
{
    juce::String id;
    float value;
};

struct Case
{
    const char* name;
    std::vector<Setting> settings;
    int blockSize = 256;
    bool midiMidway = false; // a controller and a program change halfway through
};

/** Two channels that differ: a falling chirp with bursts of noise on the left, a slower chirp on
    the right, at about -10 dBFS. */
juce::AudioBuffer<float> testSignal()
{
    juce::AudioBuffer<float> signal (2, length);
    std::mt19937 random (7);
    std::uniform_real_distribution<float> noise (-1.0f, 1.0f);
    double phaseLeft = 0.0, phaseRight = 0.0;

    for (int i = 0; i < length; ++i)
    {
        const double t = (double) i / rate;
        phaseLeft += juce::MathConstants<double>::twoPi * (2000.0 - 1800.0 * t) / rate;
        phaseRight += juce::MathConstants<double>::twoPi * (220.0 + 440.0 * t) / rate;
        const bool burst = (i / 4800) % 3 == 1;
        signal.setSample (0, i, 0.3f * (float) std::sin (phaseLeft) + (burst ? 0.1f * noise (random) : 0.0f));
        signal.setSample (1, i, 0.3f * (float) std::sin (phaseRight));
    }
    return signal;
}

std::vector<Setting> allTargetsModulated (SarovinAudioProcessor& processor)
{
    // Each target driven by one of the four LFOs, at rates up into the 20+ Hz range, on the waves
    // that do not draw from the random generator (its seed differs from one processor to the next).
    std::vector<Setting> settings;
    auto& matrix = processor.getMatrix();
    for (int t = 0; t < matrix.getNumTargets(); ++t)
        settings.push_back ({ matrix.getSlotID (t, t % 4), t % 2 == 0 ? 60.0f : -45.0f });

    const Setting lfos[] = { { "LFO_1_Wave", 0.0f },       { "LFO_1_Rate", 3.0f },
                             { "LFO_2_Wave", 4.0f },       { "LFO_2_Rate", 0.7f },
                             { "LFO_3_Wave", 1.0f },       { "LFO_3_Rate", 9.0f },
                             { "LFO_4_Wave", 3.0f },       { "LFO_4_High_Rate_Enable", 1.0f },
                             { "LFO_4_High_Rate", 80.0f }, { "Chain_Bypass_1", 0.0f },
                             { "Chain_Bypass_2", 0.0f },   { "Delay_1_Mix", 50.0f },
                             { "Delay_1_Feed", 40.0f } };
    settings.insert (settings.end(), std::begin (lfos), std::end (lfos));
    return settings;
}

std::vector<Case> cases (SarovinAudioProcessor& processor)
{
    const std::vector<Setting> threeChains { { "Chain_Bypass_1", 0.0f },        { "Chain_Bypass_2", 0.0f },
                                             { "Pitch_Shifter_2_Pitch", 7.0f }, { "Pitch_Shifter_3_Pitch", -5.0f },
                                             { "Delay_2_Mix", 40.0f },          { "Delay_3_Mix", 40.0f } };
    const auto routing = [&] (float serial2, float serial3) {
        auto settings = threeChains;
        settings.push_back ({ "Chain2_Serial_Mode", serial2 });
        settings.push_back ({ "Chain3_Serial_Mode", serial3 });
        return settings;
    };
    const auto filter = [] (float mode) {
        return std::vector<Setting> { { "Filter_Mode", mode }, { "Filter_Cut", 1200.0f }, { "Filter_Res", 95.0f } };
    };

    return {
        { "default", {} },
        { "default-blocks-1", {}, 1 },
        { "default-blocks-17", {}, 17 },
        { "default-blocks-4096", {}, 4096 },
        { "pitch-up", { { "Pitch_Shifter_1_Pitch", 12.0f }, { "Pitch_Shifter_1_Size", 80.0f } } },
        { "pitch-down-feedback",
          { { "Pitch_Shifter_1_Pitch", -7.0f },
            { "Pitch_Shifter_1_Feedback", 60.0f },
            { "Pitch_Shifter_1_Mix", 70.0f } } },
        { "delay", { { "Delay_1_Time", 250.0f }, { "Delay_1_Feed", 70.0f }, { "Delay_1_Mix", 60.0f } } },
        { "delay-ping-pong",
          { { "Delay_1_Time", 90.0f },
            { "Delay_1_Feed", 85.0f },
            { "Delay_1_Mix", 50.0f },
            { "Delay_1_PingPong", 1.0f } } },
        { "delay-synced",
          { { "Delay_1_Sync", 1.0f },
            { "Delay_1_Synced_Time", 5.0f },
            { "Delay_1_Feed", 50.0f },
            { "Delay_1_Mix", 50.0f } } },
        { "gain-and-pan", { { "Gainer_1_Gain", -15.0f }, { "Panner_1_Pan", 20.0f } } },
        { "output-gain-and-mix", { { "Global_Gain", 6.0f }, { "Dry_Wet", 35.0f } } },
        { "routing-parallel", routing (0.0f, 0.0f) },
        { "routing-2-serial", routing (1.0f, 0.0f) },
        { "routing-3-serial", routing (0.0f, 1.0f) },
        { "routing-all-serial", routing (1.0f, 1.0f) },
        { "filter-lpf", filter (0.0f) },
        { "filter-hpf", filter (1.0f) },
        { "filter-bpf", filter (2.0f) },
        { "filter-notch", filter (3.0f) },
        { "all-targets-modulated", allTargetsModulated (processor) },
        { "midi-midway", { { "Delay_1_Mix", 50.0f } }, 256, true },
    };
}

juce::File referenceFile (const Case& c)
{
    return juce::File (SAROVIN_REFERENCE_RENDERS).getChildFile (juce::String (c.name) + ".wav");
}

/** The case rendered through a fresh processor at 48 kHz and 120 BPM. */
juce::AudioBuffer<float> renderCase (SarovinAudioProcessor& processor, const Case& c)
{
    FixedPlayHead playHead;
    playHead.bpm = 120.0;
    processor.setPlayHead (&playHead);
    processor.prepareToPlay (rate, c.blockSize);
    for (const auto& s : c.settings)
        setParameter (processor, s.id, s.value);

    auto buffer = testSignal();
    for (int start = 0; start < length; start += c.blockSize)
    {
        const int n = juce::jmin (c.blockSize, length - start);
        juce::AudioBuffer<float> block (buffer.getArrayOfWritePointers(), 2, start, n);
        juce::MidiBuffer midi;

        if (c.midiMidway && start <= length / 2 && length / 2 < start + n)
        {
            midi.addEvent (juce::MidiMessage::controllerEvent (1, 20, 100), length / 2 - start);
            midi.addEvent (juce::MidiMessage::programChange (1, 1), length / 2 - start);
        }

        processor.processBlock (block, midi);
        processor.getPresets().recallPendingProgramChange (true); // as the editor's timer does
    }

    processor.setPlayHead (nullptr);
    return buffer;
}

void prepareMidi (SarovinAudioProcessor& processor)
{
    // Controller 20 drives the filter's cutoff; program 1 recalls the second of two presets.
    juce::XmlElement map ("Sarovin_MIDI_MAP");
    map.createNewChildElement ("Filter_Cut")->setAttribute ("cc", 20);
    processor.getMidiMap().loadMap (map);

    crv::presets::createPresetFolders();
    const auto folder = crv::presets::getMidiPresetsFolder();
    processor.getPresets().saveAs (folder.getChildFile ("a-first"));
    setParameter (processor, "Pitch_Shifter_1_Pitch", -12.0f);
    setParameter (processor, "Delay_1_Feed", 60.0f);
    processor.getPresets().saveAs (folder.getChildFile ("b-second"));
    setParameter (processor, "Pitch_Shifter_1_Pitch", 0.0f);
    setParameter (processor, "Delay_1_Feed", 0.0f);
}

bool writing() { return juce::SystemStats::getEnvironmentVariable ("SAROVIN_WRITE_REFERENCES", {}) == "1"; }
} // namespace

TEST (ReferenceRenders, EveryCaseSoundsAsItsReference)
{
    SarovinAudioProcessor forTheTable;
    for (const auto& c : cases (forTheTable))
    {
        SarovinAudioProcessor processor;
        if (c.midiMidway)
            prepareMidi (processor);
        const auto output = renderCase (processor, c);
        if (c.midiMidway)
        {
            EXPECT_EQ (processor.getPresets().getInfo().getName(), "b-second") << "the program change was recalled";
        }
        const auto file = referenceFile (c);

        juce::WavAudioFormat wav;
        if (writing())
        {
            file.deleteFile();
            std::unique_ptr<juce::AudioFormatWriter> writer (
                wav.createWriterFor (file.createOutputStream().release(), rate, 2, 32, {}, 0));
            ASSERT_NE (writer, nullptr) << file.getFullPathName();
            writer->writeFromAudioSampleBuffer (output, 0, length);
            continue;
        }

        std::unique_ptr<juce::AudioFormatReader> reader (
            wav.createReaderFor (file.createInputStream().release(), true));
        ASSERT_NE (reader, nullptr) << "missing reference " << file.getFullPathName();
        ASSERT_EQ (reader->lengthInSamples, length) << c.name;
        juce::AudioBuffer<float> reference (2, length);
        reader->read (&reference, 0, length, 0, true, true);

        float peakError = 0.0f, peakLevel = 0.0f;
        for (int ch = 0; ch < 2; ++ch)
            for (int i = 0; i < length; ++i)
            {
                peakError = juce::jmax (peakError, std::abs (output.getSample (ch, i) - reference.getSample (ch, i)));
                peakLevel = juce::jmax (peakLevel, std::abs (reference.getSample (ch, i)));
            }

        EXPECT_LE (peakError, tolerance) << c.name;
        EXPECT_GT (peakLevel, 0.01f) << c.name << ": a reference must hold sound";
        std::cout << "    " << c.name << ": peak error " << peakError << std::endl;
    }
}

TEST (ReferenceRenders, TheBaselineFormSoundsAsTheAvx2Form)
{
    // The block kernels' two forms (see core/Avx2Form.h) must not differ by a bit: each case, and
    // the modulated filter in each of its other modes, rendered in both.
    crv::avx2Form::setOn (true);
    if (! crv::avx2Form::isOn())
        GTEST_SKIP() << "this processor has no AVX2: only the baseline form runs";

    SarovinAudioProcessor forTheTable;
    auto table = cases (forTheTable);
    const std::pair<const char*, float> modes[] = { { "all-targets-modulated-hpf", 1.0f },
                                                    { "all-targets-modulated-bpf", 2.0f },
                                                    { "all-targets-modulated-notch", 3.0f } };
    for (const auto& [name, mode] : modes)
    {
        auto settings = allTargetsModulated (forTheTable);
        settings.push_back ({ "Filter_Mode", mode });
        settings.push_back ({ "Filter_Res", 80.0f });
        table.push_back ({ name, settings, 64 });
    }

    for (const auto& c : table)
    {
        std::array<juce::AudioBuffer<float>, 2> outputs;
        for (const bool avx2 : { false, true })
        {
            crv::avx2Form::setOn (avx2);
            SarovinAudioProcessor processor;
            if (c.midiMidway)
                prepareMidi (processor);
            outputs[avx2 ? 1 : 0] = renderCase (processor, c);
        }

        int differing = 0;
        for (int ch = 0; ch < 2; ++ch)
            for (int i = 0; i < length; ++i)
                differing += outputs[0].getSample (ch, i) == outputs[1].getSample (ch, i) ? 0 : 1;
        EXPECT_EQ (differing, 0) << c.name;
    }
    crv::avx2Form::setOn (true);
}
