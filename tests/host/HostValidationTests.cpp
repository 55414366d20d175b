// Drives the built VST, VST3 and LV2 binaries through JUCE's plug-in hosting the way careless
// hosts do: many instances created and destroyed, every sample rate, odd and changing block sizes,
// blocks shorter than announced, parameters thrown to random and extreme values between and during
// blocks, state restored and the editor opened while audio runs. Every output sample must be finite
// and within outputBound; crashes and leaks show in the sanitizer build of this suite.
//
// The bound, for input samples within [-1, 1]. Every stage has a finite worst-case gain:
// - pitch shifter: its feedback is clipped to [-1, 1] per sample, so its buffer holds at most
//   |x| + 1; four taps weighted 0.45 give a wet signal of at most 1.8 (|x| + 1); with a mix gain
//   of at most 1 on each side its output stays within 2.8 |x| + 1.8;
// - delay: feedback of at most 0.96 keeps the line within |x| / 0.04 = 25 |x|; with the dry side,
//   26 |x|; gain (at most 0 dB) and pan (at most 1 per side) add nothing;
// - so a chain maps a bound a to 72.8 a + 46.8: 119.6 for one chain, about 6.4e5 for three in
//   series, the worst routing;
// - the filter is a stable state-variable filter (Q at most 10) whose band-pass state saturates
//   below 1; its output stays within twice its Q times its input: 20;
// - output gain at most +12 dB (4), then the dry path (at most 1) and the DC blocker (about 2 for
//   a step).
// That gives 2 * (6.4e5 * 20 * 4 + 1), about 1.03e8. Real signals come nowhere near it (the peak
// seen is printed); the check is there to catch runaway growth and non-finite samples.

#include "HostDisplay.h"
#include "HostedPlugin.h"
#include "MessagePump.h"
#include "processor/SarovinAudioProcessor.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cmath>
#include <thread>

namespace
{
using testing_helpers::FormatCase;

constexpr float outputBound = 1.1e8f;
const double sampleRates[] = { 22050.0, 32000.0, 44100.0, 48000.0, 88200.0, 96000.0, 176400.0, 192000.0 };

/** Collects what a run's output looked like. */
struct OutputCheck
{
    bool finite = true;
    float peak = 0.0f;
    long blocks = 0;
    long samples = 0;

    void check (const juce::AudioBuffer<float>& buffer, int numSamples)
    {
        for (int ch = 0; ch < 2; ++ch)
        {
            const auto* data = buffer.getReadPointer (ch);
            for (int i = 0; i < numSamples; ++i)
            {
                if (! std::isfinite (data[i]))
                    finite = false;
                else
                    peak = std::max (peak, std::abs (data[i]));
            }
        }

        ++blocks;
        samples += numSamples;
    }

    void expectSound (const char* what) const
    {
        EXPECT_TRUE (finite) << what;
        EXPECT_LE (peak, outputBound) << what;
        std::cout << "    " << what << ": " << blocks << " blocks, " << samples << " samples per channel, peak " << peak
                  << std::endl;
    }
};

/** Fills the first numSamples of both channels with a bounded signal that changes in kind: noise,
    a full-scale square, DC, silence and a sine. */
void fillInput (juce::AudioBuffer<float>& buffer, int numSamples, juce::Random& random, long& phase)
{
    const int kind = (int) ((phase / 4096) % 5);

    for (int i = 0; i < numSamples; ++i, ++phase)
    {
        float x = 0.0f;
        switch (kind)
        {
            case 0: x = random.nextFloat() * 2.0f - 1.0f; break;
            case 1: x = (phase / 37) % 2 == 0 ? 1.0f : -1.0f; break;
            case 2: x = 1.0f; break;
            case 3: x = 0.0f; break;
            default: x = std::sin (0.031f * (float) phase); break;
        }

        buffer.setSample (0, i, x);
        buffer.setSample (1, i, kind == 2 ? -x : x);
    }
}

/** One block of numSamples from a buffer allocated for more, as a host that passes fewer samples
    than it announced does. */
void processBlock (juce::AudioPluginInstance& instance, juce::AudioBuffer<float>& storage, int numSamples,
                   juce::MidiBuffer& midi, OutputCheck& check)
{
    juce::AudioBuffer<float> block (storage.getArrayOfWritePointers(), storage.getNumChannels(), numSamples);
    instance.processBlock (block, midi);
    check.check (storage, numSamples);
}

/** The instance's audio callback running on a thread of its own, on the bounded input signal,
    until stop() or destruction (so that a failed assertion never leaves it running). */
class AudioThread
{
public:
    AudioThread (juce::AudioPluginInstance& instance, int blockSize, juce::int64 seed)
        : thread ([this, &instance, blockSize, seed] {
              juce::Random random (seed);
              long phase = 0;
              juce::AudioBuffer<float> buffer (2, blockSize);
              juce::MidiBuffer midi;
              while (running)
              {
                  fillInput (buffer, blockSize, random, phase);
                  processBlock (instance, buffer, blockSize, midi, output);
              }
          })
    {}

    ~AudioThread() { stop(); }

    /** Stops the callback and returns what its output looked like. */
    const OutputCheck& stop()
    {
        running = false;
        if (thread.joinable())
            thread.join();
        return output;
    }

private:
    std::atomic<bool> running { true };
    OutputCheck output;
    std::thread thread; // last: it starts once the members it uses exist
};

/** The plug-in's own parameters as the host shows them, without what the format adds (VST3's
    bypass and MIDI-controller parameters, LV2's own): the first ones where the format keeps the
    plug-in's order, the ones with the plug-in's names where it does not. */
juce::Array<juce::AudioProcessorParameter*> ownParameters (juce::AudioPluginInstance& instance,
                                                           const FormatCase& format)
{
    static const auto names = [] {
        SarovinAudioProcessor reference;
        juce::StringArray result;
        for (auto* p : reference.getParameters())
            result.add (p->getName (1024));
        return result;
    }();

    juce::Array<juce::AudioProcessorParameter*> result;
    for (auto* p : instance.getParameters())
        if (format.indexedParameters ? result.size() < names.size() : names.contains (p->getName (1024)))
            result.add (p);

    EXPECT_EQ (result.size(), names.size());
    return result;
}

/** Sets some parameters to random or extreme normalised values through the host. */
void throwParameters (const juce::Array<juce::AudioProcessorParameter*>& parameters, juce::Random& random, int count)
{
    for (int n = 0; n < count && ! parameters.isEmpty(); ++n)
    {
        auto* p = parameters[random.nextInt (parameters.size())];
        const int choice = random.nextInt (4);
        p->setValueNotifyingHost (choice == 0 ? 0.0f : choice == 1 ? 1.0f : random.nextFloat());
    }
}

/** Every parameter to the same extreme: all minimum or all maximum. */
void setAllParameters (const juce::Array<juce::AudioProcessorParameter*>& parameters, float value)
{
    for (auto* p : parameters)
        p->setValueNotifyingHost (value);
}

class HostValidation : public ::testing::TestWithParam<FormatCase>
{
protected:
    std::unique_ptr<testing_helpers::HostedPlugin> plugin;

    void SetUp() override
    {
        plugin = std::make_unique<testing_helpers::HostedPlugin> (GetParam());
        ASSERT_NE (plugin->getDescription(), nullptr);
    }

    std::unique_ptr<juce::AudioPluginInstance> prepared (double rate, int blockSize)
    {
        auto instance = plugin->instantiate (rate, blockSize);
        if (instance != nullptr)
        {
            instance->setPlayConfigDetails (2, 2, rate, blockSize);
            instance->prepareToPlay (rate, blockSize);
        }
        return instance;
    }
};
} // namespace

TEST_P (HostValidation, SurvivesManyCreateDestroyCycles)
{
    constexpr int cycles = 24;
    OutputCheck check;
    juce::Random random (1);
    long phase = 0;

    for (int cycle = 0; cycle < cycles; ++cycle)
    {
        const double rate = sampleRates[cycle % juce::numElementsInArray (sampleRates)];
        auto instance = plugin->instantiate (rate, 256);
        ASSERT_NE (instance, nullptr) << "cycle " << cycle;
        const auto parameters = ownParameters (*instance, GetParam());

        // Some instances are destroyed unprepared, some prepared twice, some after release only.
        if (cycle % 4 == 3)
            continue;

        for (int round = 0; round < 1 + cycle % 2; ++round)
        {
            instance->setPlayConfigDetails (2, 2, rate, 256);
            instance->prepareToPlay (rate, 256);

            juce::AudioBuffer<float> buffer (2, 256);
            juce::MidiBuffer midi;
            for (int block = 0; block < 4; ++block)
            {
                fillInput (buffer, 256, random, phase);
                throwParameters (parameters, random, 8);
                processBlock (*instance, buffer, 256, midi, check);
            }
        }

        if (cycle % 3 != 0)
            instance->releaseResources();
    }

    check.expectSound ("create/destroy cycles");
}

TEST_P (HostValidation, DestroyedWhileItsMessageThreadCatchesUpWithParameters)
{
    // A plug-in's parameter state catches up with host changes on its own message thread, which
    // in some formats is a thread of the plug-in's own, beside the host's. Destruction from the
    // host's thread must wait for it rather than pull the state away underneath it. Each cycle
    // changes every parameter and then destroys the instance a little later than the last, so
    // that some destructions land in the middle of that work.
    constexpr int cycles = 16;
    OutputCheck check;
    juce::Random random (7);
    long phase = 0;

    for (int cycle = 0; cycle < cycles; ++cycle)
    {
        auto instance = prepared (48000.0, 256);
        ASSERT_NE (instance, nullptr) << "cycle " << cycle;
        const auto parameters = ownParameters (*instance, GetParam());

        juce::AudioBuffer<float> buffer (2, 256);
        juce::MidiBuffer midi;
        for (int block = 0; block < 8; ++block)
        {
            setAllParameters (parameters, (float) ((cycle + block) % 2));
            fillInput (buffer, 256, random, phase);
            processBlock (*instance, buffer, 256, midi, check);
            std::this_thread::sleep_for (std::chrono::milliseconds (6));
        }

        std::this_thread::sleep_for (std::chrono::milliseconds (cycle * 3 % 25));
    }

    check.expectSound ("destroyed while catching up");
}

TEST_P (HostValidation, EverySampleRateAndBlockSize)
{
    OutputCheck check;
    juce::Random random (2);
    long phase = 0;

    auto instance = plugin->instantiate (44100.0, 512);
    ASSERT_NE (instance, nullptr);
    const auto parameters = ownParameters (*instance, GetParam());

    // Everything on, so that every stage runs at every rate.
    for (auto* p : parameters)
        if (p->getName (100).contains ("Bypass"))
            p->setValueNotifyingHost (0.0f);

    for (const double rate : sampleRates)
    {
        for (const int announced : { 1, 64, 4096, 8192 })
        {
            instance->releaseResources();
            instance->setPlayConfigDetails (2, 2, rate, announced);
            instance->prepareToPlay (rate, announced);

            juce::AudioBuffer<float> buffer (2, announced);
            juce::MidiBuffer midi;
            const int fixedSizes[] = { 0, 1, announced, 3, announced - 1, 0, 17, announced / 2 + 1, 511, 4095 };

            for (int n = 0; n < 24; ++n)
            {
                // Fixed odd sizes first, then sizes that change at random from block to block,
                // never more than announced.
                const int wanted = n < juce::numElementsInArray (fixedSizes) ? fixedSizes[n]
                                                                             : random.nextInt (announced + 1);
                const int numSamples = juce::jlimit (0, announced, wanted);
                fillInput (buffer, numSamples, random, phase);

                if (n % 6 == 5)
                    throwParameters (parameters, random, 16);

                processBlock (*instance, buffer, numSamples, midi, check);
            }
        }
    }

    instance->releaseResources();
    check.expectSound ("sample rates and block sizes");
}

TEST_P (HostValidation, RandomAndExtremeAutomationBetweenAndDuringBlocks)
{
    OutputCheck check;
    juce::Random random (3);
    long phase = 0;

    auto instance = prepared (48000.0, 512);
    ASSERT_NE (instance, nullptr);
    const auto parameters = ownParameters (*instance, GetParam());

    // During blocks: a second thread throws parameters while the audio callback runs.
    std::atomic<bool> running { true };
    std::atomic<long> changes { 0 };
    std::thread automation ([&] {
        juce::Random automationRandom (4);
        while (running)
        {
            throwParameters (parameters, automationRandom, 4);
            changes += 4;
            std::this_thread::yield();
        }
    });

    juce::AudioBuffer<float> buffer (2, 512);
    juce::MidiBuffer midi;

    for (int block = 0; block < 600; ++block)
    {
        // Between blocks: all parameters to one extreme, to the other, or some to random values.
        if (block % 50 == 10)
            setAllParameters (parameters, 1.0f);
        else if (block % 50 == 20)
            setAllParameters (parameters, 0.0f);
        else if (block % 50 >= 30 && block % 50 < 40)
            setAllParameters (parameters, (float) (block % 2)); // flipping between extremes each block
        else
            throwParameters (parameters, random, 12);

        // Some blocks split, with changes between the parts, as a host that splits blocks at
        // automation points does.
        if (block % 3 == 0)
        {
            int done = 0;
            while (done < 512)
            {
                const int part = juce::jmin (512 - done, 1 + random.nextInt (200));
                fillInput (buffer, part, random, phase);
                processBlock (*instance, buffer, part, midi, check);
                throwParameters (parameters, random, 3);
                done += part;
            }
        }
        else
        {
            fillInput (buffer, 512, random, phase);
            processBlock (*instance, buffer, 512, midi, check);
        }
    }

    running = false;
    automation.join();
    instance->releaseResources();

    std::cout << "    " << parameters.size() << " parameters, " << changes.load()
              << " changes from the automation thread" << std::endl;
    check.expectSound ("automation");
}

TEST_P (HostValidation, StateSavedAndRestoredWhileAudioRuns)
{
    auto instance = prepared (44100.0, 256);
    ASSERT_NE (instance, nullptr);
    const auto parameters = ownParameters (*instance, GetParam());

    AudioThread audio (*instance, 256, 5);

    juce::Random random (6);
    juce::Array<juce::MemoryBlock> states;
    int restores = 0, bad = 0;

    for (int round = 0; round < 60; ++round)
    {
        throwParameters (parameters, random, 40);

        juce::MemoryBlock state;
        instance->getStateInformation (state);
        EXPECT_GT (state.getSize(), 0u) << "round " << round;
        states.add (state);

        auto chosen = states[random.nextInt (states.size())];

        // Every fifth restore is damaged: cut short or with bytes overwritten.
        if (round % 5 == 4 && chosen.getSize() > 16)
        {
            if (round % 10 == 4)
                chosen.setSize (chosen.getSize() / 2);
            else
                for (int n = 0; n < 8; ++n)
                    static_cast<char*> (
                        chosen.getData())[random.nextInt ((int) chosen.getSize())] = (char) random.nextInt (256);
            ++bad;
        }

        instance->setStateInformation (chosen.getData(), (int) chosen.getSize());
        ++restores;
        juce::Thread::sleep (2);
    }

    const auto& check = audio.stop();
    instance->releaseResources();

    std::cout << "    " << restores << " restores (" << bad << " damaged)" << std::endl;
    check.expectSound ("state while audio runs");
}

TEST_P (HostValidation, EditorOpenedAndClosedWhileAudioRuns)
{
    if (GetParam().is ("LV2"))
        GTEST_SKIP() << "JUCE's LV2 host shows no embedded editor";
    if (juce::SystemStats::getEnvironmentVariable ("DISPLAY", {}).isEmpty())
        GTEST_SKIP() << "needs a display (the test command runs under xvfb-run)";

    testing_helpers::installHostXErrorHandler();
    auto instance = prepared (96000.0, 128);
    ASSERT_NE (instance, nullptr);
    const auto parameters = ownParameters (*instance, GetParam());

    AudioThread audio (*instance, 128, 7);

    juce::Random random (8);
    constexpr int rounds = 12;

    for (int round = 0; round < rounds; ++round)
    {
        std::unique_ptr<juce::AudioProcessorEditor> editor (instance->createEditorIfNeeded());
        ASSERT_NE (editor, nullptr) << "round " << round;
        editor->addToDesktop (0);
        editor->setVisible (true);

        // The host's event loop runs: the editor's timers, repaints and parameter updates, with
        // automation arriving meanwhile.
        for (int step = 0; step < 5; ++step)
        {
            throwParameters (parameters, random, 6);
            testing_helpers::pumpMessages (10);
        }

        editor->setVisible (false);
        editor->removeFromDesktop();
        editor.reset();
        testing_helpers::pumpMessages (5);
    }

    const auto& check = audio.stop();
    instance->releaseResources();

    std::cout << "    " << rounds << " editor openings" << std::endl;
    check.expectSound ("editor while audio runs");
}

INSTANTIATE_TEST_SUITE_P (BuiltBinaries, HostValidation,
                          ::testing::Values (testing_helpers::vstBinary(), testing_helpers::vst3Binary(),
                                             testing_helpers::lv2Binary()),
                          [] (const auto& testInfo) { return std::string (testInfo.param.formatName); });
