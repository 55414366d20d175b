#pragma once

#include "ControlBinder.h"
#include "widgets/CrvPanel.h"
#include "widgets/FilterModeDisplay.h"
#include "widgets/PanelHeaderLabel.h"
#include "widgets/SubSectionLabel.h"

namespace crv
{

/** The OUTPUT panel: the filter (mode display, cutoff, resonance), the dry/wet mix and the
    output gain, shown as text in the header and set by dragging it. The mode display follows
    the filter mode as a listener of the parameter state for as long as the section lives. The
    editor's timer calls refresh, which shows the modulation and the gain text. */
class OutputSection : public juce::Component
{
public:
    struct ParameterIDs
    {
        juce::String filterMode, cutoff, resonance, dryWet, outputGain;
    };

    OutputSection (const ParameterIDs& ids, const ControlBinder::Shared& shared);
    ~OutputSection() override;

    void resized() override;

    /** modulationRanges: the processor's published ranges by parameter ID. */
    void refresh (const juce::ValueTree& modulationRanges);

    CrvPanel panel { true };
    PanelHeaderLabel header;
    FilterModeDisplay filterDisplay;
    SubSectionLabel filterSection { "FILTER" };
    std::unique_ptr<CrvKnob> filterModeKnob; // transparent, over the display: turning it picks the mode
    std::unique_ptr<CrvKnob> cutKnob, resonanceKnob, dryWetKnob;
    std::unique_ptr<CrvKnob> gainKnob; // transparent, over the gain text
    std::unique_ptr<juce::Label> cutLabel, resonanceLabel, dryWetLabel, gainLabel;

private:
    ParameterIDs ids;
    ControlBinder binder;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (OutputSection)
};

} // namespace crv
