#pragma once

#include "processor/ParameterRandomizer.h"
#include "widgets/CrvKnob.h"
#include "widgets/CrvPanel.h"
#include "widgets/PanelHeaderLabel.h"
#include "widgets/ParameterLinkDecoration.h"

namespace crv
{

/** The RANDOMIZER panel: the amount knob in the middle, joined to the FX ?, LFO ?, MATRIX ? and
    ALL ? buttons that give the effect controls, the LFOs and the used matrix slots a random push
    of that amount. The amount is the processor's, not a parameter: nothing here follows the
    processor, so the section has no refresh. */
class RandomizerSection : public juce::Component
{
public:
    /** The knob starts at amount (0..1) and reports each change through amountChanged; the
        buttons push by the knob's amount. The randomizer outlives the section. */
    RandomizerSection (ParameterRandomizer& randomizer, float amount, std::function<void (float)> amountChanged,
                       juce::ImageEffectFilter& shadow);

    void resized() override;

    CrvPanel panel { true };
    PanelHeaderLabel header;
    std::array<std::unique_ptr<ParameterLinkDecoration>, 4> links; // from the knob to each button
    std::unique_ptr<juce::TextButton> fxButton, lfoButton, matrixButton, allButton;
    std::unique_ptr<CrvKnob> amountKnob;

private:
    float getAmount() const;

    ParameterRandomizer& randomizer;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (RandomizerSection)
};

} // namespace crv
