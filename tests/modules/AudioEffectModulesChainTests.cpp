#include "helpers/Measure.h"
#include "helpers/ProcessorHarness.h"
#include "helpers/TestModules.h"
#include "modules/AudioEffectModulesChain.h"
#include "modules/DCBlockerModule.h"

#include <gtest/gtest.h>

using testing_helpers::FunctionModule;

TEST (AudioEffectModulesChain, PassesSamplesThroughItsModulesInOrder)
{
    crv::AudioEffectModulesChain chain ("Chain_1", 2);
    EXPECT_EQ (chain.processSample (0.25f, 0), 0.25f); // no modules: a wire

    chain.addModule (std::make_unique<FunctionModule> ([] (float x) { return x + 1.0f; }));
    chain.addModule (std::make_unique<FunctionModule> ([] (float x) { return x * 2.0f; }));
    EXPECT_EQ (chain.processSample (0.25f, 1), 2.5f); // (x + 1) * 2, not x * 2 + 1
}

TEST (AudioEffectModulesChain, DeletesItsModulesLastFirst)
{
    std::vector<int> destroyed;

    {
        crv::AudioEffectModulesChain chain ("Chain_1", 2);

        for (int i = 0; i < 3; ++i)
        {
            auto module = std::make_unique<FunctionModule> ([] (float x) { return x; });
            module->onDestroy = [&destroyed, i] { destroyed.push_back (i); };
            chain.addModule (std::move (module));
        }
    }

    EXPECT_EQ (destroyed, (std::vector<int> { 2, 1, 0 }));
}

TEST (AudioEffectModulesChain, HasNoParametersOrTargetsAndNeverCountsAsModulated)
{
    crv::AudioEffectModulesChain chain ("Chain_1", 2);
    crv::DCBlockerModule dc ("DC", 2);
    FunctionModule loose ([] (float x) { return x; });

    EXPECT_TRUE (chain.getParameterIDs().isEmpty());
    EXPECT_TRUE (dc.getParameterIDs().isEmpty());
    EXPECT_EQ (chain.getParameterID (0), "");
    EXPECT_EQ (dc.getParameterID (7), "");

    chain.startBlock();
    loose.startBlock();
    EXPECT_FALSE (chain.getIsModulated());
    EXPECT_FALSE (loose.getIsModulated());
}

TEST (AudioEffectModulesChain, RunsAfterBypassedBlocksAsIfEachBlockHadStartedIt)
{
    // A bypassed chain is not started each block; once it runs again it must sound as if it had
    // been. The pitch shifter's read position depends on every change of window size in between.
    using testing_helpers::setParameter;
    const auto input = testing_helpers::sine (233.0, 48000.0, 4096);
    const std::pair<const char*, float> changes[] = {
        { "Pitch_Shifter_2_Size", 150.0f }, { "Pitch_Shifter_2_Size", 70.0f }, { "Pitch_Shifter_2_Mix", 30.0f },
        { "Delay_2_Time", 120.0f },         { "Delay_2_Feed", 40.0f },         { "Gainer_2_Gain", -12.0f },
        { "Panner_2_Pan", 80.0f },          { "Pitch_Shifter_2_Size", 12.0f },
    };

    std::vector<juce::AudioBuffer<float>> outputs;
    for (bool bypassed : { false, true })
    {
        SarovinAudioProcessor processor;
        auto& chain = processor.getChain (1);
        chain.prepareToPlay (48000.0, 4096);
        setParameter (processor, "Pitch_Shifter_2_Pitch", 5.0f);
        setParameter (processor, "Pitch_Shifter_2_Size", 200.0f);

        juce::MidiBuffer midi;
        auto history = input;
        chain.startBlock();
        chain.processBlock (history, midi, 4000); // leaves the read position deep in the window

        for (auto [id, value] : changes)
        {
            setParameter (processor, id, value);
            if (bypassed)
                chain.startBypassedBlock();
            else
                chain.startBlock();
        }

        auto output = input;
        chain.startBlock();
        chain.processBlock (output, midi, output.getNumSamples());
        outputs.push_back (output);
    }

    for (int ch = 0; ch < 2; ++ch)
        for (int i = 0; i < input.getNumSamples(); ++i)
            ASSERT_EQ (outputs[1].getSample (ch, i), outputs[0].getSample (ch, i))
                << "channel " << ch << ", sample " << i;
}
