#include "ControlFactories.h"

#include "CrvColours.h"

namespace crv
{

std::unique_ptr<CrvKnob> makeKnob (juce::Colour colour)
{
    auto knob = std::make_unique<CrvKnob>();
    knob->setSliderStyle (juce::Slider::RotaryVerticalDrag);
    knob->setRange (0.0, 1.0, 0.001);
    knob->setTextBoxStyle (juce::Slider::NoTextBox, true, 0, 0);
    knob->setColour (juce::Slider::backgroundColourId, juce::Colour (0x00272727));
    knob->setColour (juce::Slider::rotarySliderFillColourId, colour);
    knob->setWantsKeyboardFocus (false);
    return knob;
}

std::unique_ptr<CrvKnob> makeKnobWithTextBox (juce::Colour colour, const juce::String& unit)
{
    auto knob = makeKnob (colour);
    knob->setTextBoxStyle (juce::Slider::TextBoxBelow, false, 60, 12);
    knob->setColour (juce::Slider::textBoxBackgroundColourId, juce::Colours::transparentBlack);
    knob->setColour (juce::Slider::textBoxOutlineColourId, juce::Colours::transparentBlack);
    knob->setColour (juce::Slider::textBoxTextColourId, colour);
    knob->setTextValueSuffix (" " + unit);
    return knob;
}

std::unique_ptr<juce::Label> makeLabel (const juce::String& text)
{
    auto label = std::make_unique<juce::Label>();
    label->setText (text, juce::dontSendNotification);
    label->setColour (juce::Label::textColourId, CrvColours::text);
    label->setColour (juce::Label::backgroundColourId, juce::Colour (0x00272727));
    label->setEditable (false);
    label->setWantsKeyboardFocus (false);
    label->setJustificationType (juce::Justification::centred);
    label->setFont (juce::Font (10.0f));
    return label;
}

namespace
{
void styleTextButton (juce::TextButton& button, const juce::String& text, juce::Colour colour)
{
    button.setButtonText (text);
    button.setColour (juce::TextButton::buttonColourId, CrvColours::background);
    button.setColour (juce::TextButton::buttonOnColourId, CrvColours::background);
    button.setColour (juce::TextButton::textColourOnId, colour);
    button.setColour (juce::TextButton::textColourOffId, CrvColours::text);
    button.setWantsKeyboardFocus (false);
}
} // namespace

std::unique_ptr<juce::TextButton> makeTextButton (const juce::String& text, juce::Colour colour)
{
    auto button = std::make_unique<juce::TextButton>();
    styleTextButton (*button, text, colour);
    return button;
}

std::unique_ptr<CrvButton> makeToggleButton (const juce::String& text, juce::Colour colour)
{
    auto button = std::make_unique<CrvButton>();
    styleTextButton (*button, text, colour);
    button->setClickingTogglesState (true);
    return button;
}

std::unique_ptr<juce::DrawableButton> makeImageButton (const juce::Drawable& offPicture,
                                                       const juce::Drawable& onPicture)
{
    auto button = std::make_unique<juce::DrawableButton> ("", juce::DrawableButton::ImageFitted);
    button->setImages (&offPicture, nullptr, &onPicture, nullptr, &onPicture, nullptr, &onPicture);
    button->setClickingTogglesState (true);
    button->setWantsKeyboardFocus (false);
    button->setEdgeIndent (0); // the picture fills the button
    return button;
}

} // namespace crv
