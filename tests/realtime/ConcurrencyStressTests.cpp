// The audio callback runs on its own thread while the message thread does everything a user
// and a host may do at the same time: restore chunks, load and step presets, learn and clear
// MIDI mappings, load map files, randomize, change preferences, and run editor timer ticks.
// Nothing may crash, and the output stays finite and bounded.

#include "editor/EditorCommands.h"
#include "editor/SarovinAudioProcessorEditor.h"
#include "helpers/Measure.h"
#include "helpers/ProcessorHarness.h"
#include "widgets/CCMapperUIManager.h"
#include "persistence/Preferences.h"
#include "persistence/PresetLibrary.h"

#include <gtest/gtest.h>

#include <iostream>
#include <thread>

using namespace testing_helpers;

TEST (ConcurrencyStress, MessageThreadWorkBesideTheAudioCallback)
{
    SarovinAudioProcessor processor;
    processor.prepareToPlay (48000.0, 128);
    setParameter (processor, "Chain_Bypass_1", 0.0f);
    setParameter (processor, "Chain_Bypass_2", 0.0f);

    crv::presets::createPresetFolders();
    const auto folder = crv::presets::getPresetsFolder();
    for (int i = 0; i < 3; ++i)
    {
        setParameter (processor, "Delay_1_Time", 50.0f + 100.0f * (float) i);
        processor.getPresets().saveAs (folder.getChildFile ("stress" + juce::String (i)));
        processor.getPresets().saveAs (crv::presets::getMidiPresetsFolder().getChildFile ("midi" + juce::String (i)));
    }

    juce::MemoryBlock chunk;
    processor.getStateInformation (chunk);
    const juce::TemporaryFile mapFile (".svcc");
    mapFile.getFile().replaceWithText (
        "<Sarovin_MIDI_MAP><Filter_Cut cc=\"1\"/><Delay_2_Mix cc=\"2\"/></Sarovin_MIDI_MAP>");

    constexpr int rounds = 200;
    std::atomic<bool> running { true };
    std::atomic<bool> finite { true };
    std::atomic<float> loudest { 0.0f };
    std::atomic<int> blocks { 0 };

    std::thread audio ([&] {
        juce::AudioBuffer<float> buffer (2, 128);
        juce::MidiBuffer midi;
        midi.ensureSize (256);
        juce::Random random (11);

        while (running)
        {
            for (int ch = 0; ch < 2; ++ch)
                for (int i = 0; i < 128; ++i)
                    buffer.setSample (ch, i, random.nextFloat() * 2.0f - 1.0f);

            midi.clear();
            midi.addEvent (juce::MidiMessage::controllerEvent (1, 1 + random.nextInt (3), random.nextInt (128)), 0);
            if (random.nextInt (40) == 0)
                midi.addEvent (juce::MidiMessage::programChange (1, random.nextInt (4)), 64);

            {
                const juce::ScopedLock lock (processor.getCallbackLock()); // as a plug-in wrapper does
                processor.processBlock (buffer, midi);
            }

            if (! allFinite (buffer))
                finite = false;
            loudest = std::max (loudest.load(), buffer.getMagnitude (0, 128));
            ++blocks;
        }
    });

    {
        crv::CCMapperUIManager manager (processor.getMidiMap());
        auto editor = std::unique_ptr<SarovinAudioProcessorEditor> (
            dynamic_cast<SarovinAudioProcessorEditor*> (processor.createEditor()));

        for (int round = 0; round < rounds; ++round)
        {
            switch (round % 10)
            {
                case 0: processor.setStateInformation (chunk.getData(), (int) chunk.getSize()); break;
                case 1: processor.getPresets().step (round % 20 == 1); break;
                case 2: processor.getPresets().recallFromBrowser (folder.getChildFile ("stress1.svp"), false); break;
                case 3: processor.getMidiMap().assignLastController ("Pitch_Shifter_2_Mix"); break;
                case 4: manager.loadMapFrom (mapFile.getFile()); break;
                case 5:
                    processor.getRandomizer().randomize (round % 2, 0.8f);
                    processor.getRandomizer().randomizeMatrix (0.8f);
                    break;
                case 6:
                    processor.getPreferences().setProperty (crv::preferences::scopeEnabled, round % 20 < 10, nullptr);
                    break;
                case 7:
                    processor.getMidiMap().clearMapping ("Filter_Cut");
                    processor.getMidiMap().clearMap();
                    break;
                case 8: crv::editorCommands::initializeParameters (processor, false); break;
                default: processor.getStateInformation (chunk); break;
            }

            editor->timerCallback();
            juce::Thread::sleep (2);
        }
    }

    running = false;
    audio.join();

    std::cout << "    " << rounds << " rounds of message-thread work beside " << blocks.load() << " audio blocks"
              << std::endl;
    EXPECT_GT (blocks.load(), 20);
    EXPECT_TRUE (finite.load());
    EXPECT_LT (loudest.load(), 100.0f);
}
