#include "ComponentHelpers.h"

namespace testing_helpers
{

void click (juce::Button& button)
{
    button.setTriggeredOnMouseDown (true);
    const auto centre = button.getLocalBounds().getCentre().toFloat();
    const auto now = juce::Time::getCurrentTime();
    const juce::MouseEvent event (juce::Desktop::getInstance().getMainMouseSource(), centre, {},
                                  juce::MouseInputSource::defaultPressure, juce::MouseInputSource::defaultOrientation,
                                  juce::MouseInputSource::defaultRotation, juce::MouseInputSource::defaultTiltX,
                                  juce::MouseInputSource::defaultTiltY, &button, &button, now, centre, now, 1, false);
    auto& component = static_cast<juce::Component&> (button); // the handlers are public there
    component.mouseDown (event);
    component.mouseUp (event);
}

} // namespace testing_helpers
