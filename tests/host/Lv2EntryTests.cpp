// Opens the LV2 binary the way a bare host does (dlopen, lv2_descriptor, instantiate,
// connect_port, run) and checks that the event ports and the host features the wrapper asks for
// are optional: one instance whose host gives nothing runs beside one whose host gives everything.

#include <lv2/atom/atom.h>
#include <lv2/buf-size/buf-size.h>
#include <lv2/core/lv2.h>
#include <lv2/options/options.h>
#include <lv2/urid/urid.h>

#include <gtest/gtest.h>

#include <dlfcn.h>

#include <cmath>
#include <cstring>
#include <string>
#include <vector>

namespace
{
constexpr uint32_t eventInputPort = 4, eventOutputPort = 5;   // as dsp.ttl numbers them
constexpr int32_t blockLength = 99;                             // frames per run, not a power of two
constexpr uint32_t eventOutputBytes = 32768;

LV2_URID mapUri (LV2_URID_Map_Handle handle, const char* uri)
{
    auto& uris = *static_cast<std::vector<std::string>*> (handle);

    for (size_t i = 0; i < uris.size(); ++i)
        if (uris[i] == uri)
            return (LV2_URID) (i + 1);

    uris.emplace_back (uri);
    return (LV2_URID) uris.size();
}

std::string bundlePath()
{
    const std::string binary (SAROVIN_LV2_FILE);
    return binary.substr (0, binary.rfind ('/') + 1);
}

/** An instance with its own stereo audio buffers; event ports stay unconnected unless a test connects them. */
struct Instance
{
    const LV2_Descriptor& descriptor;
    LV2_Handle handle;
    std::vector<float> audio[4];   // in left, in right, out left, out right

    Instance (const LV2_Descriptor& d, const LV2_Feature* const* features)
        : descriptor (d), handle (d.instantiate (&d, 44100.0, bundlePath().c_str(), features))
    {
        if (handle == nullptr)
            return;

        for (uint32_t port = 0; port < 4; ++port)
        {
            audio[port].assign ((size_t) blockLength, 0.0f);
            descriptor.connect_port (handle, port, audio[port].data());
        }

        descriptor.activate (handle);
    }

    ~Instance()
    {
        if (handle != nullptr)
        {
            descriptor.deactivate (handle);
            descriptor.cleanup (handle);
        }
    }

    void run (int block)
    {
        for (int i = 0; i < blockLength; ++i)
        {
            const auto x = 0.5f * std::sin (0.05f * (float) (block * blockLength + i));
            audio[0][(size_t) i] = x;
            audio[1][(size_t) i] = -x;
        }

        descriptor.run (handle, (uint32_t) blockLength);
    }

    float outputRms (int channel) const
    {
        double sum = 0.0;
        for (auto x : audio[2 + channel])
            sum += (double) x * x;
        return (float) std::sqrt (sum / blockLength);
    }
};
} // namespace

TEST (Lv2Entry, RunsWithOrWithoutEventPortsAndHostFeatures)
{
    void* library = dlopen (SAROVIN_LV2_FILE, RTLD_NOW | RTLD_LOCAL);
    ASSERT_NE (library, nullptr) << dlerror();
    // The library stays loaded: JUCE keeps threads of its own alive until process exit.

    using Entry = const LV2_Descriptor* (*) (uint32_t);
    auto entry = reinterpret_cast<Entry> (dlsym (library, "lv2_descriptor"));
    ASSERT_NE (entry, nullptr);
    EXPECT_EQ (dlsym (library, "juceLv2Descriptor"), nullptr) << "the wrapped entry is not exported";
    const auto* descriptor = entry (0);
    ASSERT_NE (descriptor, nullptr);
    EXPECT_STREQ (descriptor->URI, SAROVIN_LV2_URI);
    EXPECT_EQ (entry (1), nullptr);

    std::vector<std::string> uris;
    LV2_URID_Map map { &uris, mapUri };
    const auto urid = [&] (const char* uri) { return mapUri (&uris, uri); };

    LV2_Options_Option options[] { { LV2_OPTIONS_INSTANCE, 0, urid (LV2_BUF_SIZE__maxBlockLength),
                                           sizeof (int32_t), urid (LV2_ATOM__Int), &blockLength },
                                         { LV2_OPTIONS_INSTANCE, 0, 0, 0, 0, nullptr } };
    const LV2_Feature mapFeature { LV2_URID__map, &map };
    const LV2_Feature optionsFeature { LV2_OPTIONS__options, options };
    const LV2_Feature boundedFeature { LV2_BUF_SIZE__boundedBlockLength, nullptr };
    const LV2_Feature* const fullFeatures[] { &mapFeature, &optionsFeature, &boundedFeature, nullptr };
    const LV2_Feature* const noFeatures[] { nullptr };

    Instance full (*descriptor, fullFeatures), bare (*descriptor, noFeatures);
    ASSERT_NE (full.handle, nullptr);
    ASSERT_NE (bare.handle, nullptr);

    LV2_Atom_Sequence eventInput { { sizeof (LV2_Atom_Sequence_Body), urid (LV2_ATOM__Sequence) }, { 0, 0 } };
    std::vector<uint64_t> eventOutput (eventOutputBytes / sizeof (uint64_t));
    auto* eventOutputHeader = reinterpret_cast<LV2_Atom*> (eventOutput.data());
    descriptor->connect_port (full.handle, eventInputPort, &eventInput);
    descriptor->connect_port (full.handle, eventOutputPort, eventOutputHeader);
    descriptor->connect_port (bare.handle, eventOutputPort, nullptr);

    for (int block = 0; block < 20; ++block)
    {
        *eventOutputHeader = { eventOutputBytes - (uint32_t) sizeof (LV2_Atom), urid (LV2_ATOM__Chunk) };
        full.run (block);
        bare.run (block);
        ASSERT_EQ (eventOutputHeader->type, urid (LV2_ATOM__Sequence)) << "block " << block;
    }

    // A host may take a port away again; the wrapper must then stop writing there.
    descriptor->connect_port (full.handle, eventInputPort, nullptr);
    descriptor->connect_port (full.handle, eventOutputPort, nullptr);
    *eventOutputHeader = { 0, 0 };

    for (int block = 20; block < 30; ++block)
    {
        full.run (block);
        bare.run (block);
    }

    EXPECT_EQ (eventOutputHeader->type, 0u);

    for (int channel = 0; channel < 2; ++channel)
    {
        EXPECT_GT (full.outputRms (channel), 0.02f) << "channel " << channel;
        EXPECT_NEAR (bare.outputRms (channel), full.outputRms (channel), 1.0e-4f) << "channel " << channel;
    }
}
