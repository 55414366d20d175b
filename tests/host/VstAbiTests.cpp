// Opens the VST 2 binary the way a bare host does (dlopen or LoadLibrary, VSTPluginMain, the
// dispatcher) and checks the figures, capability answers, parameters, audio and chunk it gives
// through the ABI. The Windows build compiles the same file into a test program that the Linux
// build runs under wine on the Windows binary; there the processed block is compared with the one
// the Linux binary wrote (SAROVIN_VST_BLOCK_OUTPUT, SAROVIN_VST_BLOCK_REFERENCE).

#include "host/LoadedLibrary.h"

#include <pluginterfaces/vst2.x/aeffect.h>
#include <pluginterfaces/vst2.x/aeffectx.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <iostream>
#include <memory>
#include <string>
#include <vector>

#ifndef SAROVIN_VST_FILE
#define SAROVIN_VST_FILE ""
#endif

namespace
{
t_fstPtrInt hostCallback (AEffect*, int opcode, int, t_fstPtrInt, void* const, float)
{
    return opcode == audioMasterVersion ? 2400 : 0;
}

const std::string& vstFile()
{
    static const std::string file = host_testing::builtFile ("SAROVIN_VST_FILE", SAROVIN_VST_FILE);
    return file;
}

class VstAbiTest : public ::testing::Test
{
protected:
    AEffect* effect = nullptr;

    void SetUp() override
    {
        // Opened once for the whole program, as the library is never closed.
        static const host_testing::LoadedLibrary library (vstFile());
        ASSERT_TRUE (library.isOpen()) << vstFile() << ": " << library.error();

        auto entry = library.find<AEffect* (*) (audioMasterCallback)> ("VSTPluginMain");
        ASSERT_NE (entry, nullptr);

        effect = entry (hostCallback);
        ASSERT_NE (effect, nullptr);
        dispatch (effOpen);
    }

    void TearDown() override
    {
        if (effect != nullptr)
            dispatch (effClose);
    }

    t_fstPtrInt dispatch (int opcode, int index = 0, t_fstPtrInt value = 0, void* ptr = nullptr, float opt = 0.0f)
    {
        return effect->dispatcher (effect, opcode, index, value, ptr, opt);
    }

    std::string text (int opcode, int index = 0)
    {
        char buffer[256] = {};
        dispatch (opcode, index, 0, buffer);
        return buffer;
    }

    int parameterIndex (const std::string& name)
    {
        for (int i = 0; i < effect->numParams; ++i)
            if (text (effGetParamName, i) == name)
                return i;

        ADD_FAILURE() << "no parameter named " << name;
        return 0;
    }
};

//==============================================================================
// The audio check: a stereo phrase through the effect with a pitch shift, an echo and some
// resonance switched on, so that every stage of the chain shapes the result.
constexpr double sampleRate = 44100.0;
constexpr int blockSize = 512;
constexpr int numBlocks = 24;
constexpr int numFrames = blockSize * numBlocks;

struct ParameterSetting
{
    const char* name;
    float normalised;
};
constexpr ParameterSetting blockSettings[] = {
    { "Pitch_Shifter_1 Pitch", 0.75f },
    { "Pitch_Shifter_1 Mix", 0.6f },
    { "Delay_1 Time", 0.3f },
    { "Delay_1 Feed", 0.5f },
    { "Delay_1 Mix", 0.5f },
    { "Delay_1 Ping Pong", 1.0f },
    { "Filter Res", 0.4f },
    { "Matrix_LFO_1_to_Filter_Cut", 0.8f },
    { "Dry-Wet", 0.8f },
};

/** Two tones a fifth apart under a decaying envelope, left and right one after the other. */
std::vector<float> inputPhrase()
{
    std::vector<float> samples (2 * numFrames);
    const double pi = 3.14159265358979323846;

    for (int i = 0; i < numFrames; ++i)
    {
        const double t = i / sampleRate;
        const double envelope = std::exp (-3.0 * std::fmod (t, 0.1));
        samples[(size_t) i] = (float) (0.5 * envelope * std::sin (2.0 * pi * 220.0 * t));
        samples[(size_t) (numFrames + i)] = (float) (0.5 * envelope * std::sin (2.0 * pi * 330.0 * t));
    }

    return samples;
}

bool writeSamples (const std::string& file, const std::vector<float>& samples)
{
    std::ofstream out (file, std::ios::binary | std::ios::trunc);
    out.write (reinterpret_cast<const char*> (samples.data()), (std::streamsize) (samples.size() * sizeof (float)));
    return out.good();
}

std::vector<float> readSamples (const std::string& file)
{
    std::ifstream in (file, std::ios::binary);
    std::vector<char> bytes ((std::istreambuf_iterator<char> (in)), std::istreambuf_iterator<char>());
    std::vector<float> samples (bytes.size() / sizeof (float));
    std::copy (bytes.begin(), bytes.begin() + (std::ptrdiff_t) (samples.size() * sizeof (float)),
               reinterpret_cast<char*> (samples.data()));
    return samples;
}

double rms (const std::vector<float>& samples)
{
    double sum = 0.0;
    for (auto s : samples)
        sum += (double) s * s;
    return std::sqrt (sum / (double) samples.size());
}
} // namespace

TEST_F (VstAbiTest, EffectRecordCarriesThePluginFigures)
{
    EXPECT_EQ (effect->magic, 0x56737450); // 'VstP'
    EXPECT_EQ (effect->uniqueID, ('S' << 24) | ('r' << 16) | ('v' << 8) | 'n');
    EXPECT_EQ (effect->version, 121);
    EXPECT_EQ (effect->numInputs, 2);
    EXPECT_EQ (effect->numOutputs, 2);
    EXPECT_EQ (effect->numPrograms, 1);
    EXPECT_EQ (effect->initialDelay, 0);
    EXPECT_EQ (effect->numParams, 330);

    const auto flags = (int) effect->flags;
    EXPECT_TRUE (flags & effFlagsHasEditor);
    EXPECT_TRUE (flags & effFlagsCanReplacing);
    EXPECT_TRUE (flags & effFlagsProgramChunks);
    EXPECT_FALSE (flags & effFlagsCanDoubleReplacing);
    EXPECT_FALSE (flags & effFlagsIsSynth);
    EXPECT_FALSE (flags & effFlagsNoSoundInStop);
}

// effGetTailSize as hosts send it; the clean-room header marks its own name for it deprecated.
constexpr int getTailSizeOpcode = 52;

TEST_F (VstAbiTest, DispatcherAnswersNamesVersionsAndTail)
{
    EXPECT_EQ (text (effGetEffectName), "Sarovin");
    EXPECT_EQ (text (effGetProductString), "Sarovin");
    EXPECT_EQ (text (effGetVendorString), "Corvalis_Omber");
    EXPECT_EQ (dispatch (effGetVendorVersion), 121);
    EXPECT_EQ (dispatch (effGetPlugCategory), kPlugCategEffect);
    EXPECT_EQ (dispatch (getTailSizeOpcode), 0);
}

TEST_F (VstAbiTest, CapabilityQueriesGetTheirListedAnswers)
{
    struct Case
    {
        const char* query;
        t_fstPtrInt answer;
    };
    const Case cases[] = {
        { "receiveVstEvents", 1 },
        { "receiveVstMidiEvent", 1 },
        { "receiveVstMidiEvents", 1 },
        { "receiveVstTimeInfo", 1 },
        { "conformsToWindowRules", 1 },
        { "bypass", 1 },
        { "sendVstEvents", -1 },
        { "sendVstMidiEvent", -1 },
        { "sendVstMidiEvents", -1 },
        { "openCloseAnyThread", -1 },
        { "MPE", 0 },
        { "supportsViewDpiScaling", 0 },
        { "hasCockosExtensions", 0 },
        { "offline", 0 },
        { "", 0 },
    };

    for (auto& c : cases)
        EXPECT_EQ (dispatch (effCanDo, 0, 0, const_cast<char*> (c.query)), c.answer) << '"' << c.query << '"';

    EXPECT_EQ (dispatch (effCanDo, 0, 0, nullptr), 0);
}

TEST_F (VstAbiTest, ParametersAreNamedInCreationOrder)
{
    ASSERT_EQ (effect->numParams, 330);

    struct Case
    {
        int index;
        const char* name;
    };
    const Case cases[] = {
        { 0, "LFO_1 Wave" },           { 24, "Macro_1 Offset" }, { 27, "Pitch_Shifter_1 Pitch" },
        { 53, "Chain 2 Serial Mode" }, { 72, "Dry-Wet" },        { 73, "Matrix_LFO_1_to_LFO_1_Rate" },
        { 329, "Global Mod Scale" },
    };

    for (auto& c : cases)
        EXPECT_EQ (text (effGetParamName, c.index), c.name) << "parameter " << c.index;
}

TEST_F (VstAbiTest, ChunkRoundTripRestoresTheParameters)
{
    const int dryWet = parameterIndex ("Dry-Wet");
    effect->setParameter (effect, dryWet, 0.25f);

    void* data = nullptr;
    const auto size = dispatch (effGetChunk, 0, 0, &data);
    ASSERT_GT (size, 0);
    ASSERT_NE (data, nullptr);
    const std::vector<char> chunk (static_cast<const char*> (data), static_cast<const char*> (data) + size);

    effect->setParameter (effect, dryWet, 0.75f);
    ASSERT_FLOAT_EQ (effect->getParameter (effect, dryWet), 0.75f);

    dispatch (effSetChunk, 0, (t_fstPtrInt) chunk.size(), const_cast<char*> (chunk.data()));
    EXPECT_NEAR (effect->getParameter (effect, dryWet), 0.25f, 1.0e-6f);
}

TEST_F (VstAbiTest, ProcessesAStereoPhraseAsEveryBuildDoes)
{
    dispatch (effSetSampleRate, 0, 0, nullptr, (float) sampleRate);
    dispatch (effSetBlockSize, 0, blockSize);
    dispatch (effMainsChanged, 0, 1);

    for (auto& s : blockSettings)
        effect->setParameter (effect, parameterIndex (s.name), s.normalised);

    const auto input = inputPhrase();
    std::vector<float> output (input.size());

    for (int start = 0; start < numFrames; start += blockSize)
    {
        float* in[] = { const_cast<float*> (input.data()) + start,
                        const_cast<float*> (input.data()) + numFrames + start };
        float* out[] = { output.data() + start, output.data() + numFrames + start };
        effect->processReplacing (effect, in, out, blockSize);
    }

    dispatch (effMainsChanged, 0, 0);

    ASSERT_TRUE (std::all_of (output.begin(), output.end(), [] (float s) { return std::isfinite (s); }));
    EXPECT_GT (rms (output), 0.1 * rms (input));

    double difference = 0.0;
    for (size_t i = 0; i < input.size(); ++i)
        difference = std::max (difference, (double) std::abs (output[i] - input[i]));
    EXPECT_GT (difference, 0.05) << "the effect left the input as it was";

    if (const char* file = std::getenv ("SAROVIN_VST_BLOCK_OUTPUT"))
    {
        EXPECT_TRUE (writeSamples (file, output)) << file;
    }

    if (const char* file = std::getenv ("SAROVIN_VST_BLOCK_REFERENCE"))
    {
        const auto reference = readSamples (file);
        ASSERT_EQ (reference.size(), output.size()) << file;

        // Within the reference renders' tolerance: each build's maths library may round a little
        // differently, and the feedback paths carry it on (measured: no difference at all).
        size_t worst = 0;
        for (size_t i = 0; i < output.size(); ++i)
            if (std::abs (output[i] - reference[i]) > std::abs (output[worst] - reference[worst]))
                worst = i;

        std::cout << "Peak difference from the reference build: " << std::abs (output[worst] - reference[worst])
                  << std::endl;
        EXPECT_NEAR (output[worst], reference[worst], 1.0e-5f)
            << "sample " << worst % numFrames << " of channel " << worst / numFrames;
    }
}

#if ! defined(_WIN32)
TEST (VstBinary, ExportsOnlyItsEntryPoint)
{
    const std::string command = std::string ("nm -D --defined-only '") + vstFile() + "'";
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
#endif
