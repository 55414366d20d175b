#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

namespace crv
{

/** The dark background of an editor section: a faint sheen, an optional lighter header band and
    border lines on the chosen sides; `dimmed` darkens it (a bypassed chain). */
class CrvPanel : public juce::Component
{
public:
    explicit CrvPanel (bool withHeader);

    void paint (juce::Graphics&) override;
    void resized() override {}

    bool drawTop = true, drawLeft = true, drawBottom = true, drawRight = true;
    bool hasHeader;
    int headerHeight = 22;
    bool dimmed = false;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (CrvPanel)
};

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
