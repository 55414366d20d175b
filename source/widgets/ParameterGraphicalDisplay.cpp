#include "ParameterGraphicalDisplay.h"

#include "CrvColours.h"

namespace crv
{

namespace
{
constexpr int refreshMs = 30;
constexpr float pictureInset = 1.5f; // inside the inner disc

void fillDisc (juce::Graphics& g, juce::Rectangle<int> bounds, int reduction)
{
    g.fillEllipse (bounds.reduced (reduction).toFloat());
}
} // namespace

ParameterGraphicalDisplay::ParameterGraphicalDisplay() { startTimer (refreshMs); }

ParameterGraphicalDisplay::~ParameterGraphicalDisplay() { stopTimer(); }

void ParameterGraphicalDisplay::loadPictures (std::initializer_list<std::pair<const char*, int>> svgResources,
                                              float value, juce::Colour colour)
{
    pictures.clear();

    for (auto [data, size] : svgResources)
    {
        auto picture = juce::Drawable::createFromImageData (data, (size_t) size);
        if (picture == nullptr)
            picture = std::make_unique<juce::DrawableComposite>();

        picture->replaceColour (juce::Colours::white, colour);
        pictures.push_back (std::move (picture));
    }

    currentIndex = juce::roundToInt (value);
    pendingIndex = currentIndex;
    repaint();
}

void ParameterGraphicalDisplay::parameterChanged (const juce::String&, float newValue)
{
    // May run on the audio thread: only the index is stored there.
    pendingIndex.store (juce::roundToInt (newValue), std::memory_order_relaxed);
}

void ParameterGraphicalDisplay::timerCallback() { refreshFromParameter(); }

void ParameterGraphicalDisplay::refreshFromParameter()
{
    const int index = pendingIndex.load (std::memory_order_relaxed);
    if (index == currentIndex)
        return;

    currentIndex = index;
    repaint();
}

void ParameterGraphicalDisplay::paint (juce::Graphics& g)
{
    const auto bounds = getLocalBounds();
    const int h = getHeight();

    if (highlighted)
    {
        g.setColour (CrvColours::lime.withAlpha (0.5f));
        fillDisc (g, bounds, h / 8 - 2);
    }

    g.setColour (CrvColours::outline);
    fillDisc (g, bounds, h / 8);
    g.setColour (CrvColours::background.withMultipliedBrightness (0.3f));
    fillDisc (g, bounds, h / 6);

    // The pictures are wide strips: drawn across the inner disc, they span nearly its width.
    if (juce::isPositiveAndBelow (currentIndex, (int) pictures.size()))
        pictures[(size_t) currentIndex]->drawWithin (g, bounds.reduced (h / 6).toFloat().reduced (pictureInset),
                                                     juce::RectanglePlacement::centred, 1.0f);

    g.setGradientFill (juce::ColourGradient (juce::Colours::white.withAlpha (0.15f), 0.0f, 0.0f,
                                             juce::Colour (0x00ffffff), 0.0f, 0.75f * (float) h, false));
    fillDisc (g, bounds, h / 6);
}

} // namespace crv
