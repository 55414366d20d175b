// Renders the look, the controls and the displays into images and checks what a person would
// see at a few telling pixels. The images are kept in the build tree (widget-images/) for a
// reviewer to look at.

#include "BinaryData.h"
#include "helpers/ImageChecks.h"
#include "widgets/ControlFactories.h"
#include "widgets/CrvColours.h"
#include "widgets/CrvKnob.h"
#include "widgets/CrvLook.h"
#include "widgets/FilterModeDisplay.h"
#include "widgets/LFODisplay.h"
#include "widgets/OscilloscopeComponent.h"

#include <gtest/gtest.h>

#include <tuple>

using namespace testing_helpers;

namespace
{
/** A point on a circle around the component's centre, at an angle clockwise from 12 o'clock. */
juce::Point<int> onCircle (const juce::Component& c, float radius, float angle)
{
    const float cx = (float) c.getWidth() * 0.5f, cy = (float) c.getHeight() * 0.5f;
    return { juce::roundToInt (cx + radius * std::sin (angle)), juce::roundToInt (cy - radius * std::cos (angle)) };
}

constexpr float pi = juce::MathConstants<float>::pi;

struct WidgetTest : ::testing::Test
{
    float scale = 1.0f;
    crv::CrvLook look { &scale };

    std::unique_ptr<crv::CrvKnob> knob (float value, juce::Colour colour = crv::CrvColours::orange)
    {
        auto k = crv::makeKnob (colour);
        k->setLookAndFeel (&look);
        k->setBounds (0, 0, 100, 100);
        k->setValue (value, juce::dontSendNotification);
        return k;
    }

    void TearDown() override { juce::LookAndFeel::setDefaultLookAndFeel (nullptr); }
};
} // namespace

TEST_F (WidgetTest, KnobArcSpansFromTheStartToTheValue)
{
    const auto colour = crv::CrvColours::orange;
    auto atMin = knob (0.0f), atMax = knob (1.0f), atHalf = knob (0.5f);
    const auto minImage = render (*atMin, "knob-min"), maxImage = render (*atMax, "knob-max"),
               halfImage = render (*atHalf, "knob-half");

    const float ring = 0.8f * 48.0f; // between the cap (0.7 r) and the edge of the body (0.9 r)
    for (float angle : { 1.3f * pi, 2.0f * pi, 2.7f * pi })
    {
        const auto p = onCircle (*atMax, ring, angle);
        EXPECT_GT (likeness (maxImage.getPixelAt (p.x, p.y), colour), 0.85f) << angle / pi;
        EXPECT_LT (likeness (minImage.getPixelAt (p.x, p.y), colour), 0.7f) << angle / pi;
    }

    // Beyond the end angle (the gap at the bottom) there is never an arc.
    const auto gap = onCircle (*atMax, ring, 3.0f * pi);
    EXPECT_LT (likeness (maxImage.getPixelAt (gap.x, gap.y), colour), 0.7f);

    // At half the arc reaches 12 o'clock and stops.
    const auto before = onCircle (*atHalf, ring, 1.8f * pi), after = onCircle (*atHalf, ring, 2.3f * pi);
    EXPECT_GT (likeness (halfImage.getPixelAt (before.x, before.y), colour), 0.85f);
    EXPECT_LT (likeness (halfImage.getPixelAt (after.x, after.y), colour), 0.7f);
}

TEST_F (WidgetTest, BipolarKnobDrawsFromTwelveOClock)
{
    const auto colour = crv::CrvColours::yellow;
    auto centred = knob (0.5f, colour), low = knob (0.0f, colour);
    centred->bipolar = low->bipolar = true;
    const auto centredImage = render (*centred, "knob-bipolar-centre"), lowImage = render (*low, "knob-bipolar-min");

    const float ring = 0.8f * 48.0f;
    for (float angle : { 1.5f * pi, 1.9f * pi, 2.1f * pi, 2.5f * pi })
    {
        const auto p = onCircle (*centred, ring, angle);
        EXPECT_LT (likeness (centredImage.getPixelAt (p.x, p.y), colour), 0.7f) << angle / pi;
    }

    const auto left = onCircle (*low, ring, 1.5f * pi), right = onCircle (*low, ring, 2.5f * pi);
    EXPECT_GT (likeness (lowImage.getPixelAt (left.x, left.y), colour), 0.85f);
    EXPECT_LT (likeness (lowImage.getPixelAt (right.x, right.y), colour), 0.7f);
}

TEST_F (WidgetTest, DisabledKnobDrawsAtHalfAlpha)
{
    auto enabled = knob (1.0f, juce::Colours::white), disabled = knob (1.0f, juce::Colours::white);
    disabled->setEnabled (false);
    const auto on = render (*enabled, "knob-enabled"), off = render (*disabled, "knob-disabled");

    const auto p = onCircle (*enabled, 0.8f * 48.0f, 2.0f * pi);
    EXPECT_GT (on.getPixelAt (p.x, p.y).getBrightness(), 0.75f);
    EXPECT_LT (off.getPixelAt (p.x, p.y).getBrightness(), 0.6f);
    EXPECT_GT (off.getPixelAt (p.x, p.y).getBrightness(), 0.3f);
}

TEST_F (WidgetTest, ModulationRimCoversItsShareTowardsTheMaximum)
{
    auto k = knob (0.0f);
    k->modulationAmount = 0.5f;
    const auto image = render (*k, "knob-modulation-rim");

    const float rim = 49.0f; // the knob is drawn 2 pixels inside the rim
    const auto quarter = onCircle (*k, rim, 1.6f * pi), threeQuarters = onCircle (*k, rim, 2.4f * pi);
    EXPECT_GT (likeness (image.getPixelAt (quarter.x, quarter.y), crv::CrvColours::lime), 0.8f);
    EXPECT_LT (likeness (image.getPixelAt (threeQuarters.x, threeQuarters.y), crv::CrvColours::lime), 0.6f);

    k->setValue (1.0f, juce::dontSendNotification); // at the top: nothing left to show
    const auto full = render (*k, "knob-modulation-rim-at-max");
    for (float angle : { 1.4f * pi, 2.0f * pi, 2.6f * pi })
    {
        const auto p = onCircle (*k, rim, angle);
        EXPECT_LT (likeness (full.getPixelAt (p.x, p.y), crv::CrvColours::lime), 0.6f) << angle / pi;
    }
}

TEST_F (WidgetTest, ToggledAndPressedButtonsLookAlike)
{
    auto toggled = crv::makeToggleButton ("SYNC", crv::CrvColours::yellow);
    auto plain = crv::makeToggleButton ("SYNC", crv::CrvColours::yellow);
    for (auto* b : { toggled.get(), plain.get() })
    {
        b->setLookAndFeel (&look);
        b->setBounds (0, 0, 60, 20);
    }
    toggled->setToggleState (true, juce::dontSendNotification);

    const auto rendered = [&] (juce::TextButton& button, bool down, const char* name) {
        juce::Image image (juce::Image::ARGB, 60, 20, true);
        juce::Graphics g (image);
        look.drawButtonBackground (g, button, button.findColour (juce::TextButton::buttonColourId), false, down);
        look.drawButtonText (g, button, false, down);
        saveImage (image, "widget-images", name);
        return image;
    };

    const auto on = rendered (*toggled, false, "button-toggled"), pressed = rendered (*plain, true, "button-pressed");
    const auto off = rendered (*plain, false, "button-off");

    int differences = 0, againstOff = 0;
    for (int y = 0; y < 20; ++y)
        for (int x = 0; x < 60; ++x)
        {
            differences += on.getPixelAt (x, y) != pressed.getPixelAt (x, y) ? 1 : 0;
            againstOff += on.getPixelAt (x, y) != off.getPixelAt (x, y) ? 1 : 0;
        }

    EXPECT_EQ (differences, 0);
    EXPECT_GT (againstOff, 100);
}

TEST_F (WidgetTest, DisplaysPickTheRoundedPictureAndStayEmptyOutsideTheTable)
{
    crv::LFODisplay display;
    display.setLookAndFeel (&look);
    display.setBounds (0, 0, 60, 60);

    struct Case
    {
        float value;
        int index;
    };
    for (auto c : { Case { 2.4f, 2 }, Case { 2.5f, 2 }, Case { 2.6f, 3 }, Case { 6.0f, 6 } })
    {
        display.initialise (c.value, crv::CrvColours::yellow);
        EXPECT_EQ (display.getCurrentIndex(), c.index) << c.value;
    }
    EXPECT_EQ (display.getNumPictures(), 7);
    const auto withPicture = render (display, "lfo-display-smooth-random");

    // From any thread the new index is only stored; the display takes it up on the message thread.
    display.parameterChanged ("LFO_1_Wave", 9.0f);
    EXPECT_EQ (display.getCurrentIndex(), 6);
    display.refreshFromParameter();
    EXPECT_EQ (display.getCurrentIndex(), 9);
    const auto empty = render (display, "lfo-display-outside-table");

    int pictureDifference = 0;
    for (int y = 20; y < 40; ++y)
        for (int x = 20; x < 40; ++x)
            pictureDifference += withPicture.getPixelAt (x, y) != empty.getPixelAt (x, y) ? 1 : 0;
    EXPECT_GT (pictureDifference, 10);

    crv::FilterModeDisplay filter;
    filter.setBounds (0, 0, 60, 60);
    filter.initialise (3.0f, crv::CrvColours::purple);
    EXPECT_EQ (filter.getNumPictures(), 4);
    render (filter, "filter-display-notch");
}

TEST_F (WidgetTest, OscilloscopeClampsItsTraceAndDrawsNothingWhenOff)
{
    crv::OscilloscopeComponent scope (crv::CrvColours::purple);
    scope.setBounds (0, 0, 200, 100);

    float samples[256];
    for (int i = 0; i < 256; ++i)
        samples[i] = 3.0f * std::sin ((float) i * 0.1f); // far beyond the +-1 range
    scope.updateTrace (samples, 256);

    const auto bounds = scope.getTracePath().getBounds();
    EXPECT_GE (bounds.getY(), 0.0f);
    EXPECT_LE (bounds.getBottom(), 100.0f);
    EXPECT_NEAR (bounds.getRight(), 196.0f, 0.5f); // the newest sample at the right
    render (scope, "oscilloscope");

    scope.setScopeEnabled (false);
    EXPECT_TRUE (scope.getTracePath().isEmpty());
    scope.updateTrace (samples, 256);
    EXPECT_TRUE (scope.getTracePath().isEmpty());
    const auto off = render (scope, "oscilloscope-off");
    EXPECT_LT (likeness (off.getPixelAt (100, 50), crv::CrvColours::purple), 0.6f);
}

TEST_F (WidgetTest, FontsComeFromTheEmbeddedTypefaceAtTheCanvasSize)
{
    for (auto name : { "Arial", "Courier New", "Some Missing Font" })
        EXPECT_EQ (look.getTypefaceForFont (juce::Font (name, 12.0f, juce::Font::bold))->getName(), "Roboto") << name;

    // The UI scale reaches text through the transforms over it (the canvas's, a menu's), so the
    // look's sizes stay those of the 840 x 660 canvas at any scale.
    scale = 1.25f;
    EXPECT_FLOAT_EQ (look.getPopupMenuFont().getHeight(), 12.0f);

    juce::ComboBox box;
    box.setBounds (0, 0, 100, 20);
    EXPECT_FLOAT_EQ (look.getComboBoxFont (box).getHeight(), 14.0f);

    int width = 0, height = 0;
    look.getIdealPopupMenuItemSize ("", true, 0, width, height);
    EXPECT_EQ (height, 10);
}

TEST (KnobText, AValueThatRoundsToZeroReadsAsAPlainZero)
{
    crv::CrvKnob knob;
    knob.setRange (-70.0, 12.0, 0.01);
    knob.setTextValueSuffix (" dB");

    struct Case
    {
        double value;
        const char* text;
    };
    for (auto c : { Case { -1.6e-6, "0.00 dB" }, Case { -0.0, "0.00 dB" }, Case { -0.004, "0.00 dB" },
                    Case { -0.01, "-0.01 dB" }, Case { 3.0, "3.00 dB" } })
        EXPECT_EQ (knob.getTextFromValue (c.value), c.text) << c.value;
}

namespace
{
/** The smallest rectangle holding every pixel that shows the colour clearly. */
juce::Rectangle<int> extentOf (const juce::Image& image, juce::Colour colour)
{
    juce::Rectangle<int> extent;
    for (int y = 0; y < image.getHeight(); ++y)
        for (int x = 0; x < image.getWidth(); ++x)
            if (likeness (image.getPixelAt (x, y), colour) > 0.8f)
                extent = extent.isEmpty() ? juce::Rectangle<int> (x, y, 1, 1)
                                          : extent.getUnion (juce::Rectangle<int> (x, y, 1, 1));
    return extent;
}

/** The WCAG contrast ratio of two opaque colours (1 to 21). */
float contrast (juce::Colour a, juce::Colour b)
{
    const auto luminance = [] (juce::Colour c) {
        const auto linear = [] (juce::uint8 v) {
            const float s = (float) v / 255.0f;
            return s <= 0.03928f ? s / 12.92f : std::pow ((s + 0.055f) / 1.055f, 2.4f);
        };
        return 0.2126f * linear (c.getRed()) + 0.7152f * linear (c.getGreen()) + 0.0722f * linear (c.getBlue());
    };
    const float la = luminance (a), lb = luminance (b);
    return (juce::jmax (la, lb) + 0.05f) / (juce::jmin (la, lb) + 0.05f);
}
} // namespace

TEST_F (WidgetTest, PicturesFillTheirControls)
{
    // The chain switches: 12 x 12 buttons whose picture (a symbol three quarters of its square) must
    // fill them.
    const auto on = juce::Drawable::createFromImageData (BinaryData::ActiveOn_button_svg,
                                                         BinaryData::ActiveOn_button_svgSize);
    auto power = crv::makeImageButton (*on, *on);
    power->setLookAndFeel (&look);
    power->setBounds (0, 0, 12, 12);
    const auto powerExtent = extentOf (render (*power, "power-button"), juce::Colour (0xff42d2dd));
    EXPECT_GE (powerExtent.getWidth(), 9);
    EXPECT_GE (powerExtent.getHeight(), 9);

    // The wave and filter pictures run across the inner disc of their 50-pixel displays (34
    // pixels wide; they drew 22 pixels wide in a 22-pixel square).
    crv::LFODisplay wave;
    wave.initialise (0.0f, crv::CrvColours::yellow);
    crv::FilterModeDisplay filter;
    filter.initialise (0.0f, crv::CrvColours::purple);
    for (auto [display, colour, name] : { std::tuple<crv::ParameterGraphicalDisplay*, juce::Colour, const char*> {
                                              &wave, crv::CrvColours::yellow, "lfo-display-sine" },
                                          { &filter, crv::CrvColours::purple, "filter-display-lpf" } })
    {
        display->setBounds (0, 0, 50, 50);
        const auto extent = extentOf (render (*display, name), colour);
        EXPECT_GE (extent.getWidth(), 26) << name; // three quarters of the disc, at full colour
        EXPECT_GE (extent.getHeight(), 5) << name;
    }
}

TEST_F (WidgetTest, ABypassedKnobsValueStaysReadable)
{
    // The chains' colours; the arc and pointer of a disabled knob fade, its value text does not.
    for (auto colour : { crv::CrvColours::accent, crv::CrvColours::orange, crv::CrvColours::green })
    {
        auto k = crv::makeKnobWithTextBox (colour, "dB");
        k->setLookAndFeel (&look);
        k->setRange (-70.0, 0.0, 0.01);
        k->setBounds (0, 0, 60, 62);
        k->setValue (-6.0, juce::dontSendNotification);
        k->setEnabled (false);
        const auto image = render (*k, "knob-bypassed-" + colour.toDisplayString (false));

        const auto box = juce::Rectangle<int> (0, 50, 60, 12);
        const auto background = image.getPixelAt (box.getX() + 1, box.getY() + 1);
        float best = 1.0f;
        for (int y = box.getY(); y < box.getBottom(); ++y)
            for (int x = box.getX(); x < box.getRight(); ++x)
                best = juce::jmax (best, contrast (image.getPixelAt (x, y), background));
        EXPECT_GE (best, 3.0f) << colour.toDisplayString (false);
    }
}

TEST_F (WidgetTest, AMappedControllerMarksTheKnobAndNamesItInTheTooltip)
{
    auto k = knob (0.5f);
    k->parameterName = "Delay_1_Time";
    const auto corner = juce::Point<int> (97, 2); // beyond the round knob
    EXPECT_LT (likeness (render (*k, "knob-unmapped").getPixelAt (corner.x, corner.y), crv::CrvColours::lime), 0.6f);
    EXPECT_FALSE (k->getTooltip().contains ("CC"));

    k->showMappedController (74);
    EXPECT_GT (likeness (render (*k, "knob-mapped").getPixelAt (corner.x, corner.y), crv::CrvColours::lime), 0.85f);
    EXPECT_TRUE (k->getTooltip().startsWith ("Delay 1 Time: ")) << k->getTooltip();
    EXPECT_TRUE (k->getTooltip().endsWith ("\nCC 74")) << k->getTooltip();
}

TEST (KnobText, TypedTextIsReadAsANumberInTheKnobsUnit)
{
    crv::CrvKnob knob;
    knob.setRange (1.0, 1000.0, 0.01);
    knob.setTextValueSuffix (" Ms");
    knob.setValue (120.0, juce::dontSendNotification);

    struct Case
    {
        const char* typed;
        double value;
    };
    for (auto c : { Case { "250", 250.0 }, Case { "250 Ms", 250.0 }, Case { "250ms", 250.0 }, Case { "+7.5", 7.5 },
                    Case { "1000", 1000.0 }, Case { "1e3", 1000.0 }, Case { "1001", 120.0 }, Case { "0.5", 120.0 },
                    Case { "12 Hz", 120.0 }, Case { "abc", 120.0 }, Case { "", 120.0 }, Case { "nan", 120.0 } })
        EXPECT_DOUBLE_EQ (knob.getValueFromText (c.typed), c.value) << c.typed;
}
