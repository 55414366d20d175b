#pragma once

#include "ParameterGraphicalDisplay.h"

namespace crv
{

/** The filter-mode display: low-pass, high-pass, band-pass, notch. */
class FilterModeDisplay : public ParameterGraphicalDisplay
{
public:
    void initialise (float value, juce::Colour colour) override;
};

} // namespace crv
