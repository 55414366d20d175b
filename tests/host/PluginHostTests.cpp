// Loads the built plug-in binaries through JUCE's own plug-in hosting, as a host would, and
// checks what such a host sees.

#include "HostDisplay.h"
#include "HostedPlugin.h"
#include "helpers/ProcessorHarness.h"
#include "processor/ShortParameterNames.h"

#include <gtest/gtest.h>

#include <csignal>
#include <set>
#include <thread>

namespace
{
using testing_helpers::FormatCase;

class PluginHostTest : public ::testing::TestWithParam<FormatCase>
{
protected:
    std::unique_ptr<testing_helpers::HostedPlugin> plugin;
    const juce::PluginDescription* description = nullptr;

    void SetUp() override
    {
        plugin = std::make_unique<testing_helpers::HostedPlugin> (GetParam());
        description = plugin->getDescription();
        ASSERT_NE (description, nullptr);
    }

    std::unique_ptr<juce::AudioPluginInstance> instantiate (double rate, int blockSize)
    {
        return plugin->instantiate (rate, blockSize);
    }
};
} // namespace

TEST_P (PluginHostTest, DescribesTheEffectWithItsFigures)
{
    EXPECT_EQ (description->name, "Sarovin");
    EXPECT_EQ (description->manufacturerName, "Corvalis_Omber");
    if (GetParam().expectedVersion != nullptr)
    {
        EXPECT_EQ (description->version, GetParam().expectedVersion);
    }
    EXPECT_FALSE (description->isInstrument);
    EXPECT_EQ (description->numInputChannels, 2);
    EXPECT_EQ (description->numOutputChannels, 2);

    if (GetParam().is ("VST"))
    {
        EXPECT_EQ (description->deprecatedUid, (int) juce::ByteOrder::bigEndianInt ("Srvn"));
    }
}

TEST_P (PluginHostTest, ExposesEveryParameterInCreationOrderAndProcessesAudio)
{
    auto instance = instantiate (44100.0, 256);
    ASSERT_NE (instance, nullptr);

    SarovinAudioProcessor reference;
    const auto& expected = reference.getParameters();
    const auto& seen = instance->getParameters();

    EXPECT_EQ (instance->getName(), "Sarovin");
    EXPECT_TRUE (instance->acceptsMidi());
    EXPECT_FALSE (instance->producesMidi());

    // VST3 adds a bypass parameter at the end, LV2 one of its own.
    ASSERT_GE (seen.size(), expected.size());

    if (GetParam().indexedParameters)
    {
        // A VST 2 host reads names of up to 32 characters, shortened so that they stay unique.
        for (int i = 0; i < expected.size(); ++i)
        {
            const auto full = expected[i]->getName (1024);
            EXPECT_EQ (seen[i]->getName (1024), GetParam().is ("VST") ? crv::shortParameterName (full, 32) : full)
                << "parameter " << i;
        }
    }
    else
    {
        juce::StringArray seenNames;
        for (auto* p : seen)
            seenNames.add (p->getName (1024));

        for (auto* p : expected)
            EXPECT_TRUE (seenNames.contains (p->getName (1024))) << p->getName (1024);
    }

    instance->setPlayConfigDetails (2, 2, 44100.0, 256);
    instance->prepareToPlay (44100.0, 256);

    juce::AudioBuffer<float> buffer (juce::jmax (2, instance->getTotalNumOutputChannels()), 256);
    juce::MidiBuffer midi;
    float inputEnergy = 0.0f;
    for (int block = 0; block < 8; ++block)
    {
        buffer.clear();
        for (int i = 0; i < 256; ++i)
        {
            const float x = 0.5f * std::sin (0.05f * (float) (block * 256 + i));
            buffer.setSample (0, i, x);
            buffer.setSample (1, i, x);
            inputEnergy += x * x;
        }

        instance->processBlock (buffer, midi);
    }

    const float rms = buffer.getRMSLevel (0, 0, 256);
    EXPECT_TRUE (std::isfinite (rms));
    EXPECT_GT (rms, 0.05f);
    EXPECT_GT (buffer.getRMSLevel (1, 0, 256), 0.05f);

    instance->releaseResources();
}

TEST_P (PluginHostTest, StateSurvivesTheHostRoundTrip)
{
    auto first = instantiate (48000.0, 128);
    auto second = instantiate (48000.0, 128);
    ASSERT_NE (first, nullptr);
    ASSERT_NE (second, nullptr);

    juce::AudioProcessorParameter* dryWet = nullptr;
    for (auto* p : first->getParameters())
        if (p->getName (100) == "Dry-Wet")
            dryWet = p;

    ASSERT_NE (dryWet, nullptr);

    // LV2 carries parameter changes in the audio callback's event ports, so each side runs a
    // block after a change, as in a host.
    juce::AudioBuffer<float> buffer (2, 128);
    juce::MidiBuffer midi;
    const auto runBlock = [&] (juce::AudioPluginInstance& instance) {
        buffer.clear();
        instance.processBlock (buffer, midi);
    };

    first->prepareToPlay (48000.0, 128);
    second->prepareToPlay (48000.0, 128);
    dryWet->setValueNotifyingHost (0.25f);
    runBlock (*first);

    juce::MemoryBlock state;
    first->getStateInformation (state);
    second->setStateInformation (state.getData(), (int) state.getSize());
    runBlock (*second);

    auto* restored = second->getParameters()[dryWet->getParameterIndex()];
    EXPECT_NEAR (restored->getValue(), 0.25f, 1.0e-4f);
}

TEST_P (PluginHostTest, EditorOpensAndClosesWhileAudioRuns)
{
    if (GetParam().is ("LV2"))
        GTEST_SKIP() << "JUCE's LV2 host shows no embedded editor";
    if (juce::SystemStats::getEnvironmentVariable ("DISPLAY", {}).isEmpty())
        GTEST_SKIP() << "needs a display (the test command runs under xvfb-run)";

    testing_helpers::installHostXErrorHandler();
    auto instance = instantiate (44100.0, 256);
    ASSERT_NE (instance, nullptr);
    instance->prepareToPlay (44100.0, 256);

    std::atomic<bool> running { true };
    std::atomic<int> blocks { 0 };
    std::thread audio ([&] {
        juce::AudioBuffer<float> buffer (2, 256);
        juce::MidiBuffer midi;
        while (running)
        {
            for (int ch = 0; ch < 2; ++ch)
                for (int i = 0; i < 256; ++i)
                    buffer.setSample (ch, i, 0.3f * std::sin (0.07f * (float) i));
            const juce::ScopedLock lock (instance->getCallbackLock());
            instance->processBlock (buffer, midi);
            ++blocks;
        }
    });

    for (int round = 0; round < 4; ++round)
    {
        std::unique_ptr<juce::AudioProcessorEditor> editor (instance->createEditorIfNeeded());
        ASSERT_NE (editor, nullptr) << "round " << round;
        EXPECT_GT (editor->getWidth(), 0);
        editor->addToDesktop (0);
        editor->setVisible (true);
        juce::Thread::sleep (50);
        editor->setVisible (false);
        editor->removeFromDesktop();
    }

    running = false;
    audio.join();
    EXPECT_GT (blocks.load(), 0);
    instance->releaseResources();
}

INSTANTIATE_TEST_SUITE_P (BuiltBinaries, PluginHostTest,
                          ::testing::Values (testing_helpers::vstBinary(), testing_helpers::vst3Binary(),
                                             testing_helpers::lv2Binary()),
                          [] (const auto& testInfo) { return std::string (testInfo.param.formatName); });

TEST_P (PluginHostTest, GivesTheHostItsCrashHandlersBack)
{
    // The plug-in logs crashes while an instance lives, then hands them on to the host's handlers,
    // which are back in place once the last instance has gone.
    constexpr int signals[] { SIGFPE, SIGILL, SIGSEGV, SIGBUS, SIGABRT, SIGSYS };
    const auto handlers = [&] {
        std::vector<void (*) (int)> result;
        for (int s : signals)
        {
            struct sigaction action
            {};
            sigaction (s, nullptr, &action);
            result.push_back (action.sa_handler);
        }
        return result;
    };

    const auto before = handlers();
    auto instance = instantiate (44100.0, 256);
    ASSERT_NE (instance, nullptr);
    EXPECT_NE (handlers(), before);

    instance.reset();
    EXPECT_EQ (handlers(), before);
}

TEST_P (PluginHostTest, EveryParameterNameIsDistinctAsTheHostReadsIt)
{
    auto instance = instantiate (44100.0, 256);
    ASSERT_NE (instance, nullptr);

    // The plug-in's own 330 come first; JUCE's VST3 hosting adds the MIDI controllers after them.
    std::set<juce::String> names;
    for (int i = 0; i < 330; ++i)
    {
        const auto name = instance->getParameters()[i]->getName (1024);
        if (GetParam().is ("VST"))
        {
            EXPECT_LE (name.length(), 32);
        }
        EXPECT_TRUE (names.insert (name).second) << "twice: " << name;
    }
    EXPECT_EQ (names.size(), 330u);
}

TEST_P (PluginHostTest, ReportsATailThatCoversTheEchoes)
{
    auto instance = instantiate (48000.0, 256);
    ASSERT_NE (instance, nullptr);

    if (! GetParam().is ("VST3"))
    {
        // VST 2 keeps 0 ("no tail information"); JUCE's LV2 hosting reads no tail.
        EXPECT_EQ (instance->getTailLengthSeconds(), 0.0);
        return;
    }

    const auto set = [&] (const juce::String& name, float value) {
        for (auto* parameter : instance->getParameters())
            if (parameter->getName (1024) == name)
                parameter->setValueNotifyingHost (parameter->getValueForText (juce::String (value)));

        juce::AudioBuffer<float> buffer (2, 256);
        buffer.clear();
        juce::MidiBuffer midi;
        instance->processBlock (buffer, midi);
    };

    const double startUp = instance->getTailLengthSeconds();
    EXPECT_GT (startUp, 0.0);

    set ("Delay_1 Time", 500.0f);
    set ("Delay_1 Sync", 0.0f);
    set ("Delay_1 Feed", 50.0f);
    // 0.48 feedback: 15 echoes until -90 dB, after the first at 0.5 s
    EXPECT_GE (instance->getTailLengthSeconds(), 0.5 * 16.0);
    EXPECT_LT (instance->getTailLengthSeconds(), 60.0);
}
