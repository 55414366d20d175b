#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

namespace crv
{

/** A section's title: the text at the left, underlined over 100 pixels in the section colour. */
class PanelHeaderLabel : public juce::Component
{
public:
    PanelHeaderLabel (const juce::String& text, juce::Colour colour);

    void paint (juce::Graphics&) override;
    void resized() override;

private:
    std::unique_ptr<juce::Label> label;
    juce::Colour colour;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (PanelHeaderLabel)
};

} // namespace crv
