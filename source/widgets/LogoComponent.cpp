#include "LogoComponent.h"

namespace crv
{

LogoComponent::LogoComponent (const char* svgData, int svgSize)
    : picture (juce::Drawable::createFromImageData (svgData, (size_t) svgSize))
{
    setOpaque (false);
}

void LogoComponent::paint (juce::Graphics& g)
{
    if (picture == nullptr)
        return;

    const auto horizontal = placementMode == left    ? juce::RectanglePlacement::xLeft
                            : placementMode == right ? juce::RectanglePlacement::xRight
                                                     : juce::RectanglePlacement::xMid;
    picture->drawWithin (g, getLocalBounds().toFloat(),
                         juce::RectanglePlacement (horizontal | juce::RectanglePlacement::yMid), opacity);
}

} // namespace crv
