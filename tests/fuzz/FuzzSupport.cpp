#include "FuzzSupport.h"

#include "helpers/TestEnvironment.h"

#include <array>
#include <cmath>
#include <csignal>
#include <cstdio>
#include <cstdlib>

namespace fuzzing
{

void initialise()
{
    // The user folder is removed at exit; JUCE's message facilities stay up for the whole run.
    static const testing_helpers::ScopedUserFolders userFolders;
    static const auto* juceInitialiser = new juce::ScopedJuceInitialiser_GUI();
    juce::ignoreUnused (juceInitialiser);
}

void fail (const char* expectation)
{
    std::fprintf (stderr, "fuzz expectation broken: %s\n", expectation);
    std::abort();
}

std::unique_ptr<SarovinAudioProcessor> makeProcessor()
{
    // The processor installs the crash log's handler, which ends the process at once; the
    // fuzzer's own handlers stay, so that a crashing input is reported and saved.
    constexpr std::array<int, 6> crashSignals { SIGFPE, SIGILL, SIGSEGV, SIGBUS, SIGABRT, SIGSYS };
    std::array<struct sigaction, crashSignals.size()> previous {};
    for (size_t i = 0; i < crashSignals.size(); ++i)
        sigaction (crashSignals[i], nullptr, &previous[i]);

    auto processor = std::make_unique<SarovinAudioProcessor>();

    for (size_t i = 0; i < crashSignals.size(); ++i)
        sigaction (crashSignals[i], &previous[i], nullptr);
    processor->setPlayConfigDetails (2, 2, 44100.0, 256);
    processor->prepareToPlay (44100.0, 256);

    for (auto* p : processor->getParameters())
        if (p->getName (100).contains ("Bypass"))
            p->setValueNotifyingHost (0.0f);

    return processor;
}

void processAndCheck (SarovinAudioProcessor& processor, int blocks, const juce::MidiBuffer& midi, int blockSize)
{
    juce::AudioBuffer<float> buffer (2, blockSize);
    juce::MidiBuffer blockMidi (midi);

    for (int block = 0; block < blocks; ++block)
    {
        for (int i = 0; i < blockSize; ++i)
        {
            const float x = std::sin (0.05f * (float) (block * blockSize + i));
            buffer.setSample (0, i, x);
            buffer.setSample (1, i, i % 64 < 32 ? 1.0f : -1.0f);
        }

        processor.processBlock (buffer, blockMidi);
        blockMidi.clear();

        for (int ch = 0; ch < 2; ++ch)
            for (int i = 0; i < blockSize; ++i)
            {
                const float y = buffer.getSample (ch, i);
                expect (std::isfinite (y), "every output sample is finite");
                expect (std::abs (y) <= outputBound, "every output sample is within the bound");
            }
    }
}

StateFingerprint stateOf (SarovinAudioProcessor& processor)
{
    StateFingerprint state;
    for (auto* p : processor.getParameters())
        state.values.push_back (p->getValue());

    state.map = processor.getMidiMap().getMap().toXmlString();
    state.name = processor.getPresets().getInfo().getName();
    return state;
}

juce::File writeInput (const std::uint8_t* data, std::size_t size, const juce::String& extension)
{
    // Inside the temporary user folder, which goes at exit.
    static const auto folder = testing_helpers::ScopedUserFolders::applicationData().getChildFile ("fuzz-input");
    static const bool created = folder.createDirectory().wasOk();
    expect (created, "the temporary folder can be created");

    const auto file = folder.getChildFile ("input").withFileExtension (extension);
    expect (file.replaceWithData (data, size), "the input file can be written");
    return file;
}

void expectOneLineMessage (const juce::Result& result)
{
    if (result.wasOk())
        return;

    const auto message = result.getErrorMessage();
    expect (message.isNotEmpty(), "a failure comes with a message");
    expect (! message.containsAnyOf ("\r\n"), "a failure message is one line");
}

} // namespace fuzzing
