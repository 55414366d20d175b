#pragma once

#include "ParameterGraphicalDisplay.h"

namespace crv
{

/** The LFO wave display: sine, square, saw up, saw down, triangle, random, smooth random. */
class LFODisplay : public ParameterGraphicalDisplay
{
public:
    void initialise (float value, juce::Colour colour) override;
};

} // namespace crv
