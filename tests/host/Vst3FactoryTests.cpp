// Opens the VST3 module the way a bare host does (the platform's module entry, GetPluginFactory)
// and checks what its factory says of the plug-in, and that the audio component it creates has one
// stereo input and one stereo output. The Windows test program runs the same checks under wine on
// the Windows bundle.

#include "host/LoadedLibrary.h"

#include <pluginterfaces/base/ipluginbase.h>
#include <pluginterfaces/vst/ivstaudioprocessor.h>
#include <pluginterfaces/vst/ivstcomponent.h>

#include <gtest/gtest.h>

#include <string>

#ifndef SAROVIN_VST3_FILE
#define SAROVIN_VST3_FILE ""
#endif

using namespace Steinberg;

namespace
{
/** The module's factory, after the module entry a host calls first. The module stays loaded. */
IPluginFactory* pluginFactory()
{
    static IPluginFactory* const factory = []() -> IPluginFactory* {
        const auto file = host_testing::builtFile ("SAROVIN_VST3_FILE", SAROVIN_VST3_FILE);
        static const host_testing::LoadedLibrary module (file);
        if (! module.isOpen())
        {
            ADD_FAILURE() << file << ": " << module.error();
            return nullptr;
        }

#if defined(_WIN32)
        auto entry = module.find<bool (*)()> ("InitDll");
        if (entry == nullptr || ! entry())
#else
        auto entry = module.find<bool (*) (void*)> ("ModuleEntry");
        if (entry == nullptr || ! entry (module.nativeHandle()))
#endif
        {
            ADD_FAILURE() << "the module entry failed";
            return nullptr;
        }

        auto getFactory = module.find<GetFactoryProc> ("GetPluginFactory");
        return getFactory != nullptr ? getFactory() : nullptr;
    }();

    return factory;
}

/** The index of the factory's audio effect class, or -1. */
int32 audioEffectClass (IPluginFactory& factory)
{
    for (int32 i = 0; i < factory.countClasses(); ++i)
    {
        PClassInfo info {};
        if (factory.getClassInfo (i, &info) == kResultOk && std::string (info.category) == kVstAudioEffectClass)
            return i;
    }

    return -1;
}
} // namespace

TEST (Vst3Factory, NamesTheVendorAndThePlugin)
{
    auto* factory = pluginFactory();
    ASSERT_NE (factory, nullptr);

    PFactoryInfo factoryInfo {};
    ASSERT_EQ (factory->getFactoryInfo (&factoryInfo), kResultOk);
    EXPECT_STREQ (factoryInfo.vendor, "Corvalis_Omber");
    EXPECT_STREQ (factoryInfo.url, "http://corvalis-omber.com");

    const auto index = audioEffectClass (*factory);
    ASSERT_GE (index, 0);

    PClassInfo info {};
    ASSERT_EQ (factory->getClassInfo (index, &info), kResultOk);
    EXPECT_STREQ (info.name, "Sarovin");

    IPluginFactory2* factory2 = nullptr;
    ASSERT_EQ (factory->queryInterface (IPluginFactory2_iid, reinterpret_cast<void**> (&factory2)), kResultOk);
    PClassInfo2 info2 {};
    ASSERT_EQ (factory2->getClassInfo2 (index, &info2), kResultOk);
    factory2->release();

    EXPECT_STREQ (info2.name, "Sarovin");
    EXPECT_STREQ (info2.vendor, "Corvalis_Omber");
    EXPECT_STREQ (info2.version, SAROVIN_VERSION);
    EXPECT_EQ (std::string (info2.subCategories).rfind ("Fx", 0), 0u) << info2.subCategories;
    EXPECT_EQ (std::string (info2.sdkVersion).rfind ("VST 3", 0), 0u) << info2.sdkVersion;
}

TEST (Vst3Factory, ComponentHasOneStereoInputAndOutput)
{
    auto* factory = pluginFactory();
    ASSERT_NE (factory, nullptr);

    const auto index = audioEffectClass (*factory);
    ASSERT_GE (index, 0);
    PClassInfo info {};
    ASSERT_EQ (factory->getClassInfo (index, &info), kResultOk);

    Vst::IComponent* component = nullptr;
    ASSERT_EQ (factory->createInstance (info.cid, Vst::IComponent_iid, reinterpret_cast<void**> (&component)),
               kResultOk);
    ASSERT_NE (component, nullptr);
    ASSERT_EQ (component->initialize (nullptr), kResultOk);

    for (auto direction : { Vst::kInput, Vst::kOutput })
    {
        EXPECT_EQ (component->getBusCount (Vst::kAudio, direction), 1);

        Vst::BusInfo bus {};
        ASSERT_EQ (component->getBusInfo (Vst::kAudio, direction, 0, bus), kResultOk);
        EXPECT_EQ (bus.channelCount, 2) << (direction == Vst::kInput ? "input" : "output");
    }

    component->terminate();
    component->release();
}
