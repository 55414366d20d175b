#include "PresetSelectorComponent.h"

#include "ControlFactories.h"
#include "CrvColours.h"
#include "persistence/PresetLibrary.h"

namespace crv
{

namespace
{
constexpr int border = 2;
constexpr int titleBarHeight = 16; // above the tree, holds the close button
constexpr int closeButtonSide = 14;
constexpr int threadStopTimeoutMs = 2000;
} // namespace

PresetSelectorComponent::PresetSelectorComponent()
{
    scanThread.startThread();
    fileList.setDirectory (presets::getPresetsFolder(), true, true);

    fileTree.setColour (juce::TreeView::backgroundColourId, juce::Colour (0xcc000000));
    addAndMakeVisible (fileTree);

    closeButton = makeTextButton ("X", CrvColours::outline);
    closeButton->addListener (this);
    addAndMakeVisible (*closeButton);

    setSize (200, 200);
}

PresetSelectorComponent::~PresetSelectorComponent() { scanThread.stopThread (threadStopTimeoutMs); }

void PresetSelectorComponent::resized()
{
    const auto area = getLocalBounds().reduced (border);
    fileTree.setBounds (area.withTrimmedTop (titleBarHeight));
    closeButton->setBounds (area.getRight() - titleBarHeight, area.getY() + 1, closeButtonSide, closeButtonSide);
    closeButton->toFront (false);
}

void PresetSelectorComponent::paint (juce::Graphics& g)
{
    const auto area = getLocalBounds().reduced (border);
    g.setColour (CrvColours::background);
    g.fillRect (area.withHeight (titleBarHeight));

    g.setColour (CrvColours::outline);
    g.drawRect (getLocalBounds(), border);
}

void PresetSelectorComponent::buttonClicked (juce::Button* button)
{
    // Hidden, not closed: the listing stays current for the next time it is shown.
    if (button == closeButton.get())
        setVisible (false);
}

} // namespace crv
