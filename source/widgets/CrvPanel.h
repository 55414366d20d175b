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

} // namespace crv
