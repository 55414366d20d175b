#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

namespace crv
{

/** The small oscilloscope of the output: the newest of 256 decimated samples at the right. */
class OscilloscopeComponent : public juce::Component
{
public:
    explicit OscilloscopeComponent (juce::Colour colour);

    /** Rebuilds the trace from samples given newest first (values beyond +-1 drawn at the edge). */
    void updateTrace (const float* samples, int count);
    void setScopeEnabled (bool enabled);
    void setTraceColour (juce::Colour colour)
    {
        traceColour = colour;
        repaint();
    }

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

} // namespace crv
