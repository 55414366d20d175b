// Opens the VST 2 binary the way a bare host does (dlopen, VSTPluginMain, the dispatcher) and
// checks the figures and capability answers it gives through the ABI.

#include <pluginterfaces/vst2.x/aeffect.h>
#include <pluginterfaces/vst2.x/aeffectx.h>

#include <gtest/gtest.h>

#include <dlfcn.h>

#include <cstdio>
#include <memory>
#include <string>

namespace
{
t_fstPtrInt hostCallback (AEffect*, int opcode, int, t_fstPtrInt, void* const, float)
{
    return opcode == audioMasterVersion ? 2400 : 0;
}

class VstAbiTest : public ::testing::Test
{
protected:
    void* library = nullptr;
    AEffect* effect = nullptr;

    void SetUp() override
    {
        library = dlopen (SAROVIN_VST_FILE, RTLD_NOW | RTLD_LOCAL);
        ASSERT_NE (library, nullptr) << dlerror();

        using Entry = AEffect* (*) (audioMasterCallback);
        auto entry = reinterpret_cast<Entry> (dlsym (library, "VSTPluginMain"));
        ASSERT_NE (entry, nullptr);

        effect = entry (hostCallback);
        ASSERT_NE (effect, nullptr);
        dispatch (effOpen);
    }

    void TearDown() override
    {
        if (effect != nullptr)
            dispatch (effClose);
        // The library stays loaded: JUCE keeps threads of its own alive until process exit.
    }

    t_fstPtrInt dispatch (int opcode, int index = 0, t_fstPtrInt value = 0, void* ptr = nullptr, float opt = 0.0f)
    {
        return effect->dispatcher (effect, opcode, index, value, ptr, opt);
    }

    std::string text (int opcode)
    {
        char buffer[256] = {};
        dispatch (opcode, 0, 0, buffer);
        return buffer;
    }
};
} // namespace

TEST_F (VstAbiTest, EffectRecordCarriesThePluginFigures)
{
    EXPECT_EQ (effect->magic, 0x56737450);   // 'VstP'
    EXPECT_EQ (effect->uniqueID, ('S' << 24) | ('r' << 16) | ('v' << 8) | 'n');
    EXPECT_EQ (effect->version, 121);
    EXPECT_EQ (effect->numInputs, 2);
    EXPECT_EQ (effect->numOutputs, 2);
    EXPECT_EQ (effect->numPrograms, 1);
    EXPECT_EQ (effect->initialDelay, 0);
    EXPECT_GT (effect->numParams, 0);

    const auto flags = (int) effect->flags;
    EXPECT_TRUE (flags & effFlagsHasEditor);
    EXPECT_TRUE (flags & effFlagsCanReplacing);
    EXPECT_TRUE (flags & effFlagsProgramChunks);
    EXPECT_FALSE (flags & effFlagsCanDoubleReplacing);
    EXPECT_FALSE (flags & effFlagsIsSynth);
    EXPECT_FALSE (flags & effFlagsNoSoundInStop);
}

TEST_F (VstAbiTest, DispatcherAnswersNamesVersionsAndTail)
{
    EXPECT_EQ (text (effGetEffectName), "Sarovin");
    EXPECT_EQ (text (effGetProductString), "Sarovin");
    EXPECT_EQ (text (effGetVendorString), "Corvalis_Omber");
    EXPECT_EQ (dispatch (effGetVendorVersion), 121);
    EXPECT_EQ (dispatch (effGetPlugCategory), kPlugCategEffect);
    EXPECT_EQ (dispatch (effGetTailSize), 0);
}

TEST_F (VstAbiTest, CapabilityQueriesGetTheirListedAnswers)
{
    struct Case { const char* query; t_fstPtrInt answer; };
    const Case cases[] = {
        { "receiveVstEvents", 1 }, { "receiveVstMidiEvent", 1 }, { "receiveVstMidiEvents", 1 },
        { "receiveVstTimeInfo", 1 }, { "conformsToWindowRules", 1 }, { "bypass", 1 },
        { "sendVstEvents", -1 }, { "sendVstMidiEvent", -1 }, { "sendVstMidiEvents", -1 }, { "openCloseAnyThread", -1 },
        { "MPE", 0 }, { "supportsViewDpiScaling", 0 }, { "hasCockosExtensions", 0 }, { "offline", 0 }, { "", 0 },
    };

    for (auto& c : cases)
        EXPECT_EQ (dispatch (effCanDo, 0, 0, const_cast<char*> (c.query)), c.answer) << '"' << c.query << '"';

    EXPECT_EQ (dispatch (effCanDo, 0, 0, nullptr), 0);
}

TEST (VstBinary, ExportsOnlyItsEntryPoint)
{
    const std::string command = std::string ("nm -D --defined-only '") + SAROVIN_VST_FILE + "'";
    std::unique_ptr<FILE, int (*) (FILE*)> pipe (popen (command.c_str(), "r"), pclose);
    ASSERT_NE (pipe, nullptr);

    std::string exported;
    char line[512];
    while (fgets (line, sizeof (line), pipe.get()) != nullptr)
    {
        std::string symbol (line);
        const auto type = symbol.size() > 17 ? symbol[17] : ' ';
        if (type == 'T' || type == 'W' || type == 'D' || type == 'B' || type == 'V')
            exported += symbol.substr (19);
    }

    EXPECT_EQ (exported, "VSTPluginMain\n");
}
