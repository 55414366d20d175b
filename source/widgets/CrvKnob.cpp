#include "CrvKnob.h"

#include <cmath>

#include "CrvColours.h"
#include "CrvLook.h"
#include "core/NumberText.h"

namespace crv
{

CrvKnob::CrvKnob() { setBufferedToImage (true); }

void CrvKnob::mouseDown (const juce::MouseEvent& event)
{
    if (event.mods.isAltDown() && parameterID.isNotEmpty())
    {
        showControllerMenu (*this);
        return;
    }

    Slider::mouseDown (event);
}

int CrvKnob::textBoxHeightBelow() const { return getTextBoxPosition() == TextBoxBelow ? getTextBoxHeight() : 0; }

void CrvKnob::paintModulationRim (juce::Graphics& g, float p)
{
    const int textHeight = textBoxHeightBelow();
    const float side = 2.0f * juce::jmin ((float) getWidth() * 0.5f, (float) (getHeight() - textHeight) * 0.5f);
    const juce::Rectangle<float> area (((float) getWidth() - side) * 0.5f,
                                       (float) (getHeight() - textHeight) * 0.5f - side * 0.5f, side, side);

    const float m = squareModulation ? modulationAmount * modulationAmount : modulationAmount;
    juce::Path slice;
    slice.addPieSegment (area, startAngle + p * angleRange, startAngle + (p + (1.0f - p) * m) * angleRange, 0.0f);

    g.setColour (CrvColours::lime.withAlpha (isEnabled() ? 0.8f : 0.2f));
    g.fillPath (slice);
}

void CrvKnob::paintBipolarKnob (juce::Graphics& g, float p)
{
    auto* look = dynamic_cast<CrvLook*> (&getLookAndFeel());
    if (look == nullptr)
        return;

    const float angle = startAngle + p * angleRange;
    const float top = juce::MathConstants<float>::twoPi;
    const auto area = getLocalBounds().withTrimmedBottom (textBoxHeightBelow());
    look->drawKnob (g, area, angle, p < 0.5f ? angle : top, p < 0.5f ? top : angle, *this);
}

void CrvKnob::paintBipolarBar (juce::Graphics& g, float p)
{
    const auto area = getLookAndFeel().getSliderLayout (*this).sliderBounds;
    const float halfWidth = (float) area.getWidth() * 0.5f;
    const float centre = (float) area.getX() + halfWidth;

    g.setColour (findColour (trackColourId).withBrightness (0.1f));
    g.fillRect (area);

    g.setColour (findColour (thumbColourId));
    g.fillRect (juce::Rectangle<float> (centre - 1.0f, (float) area.getY(), 2.0f, (float) area.getHeight())
                    .reduced (0.0f, 2.0f));

    const auto inner = area.toFloat().reduced (2.0f);
    if (p < 0.5f)
    {
        const float w = (1.0f - 2.0f * p) * halfWidth;
        g.fillRect (juce::Rectangle<float> (centre - w, inner.getY(), w, inner.getHeight()));
    }
    else
    {
        g.fillRect (juce::Rectangle<float> (centre, inner.getY(), (2.0f * p - 1.0f) * halfWidth, inner.getHeight()));
    }

    g.setGradientFill (juce::ColourGradient (juce::Colour (0x00ffffff), 0.0f, (float) area.getY(),
                                             juce::Colours::white.withAlpha (0.1f), 0.0f, (float) area.getBottom(),
                                             false));
    g.fillRect (area);
    g.setColour (CrvColours::outline);
    g.drawRect (area, 2);
}

void CrvKnob::paint (juce::Graphics& g)
{
    const auto p = (float) valueToProportionOfLength (getValue());
    const bool rotary = getSliderStyle() == RotaryVerticalDrag;

    if (rotary && modulationAmount != 0.0f)
        paintModulationRim (g, p);

    if (bipolar && rotary)
        paintBipolarKnob (g, p);
    else if (bipolar && getSliderStyle() == LinearHorizontal)
        paintBipolarBar (g, p);
    else
        Slider::paint (g);

    paintControllerMark (g, getLocalBounds().withTrimmedBottom (textBoxHeightBelow()).toFloat());
}

juce::String CrvKnob::getTextFromValue (double value)
{
    const double smallestShown = 0.5 * std::pow (10.0, -getNumDecimalPlacesToDisplay());
    return juce::Slider::getTextFromValue (std::abs (value) < smallestShown ? 0.0 : value);
}

double CrvKnob::getValueFromText (const juce::String& text)
{
    auto number = text.trim();
    const auto unit = getTextValueSuffix().trim();
    if (unit.isNotEmpty() && number.endsWithIgnoreCase (unit))
        number = number.dropLastCharacters (unit.length());

    const auto value = parseNumber (number);
    if (! value.has_value() || *value < getMinimum() || *value > getMaximum())
        return getValue();

    return *value;
}

juce::String CrvKnob::getTooltip()
{
    if (parameterName.isEmpty())
        return Slider::getTooltip();

    return describe (parameter != nullptr ? parameter->getCurrentValueAsText() : getTextFromValue (getValue()));
}

} // namespace crv
