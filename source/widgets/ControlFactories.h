#pragma once

#include "CrvButton.h"
#include "CrvKnob.h"

namespace crv
{

/** Factories that give every control of one kind the same settings. Each returns a new
    component that the caller owns. */

/** A rotary knob 0..1 (step 0.001), no text box, filled in the colour. */
std::unique_ptr<CrvKnob> makeKnob (juce::Colour colour);
/** A knob with a read-only 60 x 12 value box below it, " " + unit after the number. */
std::unique_ptr<CrvKnob> makeKnobWithTextBox (juce::Colour colour, const juce::String& unit);
/** A centred grey label, 10 pixels high. */
std::unique_ptr<juce::Label> makeLabel (const juce::String& text);
/** A dark text button whose text shows the colour when on. */
std::unique_ptr<juce::TextButton> makeTextButton (const juce::String& text, juce::Colour colour);
/** A learnable toggle button with the colours of makeTextButton. */
std::unique_ptr<CrvButton> makeToggleButton (const juce::String& text, juce::Colour colour);
/** A toggling picture button: the off picture normally, the on picture when down or on. */
std::unique_ptr<juce::DrawableButton> makeImageButton (const juce::Drawable& offPicture,
                                                       const juce::Drawable& onPicture);

} // namespace crv
