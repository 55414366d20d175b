#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

namespace crv
{

/** A thin line joining two related controls: straight, or an elbow falling to the right or
    rising to it. Never takes mouse clicks. */
class ParameterLinkDecoration : public juce::Component
{
public:
    ParameterLinkDecoration (juce::Colour colour, bool isStraight);

    void paint (juce::Graphics&) override;
    void resized() override {}

    bool fallsToRight = true;

private:
    juce::Colour linkColour;
    bool straight;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ParameterLinkDecoration)
};

} // namespace crv
