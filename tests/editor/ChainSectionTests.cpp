// A chain's strip in the editor: what its refresh does with the bypass, the delay sync and the
// modulation the processor publishes.

#include "helpers/EditorFixture.h"
#include "helpers/ProcessorHarness.h"
#include "widgets/CrvColours.h"

using namespace testing_helpers;

namespace
{
using ChainSectionTest = EditorFixture;

std::vector<juce::Component*> bypassableControls (crv::ChainSection& c)
{
    return { c.pitch.get(), c.size.get(),      c.pitchFeed.get(), c.pitchMix.get(), c.time.get(), c.syncedTime.get(),
             c.sync.get(),  c.delayFeed.get(), c.delayMix.get(),  c.level.get(),    c.pan.get() };
}
} // namespace

TEST_F (ChainSectionTest, BypassedChainDisablesItsElevenControlsWithinATick)
{
    setParameter (processor, "Chain_Bypass_0", 1.0f);
    tick();

    auto& c = editor->chains[0];
    for (auto* control : bypassableControls (c))
        EXPECT_FALSE (control->isEnabled());

    EXPECT_TRUE (c.wide->isEnabled());
    EXPECT_TRUE (c.power->isEnabled());
    EXPECT_FALSE (editor->chains[1].pitch->isEnabled()); // chain 2 starts bypassed
    saveScreenshot ("editor-chain-1-bypassed");

    setParameter (processor, "Chain_Bypass_0", 0.0f);
    tick();
    for (auto* control : bypassableControls (c))
        EXPECT_TRUE (control->isEnabled());
}

TEST_F (ChainSectionTest, DelaySyncShowsTheSyncedTimeInPlaceOfTheKnob)
{
    setParameter (processor, "Delay_3_Sync", 1.0f);
    tick();
    EXPECT_FALSE (editor->chains[2].time->isVisible());
    EXPECT_TRUE (editor->chains[2].syncedTime->isVisible());

    setParameter (processor, "Delay_3_Sync", 0.0f);
    tick();
    EXPECT_TRUE (editor->chains[2].time->isVisible());
    EXPECT_FALSE (editor->chains[2].syncedTime->isVisible());
}

TEST_F (ChainSectionTest, ModulatedDelayTimeShowsOnTheKnobAndTheSyncedTime)
{
    setParameter (processor, "Matrix_Macro_1_to_Delay_1_Time", 30.0f);
    renderAndTick();

    auto& chain = editor->chains[0];
    EXPECT_NEAR (chain.time->modulationAmount, 0.3f, 1.0e-6f);
    EXPECT_TRUE (chain.time->squareModulation);
    EXPECT_TRUE (chain.syncedTime->modulated);
    EXPECT_EQ (chain.syncedTime->findColour (juce::ComboBox::outlineColourId), juce::Colour (0xcc96ca30));
    EXPECT_EQ (chain.pitch->modulationAmount, 0.0f);
    EXPECT_EQ (editor->chains[1].time->modulationAmount, 0.0f);
    EXPECT_FALSE (editor->chains[1].syncedTime->modulated);

    setParameter (processor, "Matrix_Macro_1_to_Delay_1_Time", 0.0f);
    renderAndTick();
    EXPECT_EQ (chain.time->modulationAmount, 0.0f);
    EXPECT_FALSE (chain.syncedTime->modulated);
    EXPECT_EQ (chain.syncedTime->findColour (juce::ComboBox::outlineColourId), crv::CrvColours::outline);
}
