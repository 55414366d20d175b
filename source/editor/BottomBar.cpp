#include "BottomBar.h"

#include "BinaryData.h"
#include "ModulationIndicators.h"
#include "widgets/ControlFactories.h"
#include "widgets/CrvColours.h"

namespace crv
{

namespace
{
// Places inside the bar, whose top-left is the panel's. The macros stand side by side, each
// with its number over it.
const juce::Rectangle<int> macroArea { 210, 4, 140, 43 }; // the first macro and its number
constexpr float macroNumberHeight = 12.0f;
constexpr float macroNumberAlpha = 0.8f;
const juce::Rectangle<int> macrosSectionArea { 215, 43, 410, 20 };
const juce::Rectangle<int> modScaleKnobArea { 35, 4, 140, 43 };
const juce::Rectangle<int> modScaleSectionArea { 40, 43, 130, 20 };
const juce::Rectangle<int> productLogoArea { 30, 18, 780, 25 };
} // namespace

BottomBar::BottomBar (const ParameterIDs& parameterIDs, const ControlBinder::Shared& shared)
    : productLogo (BinaryData::Sarovin_Logo_Light_svg, BinaryData::Sarovin_Logo_Light_svgSize), ids (parameterIDs),
      binder (shared)
{
    const auto teal = CrvColours::teal;

    addAndMakeVisible (panel);
    productLogo.placementMode = LogoComponent::right;
    addAndMakeVisible (productLogo);

    for (size_t k = 0; k < (size_t) numMacros; ++k)
    {
        auto& knob = macroKnobs[k];
        knob = makeKnob (teal);
        addAndMakeVisible (*knob);
        binder.attach (*knob, ids.macros[k]);
        binder.addShadow (*knob);

        auto& label = macroLabels[k];
        label = makeLabel (juce::String ((int) k + 1));
        addAndMakeVisible (*label);
        label->setColour (juce::Label::textColourId, teal.withAlpha (macroNumberAlpha));
        label->setFont (juce::Font (macroNumberHeight));
        label->setInterceptsMouseClicks (false, false);
    }
    addAndMakeVisible (macrosSection);

    modScaleKnob = makeKnob (CrvColours::lime);
    addAndMakeVisible (*modScaleKnob);
    binder.attach (*modScaleKnob, ids.modulationScale);
    binder.addShadow (*modScaleKnob);
    addAndMakeVisible (modScaleSection);
}

void BottomBar::resized()
{
    panel.setBounds (getLocalBounds());

    for (size_t k = 0; k < (size_t) numMacros; ++k)
    {
        const auto area = macroArea.translated ((int) k * macroArea.getWidth(), 0);
        macroKnobs[k]->setBounds (area);
        macroLabels[k]->setBounds (area);
    }

    macrosSection.setBounds (macrosSectionArea);
    modScaleKnob->setBounds (modScaleKnobArea);
    modScaleSection.setBounds (modScaleSectionArea);
    productLogo.setBounds (productLogoArea);
}

void BottomBar::refresh (const juce::ValueTree& modulationRanges)
{
    for (size_t k = 0; k < (size_t) numMacros; ++k)
        modulationIndicators::showOnKnob (*macroKnobs[k],
                                          modulationIndicators::rangeOf (modulationRanges, ids.macros[k]), false);
}

} // namespace crv
