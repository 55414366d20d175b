#pragma once

#include "ControlBinder.h"
#include "widgets/CrvPanel.h"
#include "widgets/PanelHeaderLabel.h"
#include "widgets/ParameterLinkDecoration.h"
#include "widgets/SubSectionLabel.h"

namespace crv
{

/** One effect chain's strip across the editor: pitch shifter, delay and amp controls, the power
    and (chains 2 and 3) serial switches, and a header that opens the chain menu. The editor's
    timer calls refresh, which shows the delay time as a knob or a synced division, disables the
    controls of a bypassed chain and shows the modulation. */
class ChainSection : public juce::Component
{
public:
    static constexpr int count = 3;

    struct ParameterIDs
    {
        juce::String pitch, size, pitchFeedback, pitchMix;
        juce::String time, syncedTime, sync, delayFeedback, delayMix, wide;
        juce::String level, pan;
        juce::String bypass;
        juce::String serialMode; // empty for the first chain, which has no serial switch
    };

    /** index 0..2; the colour marks the chain's controls. */
    ChainSection (int index, juce::Colour colour, const ParameterIDs& ids, const ControlBinder::Shared& shared);

    void resized() override;

    /** modulationRanges: the processor's published ranges by parameter ID. */
    void refresh (const juce::ValueTree& modulationRanges);

    /** Called when the header is clicked (the editor opens the chain menu there). */
    std::function<void()> onHeaderClicked;

    CrvPanel panel { true };
    PanelHeaderLabel header;
    ParameterLinkDecoration link;
    SubSectionLabel pitchSection { "PITCH SHIFTER" }, delaySection { "DELAY" }, ampSection { "AMP" };
    std::vector<std::unique_ptr<juce::Label>> labels; // above the knobs, in knob order
    std::unique_ptr<CrvKnob> pitch, size, pitchFeed, pitchMix, time, delayFeed, delayMix, level, pan;
    std::unique_ptr<CrvComboBox> syncedTime;
    std::unique_ptr<CrvButton> sync, wide;
    std::unique_ptr<juce::DrawableButton> power, mode; // no mode switch on the first chain
    std::unique_ptr<juce::TextButton> headerButton; // transparent, over the header

private:
    /** The knobs from left to right, as the labels are. */
    std::array<CrvKnob*, 9> knobsInOrder() const;

    ParameterIDs ids;
    bool bypassed = false;
    ControlBinder binder;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ChainSection)
};

} // namespace crv
