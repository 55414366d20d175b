#pragma once

#include "ControlBinder.h"
#include "widgets/CrvPanel.h"
#include "widgets/LogoComponent.h"
#include "widgets/SubSectionLabel.h"

namespace crv
{

/** The bar along the bottom edge: the global modulation scale at the left, the three macro
    knobs in the middle, over the product's logo. The editor's timer calls refresh, which shows
    the modulation of the macros. */
class BottomBar : public juce::Component
{
public:
    static constexpr int numMacros = 3;

    struct ParameterIDs
    {
        std::array<juce::String, numMacros> macros;
        juce::String modulationScale;
    };

    BottomBar (const ParameterIDs& ids, const ControlBinder::Shared& shared);

    void resized() override;

    /** modulationRanges: the processor's published ranges by parameter ID. */
    void refresh (const juce::ValueTree& modulationRanges);

    CrvPanel panel { false };
    LogoComponent productLogo;
    std::array<std::unique_ptr<CrvKnob>, numMacros> macroKnobs;
    std::array<std::unique_ptr<juce::Label>, numMacros> macroLabels; // the number inside each knob
    SubSectionLabel macrosSection { "MACROS" }, modScaleSection { "MOD SCALE" };
    std::unique_ptr<CrvKnob> modScaleKnob;

private:
    ParameterIDs ids;
    ControlBinder binder;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (BottomBar)
};

} // namespace crv
