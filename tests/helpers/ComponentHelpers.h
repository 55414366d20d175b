#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

namespace testing_helpers
{

/** Driving and looking at components without a running message loop. */

/** Presses and releases the mouse on the button. It is made to fire on the press, so that the
    click reaches its listeners at once instead of through the message queue. */
void click (juce::Button& button);

/** Calls visit on every component below parent, depth first. */
template <typename Visit>
void forEachDescendant (juce::Component& parent, Visit&& visit)
{
    for (auto* child : parent.getChildren())
    {
        visit (*child);
        forEachDescendant (*child, visit);
    }
}

} // namespace testing_helpers
