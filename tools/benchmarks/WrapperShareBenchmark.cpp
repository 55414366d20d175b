// How much of a block the plug-in formats' wrappers take: the built VST 2, VST3 and LV2 plug-ins,
// each loaded through JUCE's hosting of its format as a host loads it, run their default sound
// over 2 s of stereo noise at 48 kHz in blocks of 256 under callgrind. For each format it prints
// the instructions per stereo frame inside the plug-in's audio entry (the format's process call),
// inside the processor's processBlock, and the wrapper's share: what the entry takes outside
// processBlock. Needs valgrind.
//   sarovin-wrapper-benchmark [VST|VST3|LV2]...

#include "CallgrindCount.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>

namespace
{
constexpr double sampleRate = 48000.0;
constexpr int blockSize = 256;
constexpr int countedSeconds = 2;
constexpr int countedFrames = (int) sampleRate * countedSeconds;

/** One built binary and the wrapper's audio entry in it. */
struct Format
{
    const char* name;
    const char* builtFile;
    int foldersUp; // from the built file to where a host is pointed: the VST3 bundle, the LV2 bundles' folder
    const char* identifier; // what findAllTypesForFile takes; that place when null
    const char* entry; // the wrapper function that the host's process call lands in
};

const Format formats[] {
    { "VST", SAROVIN_VST_FILE, 0, nullptr, "JuceVSTWrapper::processReplacingCB(" },
    { "VST3", SAROVIN_VST3_FILE, 3, nullptr, "juce::JuceVST3Component::process(Steinberg::Vst::ProcessData&)" },
    { "LV2", SAROVIN_LV2_FILE, 2, SAROVIN_LV2_URI, "juce::lv2_client::LV2PluginInstance::run(unsigned int)" },
};

std::unique_ptr<juce::AudioPluginFormat> makeHost (const Format& format)
{
    const juce::String name (format.name);
    if (name == "VST")
        return std::make_unique<juce::VSTPluginFormat>();
    if (name == "VST3")
        return std::make_unique<juce::VST3PluginFormat>();
    return std::make_unique<juce::LV2PluginFormat>();
}

/** The block loop that callgrind counts (its name is given to --toggle-collect). */
[[gnu::noinline]] void countedRun (juce::AudioPluginInstance& plugin, const juce::AudioBuffer<float>& input)
{
    juce::AudioBuffer<float> block (2, blockSize);
    juce::MidiBuffer midi;
    for (int offset = 0; offset < countedFrames; offset += blockSize)
    {
        const int n = juce::jmin (blockSize, countedFrames - offset);
        block.setSize (2, n, false, false, true);
        for (int ch = 0; ch < 2; ++ch)
            block.copyFrom (ch, 0, input, ch, offset, n);
        plugin.processBlock (block, midi);
        midi.clear();
    }
}

/** Loads the format's binary through JUCE's host and runs the counted blocks; the process's exit
    code says whether it could. */
int runHosted (const Format& format)
{
    const juce::ScopedJuceInitialiser_GUI juce;
    auto host = makeHost (format);
    auto location = juce::File (format.builtFile);
    for (int i = 0; i < format.foldersUp; ++i)
        location = location.getParentDirectory();
    if (format.identifier != nullptr)
        host->searchPathsForPlugins (juce::FileSearchPath (location.getFullPathName()), false, false);

    juce::OwnedArray<juce::PluginDescription> found;
    host->findAllTypesForFile (found, format.identifier != nullptr ? format.identifier : location.getFullPathName());
    if (found.size() != 1)
    {
        std::fprintf (stderr, "%s: no plug-in found at %s\n", format.name, location.getFullPathName().toRawUTF8());
        return 1;
    }

    juce::String error;
    auto plugin = host->createInstanceFromDescription (*found[0], sampleRate, blockSize, error);
    if (plugin == nullptr)
    {
        std::fprintf (stderr, "%s: %s\n", format.name, error.toRawUTF8());
        return 1;
    }

    plugin->setPlayConfigDetails (2, 2, sampleRate, blockSize);
    plugin->prepareToPlay (sampleRate, blockSize);

    juce::AudioBuffer<float> input (2, countedFrames);
    juce::Random random (1);
    for (int ch = 0; ch < 2; ++ch)
        for (int i = 0; i < countedFrames; ++i)
            input.setSample (ch, i, random.nextFloat() * 0.5f - 0.25f);

    countedRun (*plugin, input);
    plugin->releaseResources();
    return 0;
}

/** Runs this program again under callgrind on one format and prints its counts. */
bool countFormat (const std::string& self, const Format& format)
{
    const CallgrindCount count ("'" + self + "' --count " + format.name);
    const double entry = count.inclusive (format.entry) / countedFrames;
    const double processBlock = count.inclusive ("SarovinAudioProcessor::processBlock(") / countedFrames;

    if (entry <= 0.0 || processBlock <= 0.0)
    {
        std::printf ("  %-5s could not be counted\n", format.name);
        return false;
    }

    const double wrapper = entry - processBlock;
    std::printf ("  %-5s %7.0f in the wrapper's process call, %7.0f in processBlock: the wrapper %4.0f (%.1f %%)\n",
                 format.name, entry, processBlock, wrapper, 100.0 * wrapper / entry);
    return true;
}
} // namespace

int main (int argc, char** argv)
{
    // Hosts ignore SIGPIPE: the class library's Linux message queue writes to its socket without
    // MSG_NOSIGNAL while a plug-in's own copy of it shuts down.
    std::signal (SIGPIPE, SIG_IGN);

    if (argc == 3 && std::string (argv[1]) == "--count")
    {
        for (const auto& format : formats)
            if (juce::String (format.name) == argv[2])
                return runHosted (format);
        return 1;
    }

    if (! CallgrindCount::isAvailable())
    {
        std::printf ("The wrappers' shares are counted under callgrind: valgrind is not installed.\n");
        return 1;
    }

    const auto self =
        juce::File::getSpecialLocation (juce::File::currentExecutableFile).getFullPathName().toStdString();
    std::printf ("Under callgrind, the default sound over %d s of stereo noise at %.0f Hz in blocks of %d, hosted by\n"
                 "JUCE; instructions per stereo frame (goal: the wrapper at most 10 %%):\n",
                 countedSeconds, sampleRate, blockSize);

    bool allCounted = true;
    for (const auto& format : formats)
    {
        bool chosen = argc == 1;
        for (int i = 1; i < argc; ++i)
            chosen = chosen || juce::String (format.name) == argv[i];
        if (chosen)
            allCounted = countFormat (self, format) && allCounted;
    }

    return allCounted ? 0 : 1;
}
