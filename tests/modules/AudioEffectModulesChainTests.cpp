#include "helpers/Measure.h"
#include "helpers/ModuleHarness.h"
#include "helpers/TestModules.h"
#include "modules/GainerModule.h"
#include "modules/PannerModule.h"
#include "modules/PitchShifterModule.h"
#include "modules/SimpleDelayModule.h"
#include "modules/AudioEffectModulesChain.h"
#include "modules/DCBlockerModule.h"
#include "modulation/ModulationMatrix.h"
#include "processor/SarovinAudioProcessor.h"

#include <gtest/gtest.h>

using testing_helpers::FunctionModule;

TEST (AudioEffectModulesChain, PassesSamplesThroughItsModulesInOrder)
{
    crv::AudioEffectModulesChain chain ("Chain_1", 2);
    EXPECT_EQ (chain.processSample (0.25f, 0), 0.25f);   // no modules: a wire

    chain.addModule (std::make_unique<FunctionModule> ([] (float x) { return x + 1.0f; }));
    chain.addModule (std::make_unique<FunctionModule> ([] (float x) { return x * 2.0f; }));
    EXPECT_EQ (chain.processSample (0.25f, 1), 2.5f);     // (x + 1) * 2, not x * 2 + 1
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

TEST (AudioEffectModule, ConnectingEntersItsTargetsInOrder)
{
    struct Targets : FunctionModule
    {
        Targets() : FunctionModule ([] (float x) { return x; }, "Gainer_1") {}
        juce::Array<juce::String> getParameterIDs() const override { return { "Gainer_1_Gain", "Gainer_1_Other" }; }
    };

    SarovinAudioProcessor host;

    crv::ModulationMatrix matrix (host.getParameterState(), nullptr);   // a matrix of its own, empty
    matrix.addTarget ("LFO_1_Rate");

    Targets module;
    module.connectToMatrix (&matrix, module.getParameterIDs());

    EXPECT_EQ (matrix.getTargetIDs(), juce::StringArray ({ "LFO_1_Rate", "Gainer_1_Gain", "Gainer_1_Other" }));
    module.startBlock();
    EXPECT_FALSE (module.getIsModulated());
}

namespace
{
template <typename Module>
void expectBlockFormMatchesFrames (std::initializer_list<std::pair<const char*, float>> settings)
{
    testing_helpers::ModuleHarness<Module> framewise (44100.0), blockwise (44100.0);
    for (auto* h : { &framewise, &blockwise })
        for (auto [suffix, value] : settings)
            h->set (suffix, value);

    auto input = testing_helpers::sine (330.0, 44100.0, 2048, 0.5f);
    input.setSample (1, 100, 1.0f);
    const auto expected = framewise.run (input, 512);

    juce::MidiBuffer midi;
    for (int start = 0; start < 2048; start += 512)
    {
        blockwise.module.startBlock();
        juce::AudioBuffer<float> block (input.getArrayOfWritePointers(), 2, start, 512);
        blockwise.module.processBlock (block, midi, 512);
    }

    for (int ch = 0; ch < 2; ++ch)
        for (int i = 0; i < 2048; ++i)
            ASSERT_EQ (input.getSample (ch, i), expected.getSample (ch, i)) << typeid (Module).name() << " " << ch << ":" << i;
}
} // namespace

TEST (AudioEffectModule, BlockFormMatchesFrameByFrame)
{
    expectBlockFormMatchesFrames<crv::PitchShifterModule> ({ { "_Pitch", 5.0f }, { "_Feedback", 40.0f }, { "_Mix", 70.0f } });
    expectBlockFormMatchesFrames<crv::SimpleDelayModule> ({ { "_Time", 3.0f }, { "_Feed", 60.0f }, { "_Mix", 50.0f }, { "_PingPong", 1.0f } });
    expectBlockFormMatchesFrames<crv::GainerModule> ({ { "_Gain", -20.0f } });
    expectBlockFormMatchesFrames<crv::PannerModule> ({ { "_Pan", 80.0f } });
}
