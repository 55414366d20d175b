#include "ChainSection.h"

#include "BinaryData.h"
#include "ModulationIndicators.h"
#include "widgets/ControlFactories.h"

namespace crv
{

namespace
{
// Places inside the section, whose top-left is the panel's. The knobs stand in ten equal
// columns; the fifth holds the WIDE and SYNC switches.
const juce::Rectangle<int> headerArea { 2, 0, 100, 20 }; // the header and its menu button
constexpr int columnWidth = 84;
constexpr int knobColumns[] = { 0, 1, 2, 3, 5, 6, 7, 8, 9 };
constexpr int knobSize = 50;
constexpr int knobTop = 40;
constexpr int labelTop = 28, labelHeight = 12;
const juce::Rectangle<int> wideArea { 353, 27, 50, 20 };
const juce::Rectangle<int> syncArea { 353, 49, 50, 20 };
const juce::Rectangle<int> syncedTimeArea { 434, 49, 56, 20 }; // over the time knob
const juce::Rectangle<int> syncLinkArea { 378, 58, 84, 2 }; // from SYNC to the time control
const juce::Rectangle<int> pitchSectionArea { 5, 90, 326, 20 };
const juce::Rectangle<int> delaySectionArea { 341, 90, 326, 20 };
const juce::Rectangle<int> ampSectionArea { 677, 90, 158, 20 };
const juce::Rectangle<int> powerArea { 816, 6, 12, 12 };
const juce::Rectangle<int> modeArea { 784, 6, 12, 12 };

std::unique_ptr<juce::Drawable> picture (const char* data, int size)
{
    return juce::Drawable::createFromImageData (data, (size_t) size);
}
} // namespace

ChainSection::ChainSection (int index, juce::Colour colour, const ParameterIDs& parameterIDs,
                            const ControlBinder::Shared& shared)
    : header ("CHAIN " + juce::String (index + 1), colour), link (colour, true), ids (parameterIDs), binder (shared)
{
    addAndMakeVisible (panel);
    addAndMakeVisible (header);
    addAndMakeVisible (link);

    for (auto text : { "PITCH", "SIZE", "FEED", "MIX", "TIME", "FEED", "MIX", "LEVEL", "PAN" })
    {
        labels.push_back (makeLabel (text));
        addAndMakeVisible (*labels.back());
    }

    const auto knob = [&] (std::unique_ptr<CrvKnob>& holder, const juce::String& id, const char* unit, bool bipolar) {
        holder = makeKnobWithTextBox (colour, unit);
        holder->bipolar = bipolar;
        binder.addShadow (*holder);
        binder.attach (*holder, id);
        addAndMakeVisible (*holder);
    };

    knob (pitch, ids.pitch, "Semi", true);
    knob (size, ids.size, "Ms", false);
    knob (pitchFeed, ids.pitchFeedback, "%", false);
    knob (pitchMix, ids.pitchMix, "%", true);
    knob (time, ids.time, "Ms", false);

    syncedTime = std::make_unique<CrvComboBox>();
    addAndMakeVisible (*syncedTime);
    binder.attach (*syncedTime, ids.syncedTime);

    sync = makeToggleButton ("SYNC", colour);
    addAndMakeVisible (*sync);
    binder.attach (*sync, ids.sync);

    wide = makeToggleButton ("WIDE", colour);
    addAndMakeVisible (*wide);
    binder.attach (*wide, ids.wide);

    knob (delayFeed, ids.delayFeedback, "%", false);
    knob (delayMix, ids.delayMix, "%", true);
    knob (level, ids.level, "dB", false);
    knob (pan, ids.pan, "%", true);

    // The power symbol is cyan while the chain runs and grey while it is bypassed.
    const auto powerOn = picture (BinaryData::ActiveOn_button_svg, BinaryData::ActiveOn_button_svgSize);
    const auto powerOff = picture (BinaryData::ActiveOff_button_svg, BinaryData::ActiveOff_button_svgSize);
    power = makeImageButton (*powerOn, *powerOff);
    addAndMakeVisible (*power);
    binder.attachSwitch (*power, ids.bypass);
    power->setTooltip ("Chain " + juce::String (index + 1) + " on or off");

    if (ids.serialMode.isNotEmpty())
    {
        const auto parallel = picture (BinaryData::Parallel_button_svg, BinaryData::Parallel_button_svgSize);
        const auto serial = picture (BinaryData::Serial_button_svg, BinaryData::Serial_button_svgSize);
        mode = makeImageButton (*parallel, *serial);
        addAndMakeVisible (*mode);
        binder.attachSwitch (*mode, ids.serialMode);
        mode->setTooltip ("Chain " + juce::String (index + 1) + " in series after the chain above, or in parallel");
    }

    addAndMakeVisible (pitchSection);
    addAndMakeVisible (delaySection);
    addAndMakeVisible (ampSection);

    headerButton = std::make_unique<juce::TextButton>();
    addAndMakeVisible (*headerButton);
    headerButton->setAlpha (0.0f);
    headerButton->setTooltip ("Chain " + juce::String (index + 1) + ": click to copy or paste its settings");
    headerButton->onClick = [this] {
        if (onHeaderClicked != nullptr)
            onHeaderClicked();
    };
}

std::array<CrvKnob*, 9> ChainSection::knobsInOrder() const
{
    return { pitch.get(),     size.get(),     pitchFeed.get(), pitchMix.get(), time.get(),
             delayFeed.get(), delayMix.get(), level.get(),     pan.get() };
}

void ChainSection::resized()
{
    panel.setBounds (getLocalBounds());
    header.setBounds (headerArea);
    headerButton->setBounds (headerArea);

    const auto knobs = knobsInOrder();
    for (size_t k = 0; k < knobs.size(); ++k)
    {
        const int x = columnWidth * knobColumns[k];
        knobs[k]->setBounds (x + (columnWidth - knobSize) / 2, knobTop, knobSize, knobSize);
        labels[k]->setBounds (x, labelTop, columnWidth, labelHeight);
    }

    syncedTime->setBounds (syncedTimeArea);
    sync->setBounds (syncArea);
    wide->setBounds (wideArea);
    link.setBounds (syncLinkArea);
    pitchSection.setBounds (pitchSectionArea);
    delaySection.setBounds (delaySectionArea);
    ampSection.setBounds (ampSectionArea);
    power->setBounds (powerArea);
    if (mode != nullptr)
        mode->setBounds (modeArea);
}

void ChainSection::refresh (const juce::ValueTree& modulationRanges)
{
    using namespace modulationIndicators;

    const bool synced = sync->getToggleState();
    time->setVisible (! synced);
    syncedTime->setVisible (synced);

    const bool nowBypassed = power->getToggleState();
    if (nowBypassed != bypassed)
    {
        for (auto* knob : knobsInOrder())
            knob->setEnabled (! nowBypassed);
        syncedTime->setEnabled (! nowBypassed);
        sync->setEnabled (! nowBypassed);
        bypassed = nowBypassed;
    }

    const auto rangeFor = [&modulationRanges] (const juce::String& id) { return rangeOf (modulationRanges, id); };
    showOnKnob (*pitch, rangeFor (ids.pitch), false);
    showOnKnob (*pitchMix, rangeFor (ids.pitchMix), false);
    const float timeRange = rangeFor (ids.time);
    showOnKnob (*time, timeRange, true);
    showOnComboBox (*syncedTime, timeRange != 0.0f);
    showOnKnob (*delayMix, rangeFor (ids.delayMix), false);
    showOnKnob (*level, rangeFor (ids.level), true);
    showOnKnob (*pan, rangeFor (ids.pan), false);
}

} // namespace crv
