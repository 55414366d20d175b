#include "helpers/ProcessorHarness.h"

#include <gtest/gtest.h>

using namespace testing_helpers;

namespace
{
constexpr auto moduleControls = crv::ParameterRandomizer::moduleControls;
constexpr auto lfoControls = crv::ParameterRandomizer::lfoControls;
constexpr auto matrixSlots = crv::ParameterRandomizer::matrixSlots;
} // namespace

TEST (ParameterRandomizer, ListsLeaveOutGainsSwitchesAndTheRest)
{
    SarovinAudioProcessor processor;
    const auto& lists = processor.getRandomizer().lists;

    EXPECT_EQ (lists[moduleControls].size(), 27);
    EXPECT_EQ (lists[lfoControls].size(), 20);
    EXPECT_EQ (lists[matrixSlots].size(), 232);
    for (auto& list : lists)
        for (auto& id : list)
            EXPECT_FALSE (id.contains ("Gain") || (id.contains ("Sync") && ! id.contains ("Synced"))
                          || id.contains ("PingPong") || id.contains ("Bypass") || id.startsWith ("Filter"))
                << id;

    EXPECT_EQ (lists[moduleControls][0], "Pitch_Shifter_1_Pitch");
    EXPECT_EQ (lists[moduleControls][8], "Panner_1_Pan");
    EXPECT_EQ (lists[lfoControls][2], "LFO_1_Wave");

    // Slots sorted by the main chain control they act on.
    EXPECT_TRUE (
        processor.getParameterIDs().targetSlots[crv::mainControl::slotListIndex (1, crv::mainControl::gain)].contains (
            "Matrix_LFO_1_to_Gainer_2_Gain"));
    EXPECT_FALSE (lists[matrixSlots].contains ("Matrix_LFO_1_to_Gainer_2_Gain"));
    EXPECT_TRUE (lists[matrixSlots].contains ("Matrix_Filter_Cut_Global_Scale"));
    for (auto& slots : processor.getParameterIDs().targetSlots)
    {
        EXPECT_EQ (slots.size(), 8);
        EXPECT_FALSE (slots.contains ("Matrix_Filter_Cut_Global_Scale"));
    }
    EXPECT_EQ (processor.getParameterIDs().targetSlots[crv::mainControl::slotListIndex (0, crv::mainControl::pitch)][7],
               "Matrix_Pitch_Shifter_1_Pitch_Global_Scale");
}

TEST (ParameterRandomizer, FullAmountMovesFromAnEdgeOnlyInwards)
{
    SarovinAudioProcessor processor;
    auto& randomizer = processor.getRandomizer();
    auto& mix = parameter (processor, "Delay_2_Mix");
    int movedDown = 0, stayed = 0;

    for (int trial = 0; trial < 40; ++trial)
    {
        mix.setValueNotifyingHost (1.0f);
        randomizer.randomStep (mix, 1.0f);
        const float v = getParameter (processor, "Delay_2_Mix");
        EXPECT_LE (v, 100.0f);
        (v == 100.0f ? stayed : movedDown) += 1;

        mix.setValueNotifyingHost (0.0f);
        randomizer.randomStep (mix, 1.0f);
        EXPECT_GE (getParameter (processor, "Delay_2_Mix"), 0.0f);
    }

    EXPECT_GT (movedDown, 5);
    EXPECT_GT (stayed, 5);
}

TEST (ParameterRandomizer, SameSeedGivesTheSameSound)
{
    SarovinAudioProcessor a, b;
    a.getRandomizer().random.setSeed (1234);
    b.getRandomizer().random.setSeed (1234);

    for (auto* p : { &a, &b })
    {
        p->getRandomizer().randomize (moduleControls, 0.7f);
        p->getRandomizer().randomize (lfoControls, 0.7f);
    }

    for (int i = 0; i < a.getParameters().size(); ++i)
        EXPECT_EQ (a.getParameters()[i]->getValue(), b.getParameters()[i]->getValue()) << i;

    EXPECT_NE (getParameter (a, "Delay_1_Time"), 120.0f); // it did vary something
}

TEST (ParameterRandomizer, MatrixVariesOnlyExistingRoutingsAndNeverGains)
{
    SarovinAudioProcessor processor;
    auto& randomizer = processor.getRandomizer();

    randomizer.random.setSeed (99);
    randomizer.randomizeMatrix (1.0f);
    randomizer.randomize (matrixSlots, 1.0f); // the slots vary through randomizeMatrix alone
    EXPECT_EQ (randomizer.random.nextInt(), juce::Random (99).nextInt()); // no draw consumed

    // Two routings away from their default (a depth and a scale), and one on a gain.
    const juce::StringArray routed { "Matrix_LFO_1_to_Delay_1_Mix", "Matrix_Delay_1_Time_Global_Scale" };
    setParameter (processor, routed[0], 40.0f);
    setParameter (processor, routed[1], 60.0f);
    setParameter (processor, "Matrix_LFO_1_to_Gainer_1_Gain", 40.0f);
    ASSERT_TRUE (randomizer.lists[2].contains (routed[0]) && randomizer.lists[2].contains (routed[1]));

    const auto before = parameterIDs (processor);
    std::vector<float> values;
    for (auto* p : processor.getParameters())
        values.push_back (p->getValue());

    randomizer.random.setSeed (5);
    for (int i = 0; i < 10; ++i)
        randomizer.randomizeMatrix (1.0f);

    for (int i = 0; i < before.size(); ++i)
    {
        const auto now = processor.getParameters()[i]->getValue();
        if (routed.contains (before[i]))
            EXPECT_NE (now, values[(size_t) i]) << before[i] << " is routed but did not move";
        else
            EXPECT_EQ (now, values[(size_t) i]) << before[i];
    }

    EXPECT_EQ (getParameter (processor, "Matrix_LFO_1_to_Gainer_1_Gain"), 40.0f);
}

TEST (ParameterRandomizer, EachChangeIsOneHostGesture)
{
    struct GestureCounter : juce::AudioProcessorListener
    {
        int begins = 0, ends = 0, changes = 0;
        void audioProcessorParameterChanged (juce::AudioProcessor*, int, float) override { ++changes; }
        void audioProcessorChanged (juce::AudioProcessor*, const ChangeDetails&) override {}
        void audioProcessorParameterChangeGestureBegin (juce::AudioProcessor*, int) override { ++begins; }
        void audioProcessorParameterChangeGestureEnd (juce::AudioProcessor*, int) override { ++ends; }
    } counter;

    SarovinAudioProcessor processor;
    const auto ids = parameterIDs (processor);
    const auto& lfoList = processor.getRandomizer().lists[1];
    std::vector<float> values;
    for (auto* p : processor.getParameters())
        values.push_back (p->getValue());

    processor.getRandomizer().random.setSeed (7);
    processor.addListener (&counter);
    processor.getRandomizer().randomize (lfoControls, 0.5f);
    processor.removeListener (&counter);

    EXPECT_EQ (counter.begins, 20);
    EXPECT_EQ (counter.ends, 20);

    // The gestures carry real moves: LFO controls change, nothing else does. A control at an
    // edge of its range, or a choice pushed less than a step, may stay where it was.
    int moved = 0;
    for (int i = 0; i < ids.size(); ++i)
    {
        const bool changed = processor.getParameters()[i]->getValue() != values[(size_t) i];
        if (lfoList.contains (ids[i]))
            moved += changed ? 1 : 0;
        else
            EXPECT_FALSE (changed) << ids[i];
    }

    EXPECT_GE (moved, lfoList.size() / 2);
}
