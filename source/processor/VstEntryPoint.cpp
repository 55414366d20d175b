// The VST 2 entry point. JUCE's wrapper is compiled with its entry renamed to juceVstPluginMain;
// this entry creates the instance through it and then answers the few host queries where the
// plug-in's figures differ from the wrapper's defaults: the version numbers (major * 100 +
// minor * 10 + patch), the capability answers, and no "no sound in stop" promise, since the
// delays ring on after the input stops. It also gives the host parameter names shortened so that
// they stay unique in 32 characters, and keeps the tail length at 0 ("no tail information").

#undef VSTPluginMain

#include <pluginterfaces/vst2.x/aeffect.h>
#include <pluginterfaces/vst2.x/aeffectx.h>

#include "ShortParameterNames.h"
#include "SarovinAudioProcessor.h"

#include <cstring>
#include <mutex>
#include <vector>

extern "C" AEffect* juceVstPluginMain (audioMasterCallback audioMaster);

namespace
{
constexpr int pluginVersion = ((JucePlugin_VersionCode >> 16) & 0xff) * 100
                              + ((JucePlugin_VersionCode >> 8) & 0xff) * 10 + (JucePlugin_VersionCode & 0xff);

AEffectDispatcherProc wrapperDispatcher = nullptr;

// effGetTailSize: the clean-room header gives it a stand-in number of its own, which JUCE's wrapper
// and JUCE's hosting answer; hosts send 52.
constexpr int getTailSizeOpcode = 52;
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wdeprecated-declarations"
constexpr int standInTailSizeOpcode = effGetTailSize;
#pragma GCC diagnostic pop

// JUCE's wrapper hands the host each parameter name cut to 32 characters, which leaves many
// matrix parameters with the same name in the host's lists; these are the names shortened so
// that each stays unique. The same for every instance, taken from the first.
constexpr int hostNameLength = 32;
std::once_flag namesTaken;
std::vector<std::string> hostNames;

void takeParameterNames (const juce::AudioProcessor& processor)
{
    for (auto* parameter : processor.getParameters())
        hostNames.push_back (crv::shortParameterName (parameter->getName (1024), hostNameLength).toStdString());
}

t_fstPtrInt canDoAnswer (const char* query)
{
    static const char* const yes[] = { "receiveVstEvents",   "receiveVstMidiEvent",   "receiveVstMidiEvents",
                                       "receiveVstTimeInfo", "conformsToWindowRules", "bypass" };
    static const char* const no[] = { "sendVstEvents", "sendVstMidiEvent", "sendVstMidiEvents", "openCloseAnyThread" };

    for (auto* q : yes)
        if (std::strcmp (query, q) == 0)
            return 1;

    for (auto* q : no)
        if (std::strcmp (query, q) == 0)
            return -1;

    return 0;
}

t_fstPtrInt dispatch (AEffect* effect, int opcode, int index, t_fstPtrInt value, void* const ptr, float opt)
{
    if (opcode == effGetVendorVersion)
        return pluginVersion;

    if (opcode == effCanDo)
        return ptr != nullptr ? canDoAnswer (static_cast<const char*> (ptr)) : 0;

    // No tail length: hosts read 0 as "no tail information".
    if (opcode == getTailSizeOpcode || opcode == standInTailSizeOpcode)
        return 0;

    if (opcode == effGetParamName && ptr != nullptr && index >= 0 && (size_t) index < hostNames.size())
    {
        std::strncpy (static_cast<char*> (ptr), hostNames[(size_t) index].c_str(), hostNameLength + 1);
        return 0;
    }

    return wrapperDispatcher (effect, opcode, index, value, ptr, opt);
}
} // namespace

#if defined(_WIN32)
#define SAROVIN_VST_EXPORT extern "C" __declspec(dllexport)
#else
#define SAROVIN_VST_EXPORT extern "C" __attribute__ ((visibility ("default")))
#endif

SAROVIN_VST_EXPORT AEffect* VSTPluginMain (audioMasterCallback audioMaster)
{
    auto* effect = juceVstPluginMain (audioMaster);

    if (effect == nullptr)
        return nullptr;

    if (auto* processor = SarovinAudioProcessor::getLastCreatedForHost())
        std::call_once (namesTaken, takeParameterNames, *processor);

    wrapperDispatcher = effect->dispatcher;
    effect->dispatcher = dispatch;
    effect->version = pluginVersion;
    effect->flags &= ~effFlagsNoSoundInStop;
    return effect;
}
