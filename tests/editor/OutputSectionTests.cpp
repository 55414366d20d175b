// The OUTPUT panel in the editor: the modulation and the gain text its refresh shows.

#include "helpers/EditorFixture.h"
#include "helpers/ProcessorHarness.h"

using namespace testing_helpers;

namespace
{
using OutputSectionTest = EditorFixture;
} // namespace

TEST_F (OutputSectionTest, CutoffModulationShowsHeldToAFullRim)
{
    setParameter (processor, "Matrix_LFO_1_to_Filter_Cut", 80.0f);
    setParameter (processor, "Matrix_LFO_2_to_Filter_Cut", 80.0f);
    renderAndTick();

    EXPECT_EQ (editor->output.cutKnob->modulationAmount, 1.0f); // a range of 1.6 draws as 1
    EXPECT_TRUE (editor->output.cutKnob->squareModulation);
    EXPECT_EQ (editor->output.resonanceKnob->modulationAmount, 0.0f);
}

TEST_F (OutputSectionTest, GainTextFollowsTheOutputGain)
{
    setParameter (processor, "Global_Gain", -3.0f);
    tick();
    EXPECT_EQ (editor->output.gainLabel->getText(), "-3.00 dB");

    setParameter (processor, "Global_Gain", 0.0f);
    tick();
    EXPECT_EQ (editor->output.gainLabel->getText(), "+0.00 dB");
}
