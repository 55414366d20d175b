#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

namespace crv
{

/** A divider with its text centred in a 60-pixel gap between two lines with end ticks. */
class SubSectionLabel : public juce::Component
{
public:
    explicit SubSectionLabel (const juce::String& text);

    void paint (juce::Graphics&) override;
    void resized() override;

private:
    std::unique_ptr<juce::Label> label;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (SubSectionLabel)
};

} // namespace crv
