// The VST 2 entry point. JUCE's wrapper is compiled with its entry renamed to juceVstPluginMain;
// this entry creates the instance through it and then answers the few host queries where the
// plug-in's figures differ from the wrapper's defaults: the version numbers (major * 100 +
// minor * 10 + patch), the capability answers, and no "no sound in stop" promise, since the
// delays ring on after the input stops.

#undef VSTPluginMain

#include <pluginterfaces/vst2.x/aeffect.h>
#include <pluginterfaces/vst2.x/aeffectx.h>

#include <cstring>

extern "C" AEffect* juceVstPluginMain (audioMasterCallback audioMaster);

namespace
{
constexpr int pluginVersion = ((JucePlugin_VersionCode >> 16) & 0xff) * 100
                            + ((JucePlugin_VersionCode >> 8) & 0xff) * 10
                            + (JucePlugin_VersionCode & 0xff);

AEffectDispatcherProc wrapperDispatcher = nullptr;

t_fstPtrInt canDoAnswer (const char* query)
{
    static const char* const yes[] = { "receiveVstEvents", "receiveVstMidiEvent", "receiveVstMidiEvents",
                                       "receiveVstTimeInfo", "conformsToWindowRules", "bypass" };
    static const char* const no[] = { "sendVstEvents", "sendVstMidiEvent", "sendVstMidiEvents",
                                      "openCloseAnyThread" };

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

    return wrapperDispatcher (effect, opcode, index, value, ptr, opt);
}
} // namespace

#if defined (_WIN32)
 #define SAROVIN_VST_EXPORT extern "C" __declspec (dllexport)
#else
 #define SAROVIN_VST_EXPORT extern "C" __attribute__ ((visibility ("default")))
#endif

SAROVIN_VST_EXPORT AEffect* VSTPluginMain (audioMasterCallback audioMaster)
{
    auto* effect = juceVstPluginMain (audioMaster);

    if (effect == nullptr)
        return nullptr;

    wrapperDispatcher = effect->dispatcher;
    effect->dispatcher = dispatch;
    effect->version = pluginVersion;
    effect->flags &= ~effFlagsNoSoundInStop;
    return effect;
}
