// The RANDOMIZER panel in the editor: its knob sets the processor's amount, and its buttons push
// the parameters by that amount.

#include "helpers/ComponentHelpers.h"
#include "helpers/EditorFixture.h"
#include "helpers/ProcessorHarness.h"

using namespace testing_helpers;

namespace
{
using RandomizerSectionTest = EditorFixture;
} // namespace

TEST_F (RandomizerSectionTest, TheKnobSetsTheAmountTheButtonsPushBy)
{
    auto& section = editor->randomizer;
    EXPECT_DOUBLE_EQ (section.amountKnob->getValue(), (double) processor.getRandomAmount());

    section.amountKnob->setValue (0.0, juce::sendNotificationSync);
    EXPECT_EQ (processor.getRandomAmount(), 0.0f);

    // A push of nothing leaves every parameter where it is.
    const auto before = processor.getParameterState().copyState().toXmlString();
    for (auto* button :
         { section.fxButton.get(), section.lfoButton.get(), section.matrixButton.get(), section.allButton.get() })
        click (*button);
    EXPECT_EQ (processor.getParameterState().copyState().toXmlString(), before);

    // A full push moves the effect controls (FX ?) and the LFO controls (LFO ?).
    section.amountKnob->setValue (1.0, juce::sendNotificationSync);
    EXPECT_EQ (processor.getRandomAmount(), 1.0f);

    const float pitch = getParameter (processor, "Pitch_Shifter_1_Pitch");
    const float rate = getParameter (processor, "LFO_1_Rate");
    click (*section.fxButton);
    EXPECT_NE (getParameter (processor, "Pitch_Shifter_1_Pitch"), pitch);
    EXPECT_EQ (getParameter (processor, "LFO_1_Rate"), rate);
    click (*section.lfoButton);
    EXPECT_NE (getParameter (processor, "LFO_1_Rate"), rate);
}
