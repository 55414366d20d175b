// The factory presets in resources/presets: each is a full dump of the plug-in's state that loads
// into a fresh plug-in and makes finite, audible sound out of noise.

#include "PresetFile.h"
#include "Renderer.h"
#include "helpers/Measure.h"
#include "helpers/ProcessorHarness.h"
#include "persistence/PresetLibrary.h"
#include "processor/SarovinAudioProcessor.h"

#include <gtest/gtest.h>

#include <set>

namespace
{
const juce::File factoryPresetsFolder { SAROVIN_FACTORY_PRESETS_FOLDER };

std::vector<std::string> factoryPresetNames()
{
    std::vector<std::string> names;
    for (const auto& entry :
         juce::RangedDirectoryIterator (factoryPresetsFolder, false, crv::presets::getPresetWildcard()))
        names.push_back (entry.getFile().getFileNameWithoutExtension().toStdString());

    std::sort (names.begin(), names.end());
    return names;
}

juce::File presetFile (const std::string& name)
{
    return factoryPresetsFolder.getChildFile (name).withFileExtension (crv::presets::getPresetFileExtension());
}

TEST (FactoryPresets, AreBetweenSixAndEightAndIncludeTheStartUpPreset)
{
    const auto names = factoryPresetNames();
    EXPECT_GE (names.size(), 6u);
    EXPECT_LE (names.size(), 8u);
    // A fresh plug-in without a default preset of the user's starts from this one.
    EXPECT_NE (std::find (names.begin(), names.end(), "Simple_Delay_BPF"), names.end());
}

class FactoryPreset : public testing::TestWithParam<std::string>
{};

// A parameter missing from a preset would fall back to its declared default, which is not
// what a fresh plug-in starts with: factory presets must set every one.
TEST_P (FactoryPreset, HoldsAValueForEveryParameter)
{
    const auto xml = juce::XmlDocument::parse (presetFile (GetParam()));
    ASSERT_NE (xml, nullptr);

    SarovinAudioProcessor processor;
    EXPECT_TRUE (xml->hasTagName (processor.getParameterState().state.getType().toString())) << xml->getTagName();

    std::set<juce::String> inFile;
    for (auto* param : xml->getChildWithTagNameIterator ("PARAM"))
    {
        const auto id = param->getStringAttribute ("id");
        EXPECT_TRUE (param->hasAttribute ("value")) << id;
        EXPECT_TRUE (inFile.insert (id).second) << "twice: " << id;
    }

    const auto ids = testing_helpers::parameterIDs (processor);
    EXPECT_EQ (inFile, std::set<juce::String> (ids.begin(), ids.end()));
}

TEST_P (FactoryPreset, TurnsASecondOfNoiseIntoFiniteAudibleSound)
{
    constexpr double sampleRate = 44100.0;
    constexpr int numSamples = (int) sampleRate;

    SarovinAudioProcessor processor;
    const auto loaded = crv::loadPresetFile (presetFile (GetParam()), processor.getParameterState());
    ASSERT_TRUE (loaded.wasOk()) << loaded.getErrorMessage();

    juce::AudioBuffer<float> audio (2, numSamples);
    juce::Random random { 7 };
    for (int ch = 0; ch < 2; ++ch)
        for (int i = 0; i < numSamples; ++i)
            audio.setSample (ch, i, 0.25f * (random.nextFloat() * 2.0f - 1.0f));

    const double inputRms = testing_helpers::rms (audio.getReadPointer (0), numSamples);
    crv::renderInPlace (processor, audio, { sampleRate, 512, 120.0 });

    ASSERT_TRUE (testing_helpers::allFinite (audio));
    const int lastHalf = numSamples / 2; // past ramps and the first echoes
    for (int ch = 0; ch < 2; ++ch)
    {
        const double outputRms = testing_helpers::rms (audio.getReadPointer (ch, lastHalf), numSamples - lastHalf);
        EXPECT_GT (outputRms, 0.1 * inputRms) << "channel " << ch; // within 20 dB of the input
        EXPECT_LT (outputRms, 4.0 * inputRms) << "channel " << ch; // and no runaway feedback
    }
}

INSTANTIATE_TEST_SUITE_P (Files, FactoryPreset, testing::ValuesIn (factoryPresetNames()),
                          [] (const auto& testCase) { return testCase.param; });

// What the start-up preset promises by its name.
TEST (FactoryPresets, SimpleDelayBpfIsAnEchoIntoTheBandPassFilter)
{
    SarovinAudioProcessor processor;
    ASSERT_TRUE (crv::loadPresetFile (presetFile ("Simple_Delay_BPF"), processor.getParameterState()).wasOk());

    const auto value = [&processor] (const char* id) { return testing_helpers::getParameter (processor, id); };
    EXPECT_EQ (value ("Filter_Mode"), 2.0f); // band-pass
    EXPECT_GT (value ("Delay_1_Mix"), 0.0f);
    EXPECT_GT (value ("Delay_1_Feed"), 0.0f);
    EXPECT_EQ (value ("Pitch_Shifter_1_Mix"), 0.0f); // the dry signal passes the shifter
    EXPECT_EQ (value ("Chain_Bypass_0"), 0.0f);
    EXPECT_GT (value ("Dry_Wet"), 0.0f);
    EXPECT_LT (value ("Dry_Wet"), 100.0f);
}
} // namespace
