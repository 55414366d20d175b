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

/** The small oscilloscope of the output: the newest of 256 decimated samples at the right. */
class OscilloscopeComponent : public juce::Component
{
public:
    explicit OscilloscopeComponent (juce::Colour colour);

    /** Rebuilds the trace from samples given newest first (values beyond +-1 drawn at the edge). */
    void updateTrace (const float* samples, int count);
    void setScopeEnabled (bool enabled);
    void setTraceColour (juce::Colour colour) { traceColour = colour; repaint(); }

    void paint (juce::Graphics&) override;
    void resized() override {}

    const juce::Path& getTracePath() const noexcept { return tracePath; }
    bool isScopeEnabled() const noexcept { return scopeEnabled; }

private:
    juce::Path tracePath;
    juce::Colour traceColour;
    bool scopeEnabled = true;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (OscilloscopeComponent)
};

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
