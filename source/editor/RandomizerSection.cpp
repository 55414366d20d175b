#include "RandomizerSection.h"

#include "widgets/ControlFactories.h"
#include "widgets/CrvColours.h"

namespace crv
{

namespace
{
// Places inside the section, whose top-left is the panel's: LFO ? and MATRIX ? at the left,
// FX ? and ALL ? at the right, the knob between them.
const juce::Rectangle<int> headerArea { 2, 0, 100, 20 };
const juce::Rectangle<int> lfoButtonArea { 21, 33, 50, 20 };
const juce::Rectangle<int> matrixButtonArea { 21, 64, 50, 20 };
const juce::Rectangle<int> fxButtonArea { 207, 33, 50, 20 };
const juce::Rectangle<int> allButtonArea { 207, 64, 50, 20 };
const juce::Rectangle<int> amountKnobArea { 93, 40, 93, 38 };
const juce::Rectangle<int> linkAreas[] = {
    { 46, 43, 93, 16 }, // up to LFO ?
    { 46, 59, 93, 15 }, // down to MATRIX ?
    { 139, 43, 93, 16 }, // up to FX ?
    { 139, 59, 93, 15 }, // down to ALL ?
};
} // namespace

RandomizerSection::RandomizerSection (ParameterRandomizer& parameterRandomizer, float amount,
                                      std::function<void (float)> amountChanged, juce::ImageEffectFilter& shadow)
    : header ("RANDOMIZER", CrvColours::lime), randomizer (parameterRandomizer)
{
    const auto lime = CrvColours::lime;
    addAndMakeVisible (panel);

    for (size_t k = 0; k < links.size(); ++k)
    {
        links[k] = std::make_unique<ParameterLinkDecoration> (lime, false);
        addAndMakeVisible (*links[k]);
        links[k]->fallsToRight = k == 0 || k == 3; // to "LFO ?" and "ALL ?"
    }

    addAndMakeVisible (header);

    const auto button = [&] (std::unique_ptr<juce::TextButton>& holder, const juce::String& text,
                             std::function<void()> action) {
        holder = makeTextButton (text, lime);
        addAndMakeVisible (*holder);
        holder->onClick = std::move (action);
    };

    button (fxButton, "FX ?", [this] { randomizer.randomize (ParameterRandomizer::moduleControls, getAmount()); });
    button (lfoButton, "LFO ?", [this] { randomizer.randomize (ParameterRandomizer::lfoControls, getAmount()); });
    button (matrixButton, "MATRIX ?", [this] { randomizer.randomizeMatrix (getAmount()); });
    button (allButton, "ALL ?", [this] {
        const float pushAmount = getAmount();
        randomizer.randomize (ParameterRandomizer::moduleControls, pushAmount);
        randomizer.randomize (ParameterRandomizer::lfoControls, pushAmount);
        randomizer.randomizeMatrix (pushAmount);
    });

    amountKnob = makeKnob (lime);
    addAndMakeVisible (*amountKnob);
    amountKnob->setComponentEffect (&shadow);
    amountKnob->setValue (amount, juce::dontSendNotification);
    amountKnob->onValueChange = [this, amountChanged = std::move (amountChanged)] { amountChanged (getAmount()); };
    amountKnob->parameterName = "Randomizer Amount";
    amountKnob->textFromValueFunction = [] (double v) { return juce::String (juce::roundToInt (v * 100.0)) + " %"; };

    fxButton->setTooltip ("Randomize the effect modules by the amount");
    lfoButton->setTooltip ("Randomize the LFOs by the amount");
    matrixButton->setTooltip ("Randomize the modulation depths by the amount");
    allButton->setTooltip ("Randomize everything by the amount");
}

float RandomizerSection::getAmount() const { return (float) amountKnob->getValue(); }

void RandomizerSection::resized()
{
    panel.setBounds (getLocalBounds());
    header.setBounds (headerArea);
    lfoButton->setBounds (lfoButtonArea);
    matrixButton->setBounds (matrixButtonArea);
    fxButton->setBounds (fxButtonArea);
    allButton->setBounds (allButtonArea);
    amountKnob->setBounds (amountKnobArea);

    for (size_t k = 0; k < links.size(); ++k)
        links[k]->setBounds (linkAreas[k]);
}

} // namespace crv
