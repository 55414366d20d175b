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

    // Each push draws afresh, and a stepped parameter can land where it was: the test looks at a
    // few of each kind, which all stay put only when the push did nothing.
    const juce::StringArray effectIDs { "Pitch_Shifter_1_Pitch", "Pitch_Shifter_1_Size", "Delay_1_Time", "Delay_1_Feed",
                                        "Filter_Cut" };
    const juce::StringArray lfoIDs { "LFO_1_Rate", "LFO_2_Rate", "LFO_3_Rate" };
    const auto values = [&] (const juce::StringArray& ids) {
        std::vector<float> v;
        for (const auto& id : ids)
            v.push_back (getParameter (processor, id));
        return v;
    };

    const auto effects = values (effectIDs), lfos = values (lfoIDs);
    click (*section.fxButton);
    EXPECT_NE (values (effectIDs), effects);
    EXPECT_EQ (values (lfoIDs), lfos);
    click (*section.lfoButton);
    EXPECT_NE (values (lfoIDs), lfos);
}
