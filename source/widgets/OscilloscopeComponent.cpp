#include "OscilloscopeComponent.h"

#include "CrvColours.h"

namespace crv
{

OscilloscopeComponent::OscilloscopeComponent (juce::Colour colour) : traceColour (colour)
{
    setOpaque (false);
    setBounds (0, 0, 200, 100);
}

void OscilloscopeComponent::updateTrace (const float* samples, int count)
{
    if (! scopeEnabled || count <= 0)
        return;

    const auto area = getLocalBounds().reduced (2).toFloat();
    const float w = area.getWidth(), d = area.getHeight();
    const auto yFor = [d] (float s) { return d - (0.5f * juce::jlimit (-1.0f, 1.0f, s) + 0.5f) * d; };

    tracePath.clear();
    tracePath.startNewSubPath (area.getX(), yFor (samples[count - 1]));

    for (int k = count - 2; k >= 0; --k)
        tracePath.lineTo (w - (w / (float) count) * (float) k, yFor (samples[k]));

    repaint();
}

void OscilloscopeComponent::setScopeEnabled (bool enabled)
{
    scopeEnabled = enabled;

    if (! enabled)
    {
        tracePath.clear();
        repaint();
    }
}

void OscilloscopeComponent::paint (juce::Graphics& g)
{
    if (scopeEnabled)
    {
        g.setColour (traceColour);
        g.strokePath (tracePath, juce::PathStrokeType (1.0f));
    }

    g.setGradientFill (juce::ColourGradient (juce::Colours::white.withAlpha (0.1f), 0.0f, 0.0f,
                                             juce::Colour (0x00ffffff), 0.0f, (float) getHeight(), false));
    g.fillRect (g.getClipBounds());
    g.setColour (CrvColours::outline);
    g.drawRect (getLocalBounds(), 2);
}

} // namespace crv
