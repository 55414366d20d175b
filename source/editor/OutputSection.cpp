#include "OutputSection.h"

#include "ModulationIndicators.h"
#include "widgets/ControlFactories.h"
#include "widgets/CrvColours.h"

namespace crv
{

namespace
{
// Places inside the section, whose top-left is the panel's. The panel leaves a 2-pixel gap to
// the preset bar; the dry/wet label reaches into it.
constexpr int panelWidth = 278;
const juce::Rectangle<int> headerArea { 2, 0, 100, 20 };
const juce::Rectangle<int> gainArea { 184, 0, 90, 20 }; // the gain text and the knob over it
constexpr float gainTextHeight = 12.0f;
const juce::Rectangle<int> filterDisplayArea { 10, 34, 50, 50 };
const juce::Rectangle<int> filterModeKnobArea { 0, 40, 70, 38 };
const juce::Rectangle<int> cutKnobArea { 80, 40, 50, 50 };
const juce::Rectangle<int> resonanceKnobArea { 150, 40, 50, 50 };
const juce::Rectangle<int> dryWetKnobArea { 220, 40, 50, 50 };
const juce::Rectangle<int> cutLabelArea { 70, 28, 70, 12 };
const juce::Rectangle<int> resonanceLabelArea { 140, 28, 70, 12 };
const juce::Rectangle<int> dryWetLabelArea { 210, 28, 70, 12 };
const juce::Rectangle<int> filterSectionArea { 5, 90, 200, 20 };
} // namespace

OutputSection::OutputSection (const ParameterIDs& parameterIDs, const ControlBinder::Shared& shared)
    : header ("OUTPUT", CrvColours::purple), ids (parameterIDs), binder (shared)
{
    const auto purple = CrvColours::purple;

    addAndMakeVisible (panel);
    addAndMakeVisible (header);

    auto& parameters = binder.getParameters();
    addAndMakeVisible (filterDisplay);
    filterDisplay.initialise (parameters.getRawParameterValue (ids.filterMode)->load(), purple);
    binder.addShadow (filterDisplay);
    parameters.addParameterListener (ids.filterMode, &filterDisplay);

    filterModeKnob = makeKnob (purple);
    addAndMakeVisible (*filterModeKnob);
    filterModeKnob->setAlpha (0.0f);
    binder.attach (*filterModeKnob, ids.filterMode);
    filterModeKnob->hint = "Drag up or down to change the filter";

    const auto knob = [&] (std::unique_ptr<CrvKnob>& holder, const juce::String& id, const char* unit, bool bipolar) {
        holder = makeKnobWithTextBox (purple, unit);
        addAndMakeVisible (*holder);
        holder->bipolar = bipolar;
        binder.addShadow (*holder);
        binder.attach (*holder, id);
    };

    const auto label = [&] (std::unique_ptr<juce::Label>& holder, const juce::String& text) {
        holder = makeLabel (text);
        addAndMakeVisible (*holder);
    };

    knob (cutKnob, ids.cutoff, "Hz", false);
    knob (resonanceKnob, ids.resonance, "%", false);
    label (cutLabel, "CUT");
    label (resonanceLabel, "RES");
    addAndMakeVisible (filterSection);
    knob (dryWetKnob, ids.dryWet, "%", true);
    label (dryWetLabel, "DRY/WET");

    label (gainLabel, {});
    gainLabel->setColour (juce::Label::textColourId, purple);
    gainLabel->setFont (juce::Font (gainTextHeight));
    gainLabel->setJustificationType (juce::Justification::centredRight);

    gainKnob = makeKnob (purple);
    addAndMakeVisible (*gainKnob);
    gainKnob->setAlpha (0.0f);
    binder.attach (*gainKnob, ids.outputGain);
    gainKnob->hint = "Drag up or down to change the output gain";
}

OutputSection::~OutputSection() { binder.getParameters().removeParameterListener (ids.filterMode, &filterDisplay); }

void OutputSection::resized()
{
    panel.setBounds (getLocalBounds().withWidth (panelWidth));
    header.setBounds (headerArea);
    gainLabel->setBounds (gainArea);
    gainKnob->setBounds (gainArea);
    filterDisplay.setBounds (filterDisplayArea);
    filterModeKnob->setBounds (filterModeKnobArea);
    cutKnob->setBounds (cutKnobArea);
    resonanceKnob->setBounds (resonanceKnobArea);
    dryWetKnob->setBounds (dryWetKnobArea);
    cutLabel->setBounds (cutLabelArea);
    resonanceLabel->setBounds (resonanceLabelArea);
    dryWetLabel->setBounds (dryWetLabelArea);
    filterSection.setBounds (filterSectionArea);
}

void OutputSection::refresh (const juce::ValueTree& modulationRanges)
{
    using namespace modulationIndicators;

    showOnKnob (*cutKnob, rangeOf (modulationRanges, ids.cutoff), true);
    showOnKnob (*resonanceKnob, rangeOf (modulationRanges, ids.resonance), false);
    showOnKnob (*dryWetKnob, rangeOf (modulationRanges, ids.dryWet), false);

    if (auto* gain = binder.getParameters().getParameter (ids.outputGain))
        gainLabel->setText (gain->getText (gain->getValue(), 512), juce::dontSendNotification);
}

} // namespace crv
