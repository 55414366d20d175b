// Opens the LV2 binary the way a bare host does (dlopen, lv2_descriptor, instantiate,
// connect_port, run) and checks that the event ports and the host features the wrapper asks for
// are optional: one instance whose host gives nothing runs beside one whose host gives everything.
// Then, as a host with generic controls for the plug-in's properties: the values it is told over
// the event output after instantiation, when it asks with patch:Get, and after a state restore.

#include <lilv/lilv.h>
#include <lv2/atom/atom.h>
#include <lv2/atom/forge.h>
#include <lv2/atom/util.h>
#include <lv2/buf-size/buf-size.h>
#include <lv2/core/lv2.h>
#include <lv2/options/options.h>
#include <lv2/patch/patch.h>
#include <lv2/state/state.h>
#include <lv2/urid/urid.h>

#include <gtest/gtest.h>

#include <dlfcn.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <map>
#include <string>
#include <utility>
#include <vector>

namespace
{
constexpr uint32_t eventInputPort = 4, eventOutputPort = 5; // as dsp.ttl numbers them
constexpr int32_t blockLength = 99; // frames per run, not a power of two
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
    std::vector<float> audio[4]; // in left, in right, out left, out right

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

    LV2_Options_Option options[] { { LV2_OPTIONS_INSTANCE, 0, urid (LV2_BUF_SIZE__maxBlockLength), sizeof (int32_t),
                                     urid (LV2_ATOM__Int), &blockLength },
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

//==============================================================================
namespace
{
using Entry = const LV2_Descriptor* (*) (uint32_t);

const LV2_Descriptor* sarovinDescriptor()
{
    void* library = dlopen (SAROVIN_LV2_FILE, RTLD_NOW | RTLD_LOCAL);
    auto entry = library != nullptr ? reinterpret_cast<Entry> (dlsym (library, "lv2_descriptor")) : nullptr;
    return entry != nullptr ? entry (0) : nullptr;
}

/** The part of a property URI after the plug-in's URI, e.g. "Delay_1_Time"; other URIs whole. */
std::string propertyName (const std::string& uri)
{
    const std::string prefix = SAROVIN_LV2_URI ":";
    return uri.compare (0, prefix.size(), prefix) == 0 ? uri.substr (prefix.size()) : uri;
}

/** The writable properties the bundle declares, with their lv2:default, read with lilv as hosts
    read them. */
std::map<std::string, float> declaredDefaults()
{
    auto* world = lilv_world_new();
    auto* bundle = lilv_new_file_uri (world, nullptr, bundlePath().c_str());
    auto* plugin = lilv_new_uri (world, SAROVIN_LV2_URI);
    auto* writable = lilv_new_uri (world, LV2_PATCH__writable);
    auto* defaultValue = lilv_new_uri (world, LV2_CORE__default);
    lilv_world_load_bundle (world, bundle);
    lilv_world_load_resource (world, plugin);

    std::map<std::string, float> defaults;
    auto* properties = lilv_world_find_nodes (world, plugin, writable, nullptr);

    LILV_FOREACH (nodes, i, properties)
    {
        const auto* property = lilv_nodes_get (properties, i);
        auto* value = lilv_world_get (world, property, defaultValue, nullptr);
        defaults[propertyName (lilv_node_as_uri (property))] = value != nullptr ? lilv_node_as_float (value) : NAN;
        lilv_node_free (value);
    }

    lilv_nodes_free (properties);
    for (auto* node : { bundle, plugin, writable, defaultValue })
        lilv_node_free (node);
    lilv_world_free (world);
    return defaults;
}

/** The values a new instance starts with: the declared defaults, but for chains 2 and 3, which
    start bypassed, and chain 1's gain, which starts at 0 dB. A host that shows the declared
    defaults shows these three wrong until it is told the values. */
std::map<std::string, float> startUpValues()
{
    auto values = declaredDefaults();
    values["Chain_Bypass_1"] = 1.0f;
    values["Chain_Bypass_2"] = 1.0f;
    values["Gainer_1_Gain"] = 0.0f;
    return values;
}

/** One URI map for all instances of a host, as state carries URIDs from one to another. */
struct UriMap
{
    std::vector<std::string> uris;
    LV2_URID_Map feature { &uris, mapUri };

    LV2_URID operator() (const char* uri) { return mapUri (&uris, uri); }
    LV2_URID operator() (const std::string& uri) { return mapUri (&uris, uri.c_str()); }
    std::string unmap (LV2_URID urid) const
    {
        return urid >= 1 && urid <= uris.size() ? uris[urid - 1] : std::string();
    }
};

/** The patch:Set messages of one block's output: the last value per property name, and how many
    messages there were. */
struct Announced
{
    std::map<std::string, float> values;
    int messages = 0;
};

/** A state saved through the plug-in's state interface, by key. */
using SavedState = std::map<uint32_t, std::pair<LV2_URID, std::vector<char>>>;

/** An instance with a host that speaks patch messages over the event ports and saves and restores
    state: the host side of a generic property editor. */
class PatchHost
{
public:
    PatchHost (const LV2_Descriptor& d, UriMap& m) : descriptor (d), map (m), instance (d, features)
    {
        lv2_atom_forge_init (&forge, &map.feature);

        if (instance.handle != nullptr)
        {
            descriptor.connect_port (instance.handle, eventInputPort, input.data());
            descriptor.connect_port (instance.handle, eventOutputPort, output.data());
        }

        startInput();
    }

    bool isRunning() const noexcept { return instance.handle != nullptr; }

    /** Queues a patch:Get for the next block: for the named property, or for all without a name. */
    void get (const char* name = nullptr)
    {
        LV2_Atom_Forge_Frame frame;
        lv2_atom_forge_frame_time (&forge, 0);
        lv2_atom_forge_object (&forge, &frame, 0, map (LV2_PATCH__Get));

        if (name != nullptr)
        {
            lv2_atom_forge_key (&forge, map (LV2_PATCH__property));
            lv2_atom_forge_urid (&forge, map (SAROVIN_LV2_URI ":" + std::string (name)));
        }

        lv2_atom_forge_pop (&forge, &frame);
    }

    /** Queues a patch:Set of the named property (in its own units) for the next block. */
    void set (const char* name, float value)
    {
        LV2_Atom_Forge_Frame frame;
        lv2_atom_forge_frame_time (&forge, 0);
        lv2_atom_forge_object (&forge, &frame, 0, map (LV2_PATCH__Set));
        lv2_atom_forge_key (&forge, map (LV2_PATCH__property));
        lv2_atom_forge_urid (&forge, map (SAROVIN_LV2_URI ":" + std::string (name)));
        lv2_atom_forge_key (&forge, map (LV2_PATCH__value));
        lv2_atom_forge_float (&forge, value);
        lv2_atom_forge_pop (&forge, &frame);
    }

    /** Runs one block with the queued messages and reads the patch:Set messages it wrote. */
    Announced run()
    {
        auto* out = reinterpret_cast<LV2_Atom_Sequence*> (output.data());
        out->atom = { (uint32_t) (output.size() * sizeof (uint64_t) - sizeof (LV2_Atom)), map (LV2_ATOM__Chunk) };
        instance.run (block++);
        startInput();

        Announced announced;

        if (out->atom.type != map (LV2_ATOM__Sequence))
        {
            ADD_FAILURE() << "the event output holds no sequence";
            return announced;
        }

        LV2_ATOM_SEQUENCE_FOREACH (out, event)
        {
            if (event->body.type != map (LV2_ATOM__Object))
                continue;

            const auto* object = reinterpret_cast<const LV2_Atom_Object*> (&event->body);

            if (object->body.otype != map (LV2_PATCH__Set))
                continue;

            const LV2_Atom* property = nullptr;
            const LV2_Atom* value = nullptr;
            lv2_atom_object_get (object, map (LV2_PATCH__property), &property, map (LV2_PATCH__value), &value, 0);

            if (property != nullptr && property->type == map (LV2_ATOM__URID) && value != nullptr
                && value->type == map (LV2_ATOM__Float))
            {
                const auto name = propertyName (map.unmap (reinterpret_cast<const LV2_Atom_URID*> (property)->body));
                announced.values[name] = reinterpret_cast<const LV2_Atom_Float*> (value)->body;
                ++announced.messages;
            }
        }

        return announced;
    }

    LV2_State_Status save (SavedState& state)
    {
        const auto store = [] (LV2_State_Handle h, uint32_t key, const void* value, size_t size, uint32_t type,
                               uint32_t) {
            const auto* bytes = static_cast<const char*> (value);
            (*static_cast<SavedState*> (h))[key] = { type, std::vector<char> (bytes, bytes + size) };
            return LV2_STATE_SUCCESS;
        };

        return stateInterface().save (instance.handle, store, &state, LV2_STATE_IS_POD | LV2_STATE_IS_PORTABLE,
                                      features);
    }

    LV2_State_Status restore (const SavedState& state)
    {
        const auto retrieve = [] (LV2_State_Handle h, uint32_t key, size_t* size, uint32_t* type,
                                  uint32_t* flags) -> const void* {
            const auto& saved = *static_cast<const SavedState*> (h);
            const auto it = saved.find (key);

            if (it == saved.end())
                return nullptr;

            *size = it->second.second.size();
            *type = it->second.first;
            *flags = LV2_STATE_IS_POD | LV2_STATE_IS_PORTABLE;
            return it->second.second.data();
        };

        return stateInterface().restore (instance.handle, retrieve, const_cast<SavedState*> (&state), 0, features);
    }

private:
    const LV2_State_Interface& stateInterface() const
    {
        return *static_cast<const LV2_State_Interface*> (descriptor.extension_data (LV2_STATE__interface));
    }

    void startInput()
    {
        lv2_atom_forge_set_buffer (&forge, reinterpret_cast<uint8_t*> (input.data()), input.size() * sizeof (uint64_t));
        lv2_atom_forge_sequence_head (&forge, &sequenceFrame, 0);
    }

    const LV2_Descriptor& descriptor;
    UriMap& map;
    LV2_Options_Option options[2] { { LV2_OPTIONS_INSTANCE, 0, map (LV2_BUF_SIZE__maxBlockLength), sizeof (int32_t),
                                      map (LV2_ATOM__Int), &blockLength },
                                    { LV2_OPTIONS_INSTANCE, 0, 0, 0, 0, nullptr } };
    const LV2_Feature mapFeature { LV2_URID__map, &map.feature };
    const LV2_Feature optionsFeature { LV2_OPTIONS__options, options };
    const LV2_Feature boundedFeature { LV2_BUF_SIZE__boundedBlockLength, nullptr };
    const LV2_Feature* const features[4] { &mapFeature, &optionsFeature, &boundedFeature, nullptr };
    Instance instance;

    // The event input, and an output no smaller than the rsz:minimumSize the bundle asks for.
    std::vector<uint64_t> input = std::vector<uint64_t> (1024),
                          output = std::vector<uint64_t> (eventOutputBytes / sizeof (uint64_t));
    LV2_Atom_Forge forge;
    LV2_Atom_Forge_Frame sequenceFrame;
    int block = 0;
};

class Lv2Properties : public ::testing::Test
{
protected:
    void SetUp() override
    {
        descriptor = sarovinDescriptor();
        ASSERT_NE (descriptor, nullptr);
    }

    static void expectValues (const Announced& announced, const std::map<std::string, float>& expected)
    {
        std::vector<std::string> missing;

        for (const auto& [name, value] : expected)
        {
            const auto it = announced.values.find (name);

            if (it == announced.values.end())
                missing.push_back (name);
            else
                EXPECT_NEAR (it->second, value, 1.0e-4f * std::max (1.0f, std::abs (value))) << name;
        }

        EXPECT_TRUE (missing.empty()) << missing.size() << " not announced, the first " << missing.front();
    }

    const LV2_Descriptor* descriptor = nullptr;
    UriMap map;
};
} // namespace

TEST_F (Lv2Properties, FirstBlockAnnouncesEveryPropertyAtItsStartUpValue)
{
    const auto defaults = declaredDefaults();
    ASSERT_EQ (defaults.size(), 330u);
    EXPECT_EQ (defaults.at ("Delay_1_Time"), 120.0f);
    EXPECT_EQ (defaults.at ("Filter_Cut"), 11000.0f);

    PatchHost host (*descriptor, map);
    ASSERT_TRUE (host.isRunning());
    const auto first = host.run();
    EXPECT_EQ (first.messages, 330);
    EXPECT_EQ (first.values.size(), 330u);
    expectValues (first, startUpValues());

    EXPECT_EQ (host.run().messages, 0) << "announced once, not in every block";
}

TEST_F (Lv2Properties, AnswersPatchGetForAllPropertiesOrTheNamedOne)
{
    auto expected = startUpValues();
    PatchHost host (*descriptor, map);
    ASSERT_TRUE (host.isRunning());
    host.run();

    host.set ("Delay_1_Time", 640.0f);
    host.set ("Filter_Cut", 2500.0f);
    EXPECT_EQ (host.run().messages, 0) << "what the host set is not sent back unasked";
    expected["Delay_1_Time"] = 640.0f;
    expected["Filter_Cut"] = 2500.0f;

    host.get ("Delay_1_Time");
    const auto one = host.run();
    EXPECT_EQ (one.messages, 1);
    expectValues (one, { { "Delay_1_Time", 640.0f } });

    host.get ("No_Such_Property");
    EXPECT_EQ (host.run().messages, 0);

    host.get();
    const auto all = host.run();
    EXPECT_EQ (all.messages, 330);
    expectValues (all, expected);
}

TEST_F (Lv2Properties, RestoredStateIsAnnounced)
{
    SavedState state;
    {
        PatchHost saved (*descriptor, map);
        ASSERT_TRUE (saved.isRunning());
        saved.run();
        saved.set ("Delay_1_Time", 640.0f);
        saved.set ("Filter_Cut", 2500.0f);
        saved.run();
        ASSERT_EQ (saved.save (state), LV2_STATE_SUCCESS);
    }

    // As when a host reloads its project: a new instance, its state restored after it ran.
    PatchHost reloaded (*descriptor, map);
    ASSERT_TRUE (reloaded.isRunning());
    reloaded.run();
    ASSERT_EQ (reloaded.restore (state), LV2_STATE_SUCCESS);

    auto expected = startUpValues();
    expected["Delay_1_Time"] = 640.0f;
    expected["Filter_Cut"] = 2500.0f;
    const auto announced = reloaded.run();
    EXPECT_EQ (announced.messages, 330);
    expectValues (announced, expected);
}
