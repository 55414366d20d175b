#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

namespace crv
{

/** A picture (a logo) fitted into the component, left, right or centred, at an opacity. */
class LogoComponent : public juce::Component
{
public:
    enum Placement { left = 0, right = 1, centred = 2 };

    LogoComponent (const char* svgData, int svgSize);

    void paint (juce::Graphics&) override;
    void resized() override {}

    int placementMode = centred;
    float opacity = 1.0f;

private:
    std::unique_ptr<juce::Drawable> picture;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (LogoComponent)
};

} // namespace crv
