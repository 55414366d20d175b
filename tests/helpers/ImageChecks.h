#pragma once

// Pictures of components for tests that check what a person would see at a few telling pixels;
// each picture is also written under the working folder for a reviewer to look at.

#include <juce_gui_basics/juce_gui_basics.h>

namespace testing_helpers
{

/** Writes the image as folderName/name.png under the working folder, replacing an older file. */
void saveImage (const juce::Image& image, const juce::String& folderName, const juce::String& name);

/** The component painted whole over the panel colour, at its own size; kept in widget-images/. */
juce::Image render (juce::Component& component, const juce::String& name);

/** The component as the screen shows it at the scale (1 = its own size); kept in editor-images/. */
void saveScreenshot (juce::Component& component, const juce::String& name, float scale);

/** How strongly a pixel shows a colour: 1 for the colour itself, 0 for the farthest from it. */
float likeness (juce::Colour pixel, juce::Colour colour);

} // namespace testing_helpers
