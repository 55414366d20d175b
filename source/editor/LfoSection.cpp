#include "LfoSection.h"

#include "ModulationIndicators.h"
#include "widgets/ControlFactories.h"
#include "widgets/CrvColours.h"

namespace crv
{

namespace
{
// Places inside the section, whose top-left is the panel's. The panels stand 2 pixels apart;
// the last one reaches the window's right edge.
constexpr int gapToNextPanel = 2;
const juce::Rectangle<int> headerArea { 2, 0, 100, 20 };
const juce::Rectangle<int> rateLabelArea { 0, 28, 70, 12 };
const juce::Rectangle<int> rateKnobArea { 10, 40, 50, 50 }; // the rate and the 20+ Hz rate
const juce::Rectangle<int> syncedRateArea { 7, 49, 56, 20 };
const juce::Rectangle<int> syncArea { 80, 49, 50, 20 };
const juce::Rectangle<int> highRateEnableArea { 80, 73, 50, 20 };
const juce::Rectangle<int> waveKnobArea { 140, 40, 70, 38 };
const juce::Rectangle<int> displayArea { 150, 34, 50, 50 };
const juce::Rectangle<int> rateLinkArea { 35, 58, 70, 2 }; // from the rate to SYNC
} // namespace

LfoSection::LfoSection (int lfoIndex, const ParameterIDs& parameterIDs, const ControlBinder::Shared& shared)
    : header ("LFO " + juce::String (lfoIndex + 1), CrvColours::yellow), link (CrvColours::yellow, true),
      index (lfoIndex), ids (parameterIDs), binder (shared)
{
    const auto yellow = CrvColours::yellow;

    addAndMakeVisible (panel);
    addAndMakeVisible (header);
    addAndMakeVisible (link);
    rateLabel = makeLabel ("RATE");
    addAndMakeVisible (*rateLabel);

    rate = makeKnobWithTextBox (yellow, "Hz");
    addAndMakeVisible (*rate);
    binder.addShadow (*rate);
    binder.attach (*rate, ids.rate);

    syncedRate = std::make_unique<CrvComboBox>();
    addAndMakeVisible (*syncedRate);
    binder.attach (*syncedRate, ids.syncedRate);

    highRate = makeKnobWithTextBox (yellow, "Hz");
    addAndMakeVisible (*highRate);
    binder.attach (*highRate, ids.highRate);
    highRate->setVisible (false);

    sync = makeToggleButton ("SYNC", yellow);
    addAndMakeVisible (*sync);
    binder.attach (*sync, ids.sync);

    highRateEnable = makeToggleButton ("20+ HZ", yellow);
    addAndMakeVisible (*highRateEnable);
    binder.attach (*highRateEnable, ids.highRateEnable);

    auto& parameters = binder.getParameters();
    addAndMakeVisible (display);
    display.initialise (parameters.getRawParameterValue (ids.wave)->load(), yellow);
    binder.addShadow (display);
    parameters.addParameterListener (ids.wave, &display);

    wave = makeKnob (yellow);
    addAndMakeVisible (*wave);
    wave->setAlpha (0.0f);
    binder.attach (*wave, ids.wave);
    wave->hint = "Drag up or down to change the wave";
}

LfoSection::~LfoSection() { binder.getParameters().removeParameterListener (ids.wave, &display); }

void LfoSection::resized()
{
    const bool lastInRow = index == count - 1;
    panel.setBounds (getLocalBounds().withTrimmedRight (lastInRow ? 0 : gapToNextPanel));
    header.setBounds (headerArea);
    rate->setBounds (rateKnobArea);
    highRate->setBounds (rateKnobArea);
    syncedRate->setBounds (syncedRateArea);
    rateLabel->setBounds (rateLabelArea);
    sync->setBounds (syncArea);
    highRateEnable->setBounds (highRateEnableArea);
    wave->setBounds (waveKnobArea);
    display.setBounds (displayArea);
    link.setBounds (rateLinkArea);
}

void LfoSection::refresh (const juce::ValueTree& modulationRanges)
{
    using namespace modulationIndicators;

    const bool synced = sync->getToggleState();
    const bool high = highRateEnable->getToggleState();
    rate->setVisible (! synced && ! high);
    highRate->setVisible (! synced && high);
    highRateEnable->setVisible (! synced);
    syncedRate->setVisible (synced);

    const float rateRange = rangeOf (modulationRanges, ids.rate);
    showOnKnob (*rate, rateRange, true);
    showOnKnob (*highRate, rateRange, true);
    showOnComboBox (*syncedRate, rateRange != 0.0f);
    showOnDisplay (display, rangeOf (modulationRanges, ids.wave) != 0.0f);
}

} // namespace crv
