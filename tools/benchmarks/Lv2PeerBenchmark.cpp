// Sarovin's LV2 plug-in against a chain of Debian's own LV2 plug-ins doing the same kind of work
// (swh-lv2: amPitchshift, comb_l and svf, one of each per channel), both through the same
// in-memory lilv host in one run: 20 s of stereo noise at 48 kHz in blocks of 256 samples, the
// median of several runs, printed in nanoseconds per stereo frame. A second Sarovin instance runs
// the worst case (three chains in series, each with pitch and echoes, and every modulation target
// driven by an LFO at an audio rate, set through patch:Set messages), against the default sound.
// When valgrind is installed, it runs itself again under callgrind over 2 s of the same input for
// each side and prints the instructions per frame, which do not vary with the machine's load, and
// how many of Sarovin's go to the LV2 wrapper rather than to the processor's processBlock.
// With --evict, it also times the first 2 s with MEGABYTES of other memory written before each
// block, as the rest of a busy session would between two runs of a plug-in: with more than a
// core's own caches hold (an L2 of 1 MB, say), each block finds the plug-in's state in the shared
// cache, and with more than that holds, in memory.
//   sarovin-lv2-benchmark [SAROVIN_BUNDLE_FOLDER] [RUNS] [--evict MEGABYTES]

#include "CallgrindCount.h"
#include "WorstCase.h"

#include <lilv/lilv.h>
#include <lv2/atom/atom.h>
#include <lv2/atom/forge.h>
#include <lv2/buf-size/buf-size.h>
#include <lv2/options/options.h>
#include <lv2/patch/patch.h>
#include <lv2/urid/urid.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <memory>
#include <random>
#include <string>
#include <vector>

namespace
{
constexpr double sampleRate = 48000.0;
constexpr int blockSize = 256;
constexpr int seconds = 20;
constexpr int frames = (int) sampleRate * seconds;
constexpr int countedSeconds = 2; // under callgrind
constexpr int countedFrames = (int) sampleRate * countedSeconds;
constexpr int evictedFrames = (int) sampleRate * 2; // timed with memory written between blocks

const char* const sarovinUri = "http://corvalis-omber.com/plugins/sarovin";
const char* const peerUris[] = { "http://plugin.org.uk/swh-plugins/amPitchshift",
                                 "http://plugin.org.uk/swh-plugins/comb_l", "http://plugin.org.uk/swh-plugins/svf" };

// Gives each distinct URI a number, its position in the list plus one, since LV2 keeps 0 for no
// URID. The first URI asked for gets 1, the next new one 2, and asking again for the first finds
// 1. The map structure points back at this object, which must therefore stay in place while
// plug-ins use it.
struct UriMap
{
    std::vector<std::string> uris;
    LV2_URID_Map map { this, [] (LV2_URID_Map_Handle h, const char* uri) -> LV2_URID {
                          auto& all = static_cast<UriMap*> (h)->uris;
                          const auto found = std::find (all.begin(), all.end(), uri);
                          if (found != all.end())
                              return (LV2_URID) (found - all.begin() + 1);
                          all.emplace_back (uri);
                          return (LV2_URID) all.size();
                      } };

    LV2_URID operator() (const char* uri) { return map.map (map.handle, uri); }
};

/** One plug-in instance with every port connected: audio to the caller's buffers (inputs and
    outputs in port order), controls at their defaults (or the values given by symbol), event
    ports to an empty input sequence and an output buffer. */
class Plugin
{
public:
    Plugin (LilvWorld* world, const char* uri, UriMap& urid, const LV2_Feature* const* features,
            const std::map<std::string, float>& settings)
        : urids (urid)
    {
        auto* uriNode = lilv_new_uri (world, uri);
        const auto* plugin = lilv_plugins_get_by_uri (lilv_world_get_all_plugins (world), uriNode);
        lilv_node_free (uriNode);
        if (plugin == nullptr)
        {
            std::fprintf (stderr, "LV2 plug-in not found: %s (is its bundle on LV2_PATH?)\n", uri);
            std::exit (1);
        }

        instance = lilv_plugin_instantiate (plugin, sampleRate, features);
        if (instance == nullptr)
        {
            std::fprintf (stderr, "LV2 plug-in could not be instantiated: %s\n", uri);
            std::exit (1);
        }

        auto* audioClass = lilv_new_uri (world, LV2_CORE__AudioPort);
        auto* controlClass = lilv_new_uri (world, LV2_CORE__ControlPort);
        auto* inputClass = lilv_new_uri (world, LV2_CORE__InputPort);
        auto* atomClass = lilv_new_uri (world, LV2_ATOM__AtomPort);

        const auto ports = lilv_plugin_get_num_ports (plugin);
        controls.resize (ports, 0.0f);
        for (uint32_t p = 0; p < ports; ++p)
        {
            const auto* port = lilv_plugin_get_port_by_index (plugin, p);
            const bool input = lilv_port_is_a (plugin, port, inputClass);

            if (lilv_port_is_a (plugin, port, audioClass))
            {
                (input ? audioInputs : audioOutputs).push_back (p);
            }
            else if (lilv_port_is_a (plugin, port, controlClass))
            {
                LilvNode* defaultValue = nullptr;
                lilv_port_get_range (plugin, port, &defaultValue, nullptr, nullptr);
                if (defaultValue != nullptr)
                    controls[p] = lilv_node_as_float (defaultValue);
                lilv_node_free (defaultValue);

                const auto symbol = lilv_node_as_string (lilv_port_get_symbol (plugin, port));
                if (const auto setting = settings.find (symbol); setting != settings.end())
                    controls[p] = setting->second;
                lilv_instance_connect_port (instance, p, &controls[p]);
            }
            else if (lilv_port_is_a (plugin, port, atomClass))
            {
                if (input)
                {
                    eventInputPort = p;
                    lilv_instance_connect_port (instance, p, &eventInput);
                }
                else
                {
                    eventOutputs.push_back (std::make_unique<EventBuffer>());
                    lilv_instance_connect_port (instance, p, eventOutputs.back()->bytes);
                }
            }
            else
            {
                lilv_instance_connect_port (instance, p, nullptr);
            }
        }

        for (auto* node : { audioClass, controlClass, inputClass, atomClass })
            lilv_node_free (node);

        eventInput = { { sizeof (LV2_Atom_Sequence_Body), urids (LV2_ATOM__Sequence) }, { 0, 0 } };
        chunkType = urids (LV2_ATOM__Chunk);
        lilv_instance_activate (instance);
    }

    ~Plugin()
    {
        lilv_instance_deactivate (instance);
        lilv_instance_free (instance);
    }

    Plugin (const Plugin&) = delete;
    Plugin& operator= (const Plugin&) = delete;

    // Points the audio ports at this block's buffers. With fewer buffers than ports, the remaining
    // ports share the last one: for one buffer and two ports, the second port takes index min (1,
    // 0) = 0. A list must not be empty if the plug-in has ports of that direction, as size() - 1
    // would wrap round.
    void connect (const std::vector<float*>& inputs, const std::vector<float*>& outputs)
    {
        for (size_t i = 0; i < audioInputs.size(); ++i)
            lilv_instance_connect_port (instance, audioInputs[i], inputs[std::min (i, inputs.size() - 1)]);
        for (size_t i = 0; i < audioOutputs.size(); ++i)
            lilv_instance_connect_port (instance, audioOutputs[i], outputs[std::min (i, outputs.size() - 1)]);
    }

    void run (int samples)
    {
        // The header tells the plug-in how much room the port has, and the plug-in overwrites it
        // with what it wrote, so it is set anew before each run. The room is 8192 - 8 = 8184
        // bytes, without the header.
        for (auto& output : eventOutputs)
            output->header = { sizeof (EventBuffer) - sizeof (LV2_Atom), chunkType };
        lilv_instance_run (instance, (uint32_t) samples);
    }

    /** Runs one block that sets the given parameters (by ID, in their own units) through patch:Set
        messages, as a host sends them, on the audio connected. */
    void runSetting (const std::map<std::string, float>& values, const std::string& propertyPrefix, int samples)
    {
        std::vector<uint64_t> messages (values.size() * 16 + 8);
        LV2_Atom_Forge forge;
        lv2_atom_forge_init (&forge, &urids.map);
        lv2_atom_forge_set_buffer (&forge, reinterpret_cast<uint8_t*> (messages.data()),
                                   messages.size() * sizeof (uint64_t));
        LV2_Atom_Forge_Frame sequence;
        lv2_atom_forge_sequence_head (&forge, &sequence, 0);
        for (const auto& [id, value] : values)
        {
            LV2_Atom_Forge_Frame object;
            lv2_atom_forge_frame_time (&forge, 0);
            lv2_atom_forge_object (&forge, &object, 0, urids (LV2_PATCH__Set));
            lv2_atom_forge_key (&forge, urids (LV2_PATCH__property));
            lv2_atom_forge_urid (&forge, urids ((propertyPrefix + id).c_str()));
            lv2_atom_forge_key (&forge, urids (LV2_PATCH__value));
            lv2_atom_forge_float (&forge, value);
            lv2_atom_forge_pop (&forge, &object);
        }
        lv2_atom_forge_pop (&forge, &sequence);

        lilv_instance_connect_port (instance, eventInputPort, messages.data());
        run (samples);
        lilv_instance_connect_port (instance, eventInputPort, &eventInput);
    }

private:
    union EventBuffer
    {
        LV2_Atom header;
        char bytes[8192];
    };

    UriMap& urids;
    LV2_URID chunkType = 0; // looked up once: the host's own map is not what is measured
    LilvInstance* instance = nullptr;
    uint32_t eventInputPort = 0;
    std::vector<uint32_t> audioInputs, audioOutputs;
    std::vector<float> controls;
    LV2_Atom_Sequence eventInput {};
    std::vector<std::unique_ptr<EventBuffer>> eventOutputs;
};

/** worstCase's settings, with the depths by ID: the matrix's targets are listed here in its order,
    as the plug-in's parameters do not tell a host which ones are targets. */
std::map<std::string, float> worstCaseSettings()
{
    // The sources' own parameters, then the stages'.
    std::vector<std::string> targets;
    for (int lfo = 1; lfo <= 4; ++lfo)
        for (const char* parameter : { "_Rate", "_Wave" })
            targets.push_back ("LFO_" + std::to_string (lfo) + parameter);
    for (int macro = 1; macro <= 3; ++macro)
        targets.push_back ("Macro_" + std::to_string (macro) + "_Offset");
    for (int c = 1; c <= 3; ++c)
        for (const char* stage : { "Pitch_Shifter_#_Pitch", "Pitch_Shifter_#_Mix", "Delay_#_Time", "Delay_#_Mix",
                                   "Gainer_#_Gain", "Panner_#_Pan" })
        {
            std::string id = stage;
            id.replace (id.find ('#'), 1, std::to_string (c));
            targets.push_back (id);
        }
    for (const char* id : { "Filter_Cut", "Filter_Res", "Dry_Wet" })
        targets.emplace_back (id);

    const auto stages = worstCase::stageSettings();
    std::map<std::string, float> settings (stages.begin(), stages.end());
    for (size_t t = 0; t < targets.size(); ++t)
        settings["Matrix_LFO_" + std::to_string (worstCase::lfoFor ((int) t) + 1) + "_to_" + targets[t]] =
            worstCase::depth;

    return settings;
}

using Clock = std::chrono::steady_clock;

/** The block loop that callgrind counts (its name is given to --toggle-collect). */
template <typename Process>
[[gnu::noinline]] void countedRun (Process&& process)
{
    // The function is kept out of line so that its name is there for callgrind to match. 96000
    // frames make exactly 375 blocks; min would shorten the last one if the length were no
    // multiple of the block size.
    for (int offset = 0; offset < countedFrames; offset += blockSize)
        process (offset, std::min (blockSize, countedFrames - offset));
}

struct InstructionCounts
{
    double total = -1.0; // per frame
    double processBlock = -1.0; // per frame, inside SarovinAudioProcessor::processBlock
};

/** Runs this program again under callgrind on one side and reads its counts. */
InstructionCounts countInstructions (const std::string& self, const std::string& bundles, const char* side)
{
    // The child sees these as argv[1] to argv[3], which puts its main into counting mode. The
    // quotes keep paths with spaces whole in the shell.
    const CallgrindCount count ("'" + self + "' '" + bundles + "' --count " + side);
    if (! count.succeeded())
        return {};
    return { count.total() / countedFrames, count.inclusive ("SarovinAudioProcessor::processBlock") / countedFrames };
}

/** Runs the input through the blocks of process and returns nanoseconds per stereo frame. */
template <typename Process>
double timePerFrame (Process&& process)
{
    const auto start = Clock::now();
    for (int offset = 0; offset < frames; offset += blockSize)
        process (offset, std::min (blockSize, frames - offset));
    // 960000 frames done in 96 ms come to 96,000,000 / 960000 = 100 ns per frame.
    return (double) std::chrono::duration_cast<std::chrono::nanoseconds> (Clock::now() - start).count() / frames;
}

/** timePerFrame over the first evictedFrames, with each cache line of other written before each
    block, outside the timing. */
template <typename Process>
double evictedTimePerFrame (Process&& process, std::vector<char>& other)
{
    std::chrono::nanoseconds total {};
    for (int offset = 0; offset < evictedFrames; offset += blockSize)
    {
        for (std::size_t i = 0; i < other.size(); i += 64)
            ++other[i];
        const auto start = Clock::now();
        process (offset, std::min (blockSize, evictedFrames - offset));
        total += Clock::now() - start;
    }
    return (double) std::chrono::duration_cast<std::chrono::nanoseconds> (total).count() / evictedFrames;
}

// Takes a copy because sorting reorders it. An even count yields the upper of the two middle
// values, values[2] of 4. The list must not be empty.
double median (std::vector<double> values)
{
    std::sort (values.begin(), values.end());
    return values[values.size() / 2];
}
} // namespace

int main (int argc, char** argv)
{
    // lilv takes absolute folders only.
    const auto bundles =
        std::filesystem::absolute (argc > 1 ? argv[1] : "build/Sarovin_artefacts/Release/LV2").string();
    const bool counting = argc > 3 && std::string (argv[2]) == "--count";
    const std::string countedSide = counting ? argv[3] : "";
    const int runs = argc > 2 && ! counting ? std::max (1, std::atoi (argv[2])) : 5;
    const int evictedMegabytes = argc > 4 && std::string (argv[3]) == "--evict" ? std::max (1, std::atoi (argv[4])) : 0;
    setenv ("LV2_PATH", (bundles + ":/usr/lib/lv2").c_str(), 1);

    // The world goes after the plug-ins, which unload their libraries through it.
    const std::unique_ptr<LilvWorld, decltype (&lilv_world_free)> worldOwner (lilv_world_new(), lilv_world_free);
    auto* world = worldOwner.get();
    lilv_world_load_all (world);

    UriMap urid;
    int32_t maxBlock = blockSize, minBlock = 1;
    const LV2_Options_Option options[] {
        { LV2_OPTIONS_INSTANCE, 0, urid (LV2_BUF_SIZE__maxBlockLength), sizeof (int32_t), urid (LV2_ATOM__Int),
          &maxBlock },
        { LV2_OPTIONS_INSTANCE, 0, urid (LV2_BUF_SIZE__minBlockLength), sizeof (int32_t), urid (LV2_ATOM__Int),
          &minBlock },
        { LV2_OPTIONS_INSTANCE, 0, 0, 0, 0, nullptr },
    };
    const LV2_Feature mapFeature { LV2_URID__map, &urid.map };
    const LV2_Feature optionsFeature { LV2_OPTIONS__options, const_cast<LV2_Options_Option*> (options) };
    const LV2_Feature boundedFeature { LV2_BUF_SIZE__boundedBlockLength, nullptr };
    const LV2_Feature* const features[] { &mapFeature, &optionsFeature, &boundedFeature, nullptr };

    std::vector<float> left (frames), right (frames);
    std::mt19937 random (1);
    std::uniform_real_distribution<float> noise (-0.25f, 0.25f);
    for (int i = 0; i < frames; ++i)
    {
        left[(size_t) i] = noise (random);
        right[(size_t) i] = noise (random);
    }

    std::vector<float> outLeft (blockSize), outRight (blockSize), between[2][2];
    for (auto& channel : between)
        for (auto& buffer : channel)
            buffer.resize (blockSize);

    Plugin sarovin (world, sarovinUri, urid, features, {});
    // Set in a block of its own before anything is measured.
    Plugin worst (world, sarovinUri, urid, features, {});
    worst.connect ({ left.data(), right.data() }, { outLeft.data(), outRight.data() });
    worst.runSetting (worstCaseSettings(), std::string (sarovinUri) + ":", blockSize);

    // Per channel: pitch shifter, comb delay, then the filter as a low-pass (its default is off).
    std::vector<std::unique_ptr<Plugin>> peers[2];
    for (auto& channel : peers)
        for (auto* uri : peerUris)
            channel.push_back (std::make_unique<Plugin> (world, uri, urid, features,
                                                         std::map<std::string, float> { { "filt_type", 1.0f } }));

    const auto runSarovin = [&] (int offset, int samples) {
        sarovin.connect ({ &left[(size_t) offset], &right[(size_t) offset] }, { outLeft.data(), outRight.data() });
        sarovin.run (samples);
    };
    const auto runWorst = [&] (int offset, int samples) {
        worst.connect ({ &left[(size_t) offset], &right[(size_t) offset] }, { outLeft.data(), outRight.data() });
        worst.run (samples);
    };
    const auto runPeers = [&] (int offset, int samples) {
        const float* inputs[2] = { &left[(size_t) offset], &right[(size_t) offset] };
        for (int c = 0; c < 2; ++c)
        {
            auto& chain = peers[c];
            chain[0]->connect ({ const_cast<float*> (inputs[c]) }, { between[c][0].data() });
            chain[1]->connect ({ between[c][0].data() }, { between[c][1].data() });
            chain[2]->connect ({ between[c][1].data() }, { c == 0 ? outLeft.data() : outRight.data() });
            for (auto& plugin : chain)
                plugin->run (samples);
        }
    };

    if (counting)
    {
        if (countedSide == "sarovin")
            countedRun (runSarovin);
        else if (countedSide == "worst")
            countedRun (runWorst);
        else
            countedRun (runPeers);
        return 0;
    }

    std::vector<double> sarovinTimes, peerTimes, worstTimes;
    for (int run = 0; run < runs; ++run)
    {
        sarovinTimes.push_back (timePerFrame (runSarovin));
        peerTimes.push_back (timePerFrame (runPeers));
        worstTimes.push_back (timePerFrame (runWorst));
    }

    const double ours = median (sarovinTimes), theirs = median (peerTimes), worstTime = median (worstTimes);
    std::printf ("LV2 in lilv, %d s of stereo noise at %.0f Hz in blocks of %d, median of %d runs:\n", seconds,
                 sampleRate, blockSize, runs);
    const auto realTime = [] (double nsPerFrame) { return 1.0e9 / (nsPerFrame * sampleRate); };
    std::printf ("  Sarovin, default settings                 %7.1f ns per stereo frame, %6.0fx real time\n", ours,
                 realTime (ours));
    std::printf ("  swh-lv2 amPitchshift + comb_l + svf (x2)  %7.1f ns per stereo frame, %6.0fx real time\n", theirs,
                 realTime (theirs));
    std::printf ("  Sarovin / peer chain                      %7.2f (goal: at most 0.5)\n", ours / theirs);
    std::printf ("  Sarovin, worst case                       %7.1f ns per stereo frame, %6.0fx real time (goal: at "
                 "least 300x)\n",
                 worstTime, realTime (worstTime));
    std::printf ("  worst case / default settings             %7.2f (goal: at most 4)\n", worstTime / ours);

    if (evictedMegabytes > 0)
    {
        std::vector<char> other ((std::size_t) evictedMegabytes << 20);
        std::vector<double> evictedSarovin, evictedPeers, evictedWorst;
        for (int run = 0; run < runs; ++run)
        {
            evictedSarovin.push_back (evictedTimePerFrame (runSarovin, other));
            evictedPeers.push_back (evictedTimePerFrame (runPeers, other));
            evictedWorst.push_back (evictedTimePerFrame (runWorst, other));
        }

        const double a = median (evictedSarovin), b = median (evictedPeers);
        std::printf ("With %d MB of other memory written before each block, the first %d s, median of %d runs:\n",
                     evictedMegabytes, evictedFrames / (int) sampleRate, runs);
        std::printf ("  Sarovin, default settings                 %7.1f ns per stereo frame\n", a);
        std::printf ("  swh-lv2 peer chain                        %7.1f ns per stereo frame\n", b);
        std::printf ("  Sarovin / peer chain                      %7.2f\n", a / b);
        std::printf ("  Sarovin, worst case                       %7.1f ns per stereo frame\n", median (evictedWorst));
    }

    if (! CallgrindCount::isAvailable())
    {
        std::printf ("Instructions per frame: valgrind is not installed.\n");
        return 0;
    }

    const auto self = std::filesystem::canonical ("/proc/self/exe").string();
    const auto sarovinCounts = countInstructions (self, bundles, "sarovin");
    const auto peerCounts = countInstructions (self, bundles, "peers");
    const auto worstCounts = countInstructions (self, bundles, "worst");
    std::printf ("Under callgrind, %d s of the same input, instructions per stereo frame:\n", countedSeconds);
    std::printf ("  Sarovin                                   %7.0f, of which the LV2 wrapper %.0f (%.1f %%)\n",
                 sarovinCounts.total, sarovinCounts.total - sarovinCounts.processBlock,
                 100.0 * (sarovinCounts.total - sarovinCounts.processBlock) / sarovinCounts.total);
    std::printf ("  swh-lv2 peer chain                        %7.0f\n", peerCounts.total);
    std::printf ("  Sarovin / peer chain                      %7.2f\n", sarovinCounts.total / peerCounts.total);
    std::printf ("  Sarovin, worst case                       %7.0f, of which the LV2 wrapper %.0f\n",
                 worstCounts.total, worstCounts.total - worstCounts.processBlock);
    std::printf ("  worst case / default settings             %7.2f (processBlock alone: %.2f)\n",
                 worstCounts.total / sarovinCounts.total, worstCounts.processBlock / sarovinCounts.processBlock);

    return 0;
}
