#include "helpers/Measure.h"
#include "helpers/ModuleHarness.h"
#include "helpers/TestModules.h"
#include "modules/GainerModule.h"
#include "modules/PannerModule.h"
#include "modules/PitchShifterModule.h"
#include "modules/SVFSingleOutModule.h"
#include "modules/SimpleDelayModule.h"
#include "modulation/ModulationMatrix.h"
#include "processor/SarovinAudioProcessor.h"

#include <gtest/gtest.h>

using testing_helpers::FunctionModule;

TEST (AudioEffectModule, ConnectingEntersItsTargetsInOrder)
{
    struct Targets : FunctionModule
    {
        Targets() : FunctionModule ([] (float x) { return x; }, "Gainer_1") {}
        juce::Array<juce::String> getParameterIDs() const override { return { "Gainer_1_Gain", "Gainer_1_Other" }; }
    };

    SarovinAudioProcessor host;

    crv::ModulationMatrix matrix (host.getParameterState(), nullptr); // a matrix of its own, empty
    matrix.addTarget ("LFO_1_Rate");

    Targets module;
    module.connectToMatrix (&matrix, module.getParameterIDs());

    EXPECT_EQ (matrix.getTargetIDs(), juce::StringArray ({ "LFO_1_Rate", "Gainer_1_Gain", "Gainer_1_Other" }));
    module.startBlock();
    EXPECT_FALSE (module.getIsModulated());
}

namespace
{
/** The block form and the stereo frame form against the per-sample protocol, sample for sample. */
template <typename Module>
void expectBlockFormMatchesFrames (std::initializer_list<std::pair<const char*, float>> settings)
{
    testing_helpers::ModuleHarness<Module> framewise (44100.0), blockwise (44100.0), stereoFrames (44100.0);
    for (auto* h : { &framewise, &blockwise, &stereoFrames })
        for (auto [suffix, value] : settings)
            h->set (suffix, value);

    auto input = testing_helpers::sine (330.0, 44100.0, 2048, 0.5f);
    input.setSample (1, 100, 1.0f);
    const auto expected = framewise.run (input, 512);
    auto inFrames = input;

    juce::MidiBuffer midi;
    for (int start = 0; start < 2048; start += 512)
    {
        blockwise.module.startBlock();
        juce::AudioBuffer<float> block (input.getArrayOfWritePointers(), 2, start, 512);
        blockwise.module.processBlock (block, midi, 512);

        stereoFrames.module.startBlock();
        for (int i = start; i < start + 512; ++i)
        {
            stereoFrames.module.tick();
            stereoFrames.module.processFrame (inFrames.getWritePointer (0)[i], inFrames.getWritePointer (1)[i]);
        }
    }

    for (int ch = 0; ch < 2; ++ch)
        for (int i = 0; i < 2048; ++i)
        {
            ASSERT_EQ (input.getSample (ch, i), expected.getSample (ch, i))
                << "block form of " << typeid (Module).name() << " " << ch << ":" << i;
            ASSERT_EQ (inFrames.getSample (ch, i), expected.getSample (ch, i))
                << "frame form of " << typeid (Module).name() << " " << ch << ":" << i;
        }
}
} // namespace

TEST (AudioEffectModule, BlockAndStereoFrameFormsMatchFrameByFrame)
{
    expectBlockFormMatchesFrames<crv::PitchShifterModule> (
        { { "_Pitch", 5.0f }, { "_Feedback", 40.0f }, { "_Mix", 70.0f } });
    expectBlockFormMatchesFrames<crv::SimpleDelayModule> (
        { { "_Time", 3.0f }, { "_Feed", 60.0f }, { "_Mix", 50.0f }, { "_PingPong", 1.0f } });
    expectBlockFormMatchesFrames<crv::SimpleDelayModule> ({ { "_Time", 7.5f }, { "_Feed", 80.0f }, { "_Mix", 30.0f } });
    expectBlockFormMatchesFrames<crv::GainerModule> ({ { "_Gain", -20.0f } });
    expectBlockFormMatchesFrames<crv::PannerModule> ({ { "_Pan", 80.0f } });
    expectBlockFormMatchesFrames<crv::SVFSingleOutModule> (
        { { "_Cut", 900.0f }, { "_Res", 80.0f }, { "_Mode", 1.0f } });
}
