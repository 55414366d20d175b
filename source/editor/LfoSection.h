#pragma once

#include "ControlBinder.h"
#include "widgets/CrvPanel.h"
#include "widgets/LFODisplay.h"
#include "widgets/PanelHeaderLabel.h"
#include "widgets/ParameterLinkDecoration.h"

namespace crv
{

/** One LFO's panel in the row below the output: the rate (a knob, a 20+ Hz knob or a synced
    division), its SYNC and 20+ HZ switches, and the wave display, which follows the wave
    parameter as a listener of the parameter state for as long as the section lives. The
    editor's timer calls refresh, which picks the rate control shown and shows the modulation. */
class LfoSection : public juce::Component
{
public:
    static constexpr int count = 4;

    struct ParameterIDs
    {
        juce::String rate, syncedRate, sync, wave, highRateEnable, highRate;
    };

    /** index 0..3 */
    LfoSection (int index, const ParameterIDs& ids, const ControlBinder::Shared& shared);
    ~LfoSection() override;

    void resized() override;

    /** modulationRanges: the processor's published ranges by parameter ID. */
    void refresh (const juce::ValueTree& modulationRanges);

    CrvPanel panel { true };
    PanelHeaderLabel header;
    ParameterLinkDecoration link;
    LFODisplay display;
    std::unique_ptr<juce::Label> rateLabel;
    std::unique_ptr<CrvKnob> rate, highRate;
    std::unique_ptr<CrvKnob> wave; // transparent, over the display: turning it picks the wave
    std::unique_ptr<CrvComboBox> syncedRate;
    std::unique_ptr<CrvButton> sync, highRateEnable;

private:
    const int index;
    ParameterIDs ids;
    ControlBinder binder;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (LfoSection)
};

} // namespace crv
