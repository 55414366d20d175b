// An LFO's panel in the editor: which rate control its refresh shows, and how the wave display
// follows the wave and its modulation.

#include "helpers/EditorFixture.h"
#include "helpers/ProcessorHarness.h"

using namespace testing_helpers;

namespace
{
using LfoSectionTest = EditorFixture;
} // namespace

TEST_F (LfoSectionTest, SyncAndHighRateChooseTheVisibleRateControl)
{
    struct Case
    {
        bool sync, high;
        bool rate, highRate, highButton, combo;
    };
    for (auto c : { Case { false, false, true, false, true, false }, Case { false, true, false, true, true, false },
                    Case { true, false, false, false, false, true }, Case { true, true, false, false, false, true } })
    {
        setParameter (processor, "LFO_2_Sync", c.sync ? 1.0f : 0.0f);
        setParameter (processor, "LFO_2_High_Rate_Enable", c.high ? 1.0f : 0.0f);
        tick();

        auto& l = editor->lfos[1];
        EXPECT_EQ (l.rate->isVisible(), c.rate);
        EXPECT_EQ (l.highRate->isVisible(), c.highRate);
        EXPECT_EQ (l.highRateEnable->isVisible(), c.highButton);
        EXPECT_EQ (l.syncedRate->isVisible(), c.combo);
    }
}

TEST_F (LfoSectionTest, WaveDisplayFollowsTheWaveAndLightsUpWhileModulated)
{
    setParameter (processor, "LFO_3_Wave", 4.0f);
    editor->lfos[2].display.refreshFromParameter();
    EXPECT_EQ (editor->lfos[2].display.getCurrentIndex(), 4);
    EXPECT_EQ (editor->lfos[1].display.getCurrentIndex(), 0);

    setParameter (processor, "Matrix_Macro_1_to_LFO_3_Wave", 30.0f);
    setParameter (processor, "Matrix_Macro_1_to_LFO_2_Rate", 50.0f);
    renderAndTick();
    EXPECT_TRUE (editor->lfos[2].display.highlighted);
    EXPECT_FALSE (editor->lfos[1].display.highlighted);
    EXPECT_GT (editor->lfos[1].rate->modulationAmount, 0.0f);
    EXPECT_EQ (editor->lfos[1].rate->modulationAmount, editor->lfos[1].highRate->modulationAmount);
    EXPECT_TRUE (editor->lfos[1].syncedRate->modulated);
}
