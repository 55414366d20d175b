// The LV2 entry point. JUCE's wrapper is compiled with its entry renamed to juceLv2Descriptor;
// this entry hands hosts a copy of its descriptor whose instantiate, connect_port, run and cleanup
// wrap JUCE's, so that the plug-in also runs in hosts that offer less than the wrapper expects:
//  - the event ports (the atom sequences right after the audio ports) are optional, but the
//    wrapper reads the input and writes the output unconditionally, so before each run a port the
//    host left unconnected, or connected to null, is given a private empty sequence;
//  - a host without urid:map, options or bounded block lengths (lilv's lv2apply passes no
//    features at all) is given private ones for the wrapper to read while it instantiates;
//  - hosts learn the values of the parameters (LV2 patch properties) only from patch:Set messages
//    on the event output, and the wrapper sends those only for values the plug-in side changed.
//    So the entry has it send every value in the first block after instantiation and after each
//    state restore, and answers a host's patch:Get (for one property, or all without one) in the
//    block that brings it. The processor tells the wrapper's listener that the values changed,
//    the same notification that the wrapper's own handling of a host's patch:Set makes on the
//    audio thread.
// The host keeps JUCE's own instance handle, because JUCE's UI reaches the instance through
// instance-access and its state interface casts the handle; the per-instance record of this file
// is found by that handle.

#undef lv2_descriptor

#include "SarovinAudioProcessor.h"

#include <lv2/atom/atom.h>
#include <lv2/atom/util.h>
#include <lv2/buf-size/buf-size.h>
#include <lv2/core/lv2.h>
#include <lv2/options/options.h>
#include <lv2/patch/patch.h>
#include <lv2/state/state.h>
#include <lv2/urid/urid.h>

#include <algorithm>
#include <atomic>
#include <cstdint>
#include <cstring>
#include <limits>
#include <memory>
#include <mutex>
#include <string>
#include <utility>
#include <vector>

extern "C" const LV2_Descriptor* juceLv2Descriptor (uint32_t index);

namespace
{
// JUCE numbers the ports: audio inputs, audio outputs, then the event input and output. The build
// checks these numbers against the generated dsp.ttl.
constexpr uint32_t eventInputPort = SAROVIN_LV2_EVENT_INPUT_PORT;
constexpr uint32_t eventOutputPort = SAROVIN_LV2_EVENT_OUTPUT_PORT;
static_assert (eventOutputPort == eventInputPort + 1, "the wrapper declares the event output right after the input");

// Bytes of the private event output, header included; the build checks that it holds the
// rsz:minimumSize the wrapper declares (parameter changes of a whole block fit in it).
constexpr uint32_t eventOutputBytes = SAROVIN_LV2_EVENT_OUTPUT_BYTES;
static_assert (eventOutputBytes % sizeof (uint64_t) == 0 && eventOutputBytes > sizeof (LV2_Atom_Sequence),
               "atoms are 64-bit aligned, and the sequence header must fit");

// Frames per run promised to the wrapper when the host names no maximum block length.
constexpr int32_t fallbackMaxBlockLength = 8192;

const LV2_Descriptor& wrapped()
{
    static const LV2_Descriptor& descriptor = *juceLv2Descriptor (0);
    return descriptor;
}

const LV2_State_Interface* wrappedState()
{
    static const auto* state = static_cast<const LV2_State_Interface*> (
        wrapped().extension_data (LV2_STATE__interface));
    return state;
}

//==============================================================================
// URIDs for hosts without urid:map. The wrapper maps only while it instantiates.
LV2_URID mapWithoutHost (LV2_URID_Map_Handle, const char* uri)
{
    static std::mutex lock;
    static std::vector<std::string> uris;

    const std::lock_guard<std::mutex> guard (lock);

    for (size_t i = 0; i < uris.size(); ++i)
        if (uris[i] == uri)
            return (LV2_URID) (i + 1);

    uris.emplace_back (uri);
    return (LV2_URID) uris.size();
}

LV2_URID_Map fallbackMap { nullptr, mapWithoutHost };

/** The host's features, completed with what the wrapper requires and the host did not give. */
class CompletedFeatures
{
public:
    explicit CompletedFeatures (const LV2_Feature* const* host)
    {
        for (auto* f = host; f != nullptr && *f != nullptr; ++f)
            list.push_back (*f);

        if (auto* hostMap = find (LV2_URID__map))
            map = static_cast<const LV2_URID_Map*> (hostMap->data);
        else
            list.push_back (&mapFeature);

        if (find (LV2_OPTIONS__options) == nullptr)
        {
            options[0] = {
                LV2_OPTIONS_INSTANCE,   0, urid (LV2_BUF_SIZE__maxBlockLength), sizeof (int32_t), urid (LV2_ATOM__Int),
                &fallbackMaxBlockLength
            };
            list.push_back (&optionsFeature);
        }

        if (find (LV2_BUF_SIZE__boundedBlockLength) == nullptr)
            list.push_back (&boundedBlockLengthFeature);

        list.push_back (nullptr);
    }

    CompletedFeatures (const CompletedFeatures&) = delete;
    CompletedFeatures& operator= (const CompletedFeatures&) = delete;

    const LV2_Feature* const* get() const noexcept { return list.data(); }

    LV2_URID urid (const char* uri) const { return map->map (map->handle, uri); }
    LV2_URID urid (const juce::String& uri) const { return urid (uri.toRawUTF8()); }

private:
    const LV2_Feature* find (const char* uri) const
    {
        for (auto* f : list)
            if (std::strcmp (f->URI, uri) == 0)
                return f;

        return nullptr;
    }

    const LV2_URID_Map* map = &fallbackMap;
    LV2_Options_Option options[2] {};
    const LV2_Feature mapFeature { LV2_URID__map, &fallbackMap };
    const LV2_Feature optionsFeature { LV2_OPTIONS__options, options };
    const LV2_Feature boundedBlockLengthFeature { LV2_BUF_SIZE__boundedBlockLength, nullptr };
    std::vector<const LV2_Feature*> list;
};

//==============================================================================
/** The URIDs of the patch messages a host sends to ask for property values. */
struct PatchRequestTypes
{
    LV2_URID object = 0, blank = 0, urid = 0, get = 0, subject = 0, property = 0, plugin = 0;

    PatchRequestTypes() = default;

    explicit PatchRequestTypes (const CompletedFeatures& features)
        : object (features.urid (LV2_ATOM__Object)),
          blank (features.urid (LV2_ATOM__Blank)), // what hosts built on LV2 before 1.10 send
          urid (features.urid (LV2_ATOM__URID)), get (features.urid (LV2_PATCH__Get)),
          subject (features.urid (LV2_PATCH__subject)), property (features.urid (LV2_PATCH__property)),
          plugin (features.urid (wrapped().URI))
    {}
};

//==============================================================================
/** What the entry keeps per instance: the event buffers the host connected, the private ones run
    gives the wrapper instead where the host connected none, and what it needs to have the
    parameter values announced. Records are reused, never freed while the library is loaded, so
    an audio thread can search them while another instance is created or cleaned up.
*/
struct InstanceRecord
{
    std::atomic<LV2_Handle> handle { nullptr };
    InstanceRecord* next = nullptr;

    void* hostEventInput = nullptr;
    void* hostEventOutput = nullptr;
    LV2_URID sequenceType = 0, chunkType = 0;
    LV2_Atom_Sequence emptyInput {};
    std::unique_ptr<uint64_t[]> eventOutput { new uint64_t[eventOutputBytes / sizeof (uint64_t)] };

    // The instance's processor, whether all its values are to be sent, and its parameter indices
    // by property URID, sorted by URID.
    SarovinAudioProcessor* processor = nullptr;
    std::atomic<bool> announcementDue { false };
    PatchRequestTypes patch;
    std::vector<std::pair<LV2_URID, int>> parameterByProperty;

    /** Takes the processor the wrapper has just made and maps its parameters' property URIs, as
        the wrapper names them: the plug-in URI, a colon and the escaped parameter ID. */
    void prepareAnnouncements (SarovinAudioProcessor* created, const CompletedFeatures& features)
    {
        processor = created;
        patch = PatchRequestTypes (features);
        parameterByProperty.clear();

        if (processor != nullptr)
        {
            for (auto* parameter : processor->getParameters())
            {
                if (auto* withID = dynamic_cast<juce::AudioProcessorParameterWithID*> (parameter))
                {
                    const auto uri = juce::String (wrapped().URI) + ":"
                                     + juce::URL::addEscapeChars (withID->paramID, true);
                    parameterByProperty.emplace_back (features.urid (uri), parameter->getParameterIndex());
                }
            }
        }

        std::sort (parameterByProperty.begin(), parameterByProperty.end());
        announcementDue = processor != nullptr;
    }

    /** Before the wrapper runs a block: has it send the values that are due, or that the host
        asks for in this block's input. Only while the host reads the output. */
    void announceParameterValues()
    {
        if (processor == nullptr || hostEventOutput == nullptr)
            return;

        // The wrapper writes what is announced as patch:Set in the output of the block it runs next.
        if (announcementDue.exchange (false))
            processor->announceParameterValues();
        else
            answerPropertyRequests();
    }

    void answerPropertyRequests() const
    {
        const auto* input = static_cast<const LV2_Atom_Sequence*> (hostEventInput);

        if (input == nullptr || input->atom.type != sequenceType)
            return;

        LV2_ATOM_SEQUENCE_FOREACH (input, event)
        {
            if (event->body.type != patch.object && event->body.type != patch.blank)
                continue;

            const auto* message = reinterpret_cast<const LV2_Atom_Object*> (&event->body);

            if (message->body.otype != patch.get)
                continue;

            const LV2_Atom* subject = nullptr;
            const LV2_Atom* property = nullptr;
            lv2_atom_object_get (message, patch.subject, &subject, patch.property, &property, 0);

            // Without a subject, the plug-in is meant.
            if (subject != nullptr && ! isUrid (subject, patch.plugin))
                continue;

            if (property == nullptr)
            {
                processor->announceParameterValues();
                return;
            }

            if (property->type != patch.urid)
                continue;

            const auto key = reinterpret_cast<const LV2_Atom_URID*> (property)->body;
            const auto found = std::lower_bound (parameterByProperty.begin(), parameterByProperty.end(),
                                                 std::make_pair (key, std::numeric_limits<int>::min()));

            if (found != parameterByProperty.end() && found->first == key)
                processor->announceParameterValues (found->second);
        }
    }

    bool isUrid (const LV2_Atom* atom, LV2_URID value) const noexcept
    {
        return atom->type == patch.urid && reinterpret_cast<const LV2_Atom_URID*> (atom)->body == value;
    }

    void connectPrivateEventBuffers (LV2_Handle instance) noexcept
    {
        if (hostEventInput == nullptr)
        {
            emptyInput = { { sizeof (LV2_Atom_Sequence_Body), sequenceType }, { 0, 0 } };
            wrapped().connect_port (instance, eventInputPort, &emptyInput);
        }

        if (hostEventOutput == nullptr)
        {
            // As a host does before each run: the atom size of an output is the space it offers.
            auto* header = reinterpret_cast<LV2_Atom*> (eventOutput.get());
            *header = { eventOutputBytes - (uint32_t) sizeof (LV2_Atom), chunkType };
            wrapped().connect_port (instance, eventOutputPort, header);
        }
    }
};

struct InstanceRecords
{
    std::atomic<InstanceRecord*> head { nullptr };

    ~InstanceRecords()
    {
        for (auto* r = head.load(); r != nullptr;)
            delete std::exchange (r, r->next);
    }

    InstanceRecord* find (LV2_Handle instance) const noexcept
    {
        for (auto* r = head.load(); r != nullptr; r = r->next)
            if (r->handle.load() == instance)
                return r;

        return nullptr;
    }

    InstanceRecord& claim (LV2_Handle instance)
    {
        for (auto* r = head.load(); r != nullptr; r = r->next)
        {
            LV2_Handle unused = nullptr;

            if (r->handle.compare_exchange_strong (unused, instance))
                return *r;
        }

        auto* r = new InstanceRecord;
        r->handle = instance;
        r->next = head.load();

        while (! head.compare_exchange_weak (r->next, r))
            ;

        return *r;
    }
};

InstanceRecords records;

//==============================================================================
LV2_Handle instantiate (const LV2_Descriptor*, double rate, const char* bundle, const LV2_Feature* const* hostFeatures)
{
    const CompletedFeatures features (hostFeatures);
    auto* instance = wrapped().instantiate (&wrapped(), rate, bundle, features.get());

    if (instance == nullptr)
        return nullptr;

    auto& record = records.claim (instance);
    record.hostEventInput = nullptr;
    record.hostEventOutput = nullptr;
    record.sequenceType = features.urid (LV2_ATOM__Sequence);
    record.chunkType = features.urid (LV2_ATOM__Chunk);
    // The wrapper makes its processor on this thread while it instantiates.
    record.prepareAnnouncements (SarovinAudioProcessor::getLastCreatedForHost(), features);
    return instance;
}

void connectPort (LV2_Handle instance, uint32_t port, void* data)
{
    if (port == eventInputPort || port == eventOutputPort)
        if (auto* record = records.find (instance))
            (port == eventInputPort ? record->hostEventInput : record->hostEventOutput) = data;

    wrapped().connect_port (instance, port, data);
}

void run (LV2_Handle instance, uint32_t numFrames)
{
    if (auto* record = records.find (instance))
    {
        record->connectPrivateEventBuffers (instance);
        record->announceParameterValues();
    }

    wrapped().run (instance, numFrames);
}

void cleanup (LV2_Handle instance)
{
    if (auto* record = records.find (instance))
    {
        record->processor = nullptr;
        record->handle = nullptr;
    }

    wrapped().cleanup (instance);
}

// The host restores state while no block runs; the values that it brings are sent in the next.
LV2_State_Status restoreState (LV2_Handle instance, LV2_State_Retrieve_Function retrieve, LV2_State_Handle state,
                               uint32_t flags, const LV2_Feature* const* features)
{
    const auto status = wrappedState()->restore (instance, retrieve, state, flags, features);

    if (auto* record = records.find (instance))
        record->announcementDue = record->processor != nullptr;

    return status;
}

const void* extensionData (const char* uri)
{
    if (std::strcmp (uri, LV2_STATE__interface) == 0 && wrappedState() != nullptr)
    {
        static const LV2_State_Interface state { wrappedState()->save, restoreState };
        return &state;
    }

    return wrapped().extension_data (uri);
}
} // namespace

LV2_SYMBOL_EXPORT const LV2_Descriptor* lv2_descriptor (uint32_t index)
{
    if (index != 0)
        return nullptr;

    static const LV2_Descriptor descriptor { wrapped().URI, instantiate,          connectPort, wrapped().activate,
                                             run,           wrapped().deactivate, cleanup,     extensionData };
    return &descriptor;
}
