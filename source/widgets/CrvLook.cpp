#include "CrvLook.h"

#include "BinaryData.h"
#include "CrvColours.h"

namespace crv
{

namespace
{
const juce::Colour black { 0xff000000 };
const juce::Colour transparentWhite { 0x00ffffff };

juce::Colour whiteAlpha (float alpha) { return juce::Colours::white.withAlpha (alpha); }

constexpr float popupMenuFontHeight = 12.0f;
constexpr float comboBoxFontShare = 0.7f; // of the box's height
constexpr int labelSideBorders = 2 * 5; // a juce::Label's default left and right borders

#if JUCE_WINDOWS
/** The vertical metrics a TrueType font's tables give, in font units (0 where a table is missing). */
struct VerticalMetrics
{
    int hheaAscender = 0, hheaDescender = 0; // the descender below zero
    int winAscent = 0, winDescent = 0; // OS/2 table, both above zero
};

VerticalMetrics readVerticalMetrics (const void* data, size_t size)
{
    const auto* bytes = static_cast<const juce::uint8*> (data);
    const auto u16 = [&] (size_t at) { return at + 2 <= size ? (int) ((bytes[at] << 8) | bytes[at + 1]) : 0; };
    const auto s16 = [&] (size_t at) { return (int) (juce::int16) u16 (at); };
    const auto u32 = [&] (size_t at) { return (size_t) u16 (at) << 16 | (size_t) u16 (at + 2); };

    VerticalMetrics m;
    for (int i = 0, numTables = u16 (4); i < numTables; ++i)
    {
        const size_t entry = 12 + 16 * (size_t) i;
        if (entry + 16 > size)
            break;

        const juce::String tag ((const char*) bytes + entry, 4);
        const auto table = u32 (entry + 8);
        if (tag == "hhea")
        {
            m.hheaAscender = s16 (table + 4);
            m.hheaDescender = s16 (table + 6);
        }
        else if (tag == "OS/2")
        {
            m.winAscent = u16 (table + 74);
            m.winDescent = u16 (table + 76);
        }
    }
    return m;
}

/** A typeface whose glyphs and advances are scaled around the baseline, with its own ascent.
    JUCE's FreeType typeface on Linux takes a font's height as the hhea ascender to descender
    span; its GDI typeface on Windows takes the OS/2 usWinAscent to usWinDescent span, which for
    Roboto is an eighth taller, and so drew every text an eighth smaller than on Linux. */
class RescaledTypeface : public juce::Typeface
{
public:
    RescaledTypeface (juce::Typeface::Ptr platformFace, float glyphScale, float ascentShare)
        : juce::Typeface (platformFace->getName(), platformFace->getStyle()), face (platformFace), scale (glyphScale),
          ascent (ascentShare)
    {}

    float getAscent() const override { return ascent; }
    float getDescent() const override { return 1.0f - ascent; }
    float getHeightToPointsFactor() const override { return face->getHeightToPointsFactor() * scale; }
    float getStringWidth (const juce::String& text) override { return face->getStringWidth (text) * scale; }

    void getGlyphPositions (const juce::String& text, juce::Array<int>& glyphs, juce::Array<float>& xOffsets) override
    {
        face->getGlyphPositions (text, glyphs, xOffsets);
        for (auto& x : xOffsets)
            x *= scale;
    }

    bool getOutlineForGlyph (int glyphNumber, juce::Path& path) override
    {
        if (! face->getOutlineForGlyph (glyphNumber, path))
            return false;

        path.applyTransform (juce::AffineTransform::scale (scale));
        return true;
    }

private:
    juce::Typeface::Ptr face;
    float scale, ascent;
};
#endif

/** The embedded typeface, its text the same size on every system: sized as FreeType sizes it. */
juce::Typeface::Ptr createTypeface (const void* data, size_t size)
{
    auto face = juce::Typeface::createSystemTypefaceFor (data, size);
#if JUCE_WINDOWS
    const auto m = readVerticalMetrics (data, size);
    const int hheaHeight = m.hheaAscender - m.hheaDescender, winHeight = m.winAscent + m.winDescent;
    if (face != nullptr && hheaHeight > 0 && winHeight > 0 && hheaHeight != winHeight)
        return new RescaledTypeface (face, (float) winHeight / (float) hheaHeight,
                                     (float) m.hheaAscender / (float) hheaHeight);
#endif
    return face;
}
} // namespace

CrvLook::CrvLook (const float* scaleFactor)
    : typeface (createTypeface (BinaryData::RobotoMedium_ttf, BinaryData::RobotoMedium_ttfSize)), scale (scaleFactor)
{
    struct Entry
    {
        int id;
        juce::uint32 argb;
    };
    const Entry defaultColours[] = {
        { juce::PopupMenu::textColourId, 0xffbdbdbd },
        { juce::PopupMenu::highlightedBackgroundColourId, 0xffbdbdbd },
        { juce::PopupMenu::highlightedTextColourId, 0xff272727 },
        { juce::TooltipWindow::backgroundColourId, 0xffbdbdbd },
        { juce::TooltipWindow::textColourId, 0xff272727 },
        { juce::TooltipWindow::outlineColourId, 0xff000000 },
        { juce::ComboBox::backgroundColourId, 0xff272727 },
        { juce::ComboBox::textColourId, 0xffbdbdbd },
        { juce::ComboBox::outlineColourId, 0xff303030 },
        { juce::ComboBox::arrowColourId, 0xffbdbdbd },
        { juce::ListBox::backgroundColourId, 0xff272727 },
        { juce::DirectoryContentsDisplayComponent::textColourId, 0xffbdbdbd },
        { juce::DirectoryContentsDisplayComponent::highlightColourId, 0xff1c91ab },
        { juce::TreeView::backgroundColourId, 0xff272727 },
        { juce::TreeView::linesColourId, 0xffbdbdbd },
        { juce::DrawableButton::backgroundOnColourId, 0x00ffffff },
        { juce::DrawableButton::backgroundColourId, 0x00ffffff },
    };

    for (auto& c : defaultColours)
        setColour (c.id, juce::Colour (c.argb));
}

CrvLook::~CrvLook() = default;

juce::Typeface::Ptr CrvLook::getTypefaceForFont (const juce::Font&) { return typeface; }

juce::Font CrvLook::clampedFont (juce::Typeface::Ptr face, float height)
{
    return juce::Font (face).withHeight (juce::jlimit (0.1f, 10000.0f, height));
}

void CrvLook::drawSheen (juce::Graphics& g, int width, int height)
{
    g.setGradientFill (juce::ColourGradient (whiteAlpha (0.01f), 0.25f * (float) width, 0.0f, whiteAlpha (0.0f),
                                             0.75f * (float) width, (float) height, false));
    g.fillRect (0, 0, width, height);
}

//==============================================================================
void CrvLook::drawScrollbar (juce::Graphics& g, juce::ScrollBar&, int x, int y, int width, int height, bool vertical,
                             int thumbStart, int thumbSize, bool, bool)
{
    g.setColour (CrvColours::background);
    g.fillRect (x, y, width, height);

    const int indent = juce::jmin (width, height) >= 16 ? 1 : 0;
    const int thumbIndent = indent + 1;

    const juce::Rectangle<float> slot ((float) (x + indent), (float) (y + indent), (float) (width - 2 * indent),
                                       (float) (height - 2 * indent));
    g.setColour (CrvColours::text);
    g.fillRoundedRectangle (slot, 0.5f * (vertical ? slot.getWidth() : slot.getHeight()));

    if (thumbSize <= 0)
        return;

    const auto thumb = vertical ? juce::Rectangle<float> ((float) (x + thumbIndent), (float) (thumbStart + thumbIndent),
                                                          (float) (width - 2 * thumbIndent),
                                                          (float) (thumbSize - 2 * thumbIndent))
                                : juce::Rectangle<float> ((float) (thumbStart + thumbIndent), (float) (y + thumbIndent),
                                                          (float) (thumbSize - 2 * thumbIndent),
                                                          (float) (height - 2 * thumbIndent));
    const float corner = 0.5f * juce::jmin (thumb.getWidth(), thumb.getHeight());

    g.setColour (CrvColours::background);
    g.fillRoundedRectangle (thumb, corner);
    g.setColour (juce::Colour (0x4c000000));
    g.drawRoundedRectangle (thumb, corner, 0.4f);
}

void CrvLook::drawTreeviewPlusMinusBox (juce::Graphics& g, const juce::Rectangle<float>& area, juce::Colour,
                                        bool isOpen, bool)
{
    const int side = juce::roundToInt (juce::jmin (16.0f, area.getWidth(), area.getHeight()) * 0.7f) | 1;
    const int bx = ((int) area.getWidth() - side) / 2 + (int) area.getX();
    const int by = ((int) area.getHeight() - side) / 2 + (int) area.getY();

    g.setColour (CrvColours::text);
    g.fillRect (bx, by, side, side);
    g.setColour (CrvColours::background);
    g.drawRect (bx, by, side, side, 1);

    const int bar = side / 2 + 1;
    g.fillRect (bx + (side - bar) / 2, by + side / 2, bar, 1);
    if (! isOpen)
        g.fillRect (bx + side / 2, by + (side - bar) / 2, 1, bar);
}

//==============================================================================
void CrvLook::drawPopupMenuBackground (juce::Graphics& g, int width, int height)
{
    g.fillAll (CrvColours::background);
    g.setColour (CrvColours::outline);
    g.drawRect (0, 0, width, height, 2);
}

juce::Font CrvLook::getPopupMenuFont() { return clampedFont (typeface, popupMenuFontHeight); }

void CrvLook::drawPopupMenuUpDownArrow (juce::Graphics& g, int width, int height, bool isScrollUpArrow)
{
    const float w = (float) width, h = (float) height;
    g.setGradientFill (juce::ColourGradient (CrvColours::background, 0.0f, h * 0.5f,
                                             CrvColours::background.withAlpha (0.0f), 0.0f, isScrollUpArrow ? h : 0.0f,
                                             false));
    g.fillRect (1, 1, width - 2, height - 2);

    const float y1 = isScrollUpArrow ? h * 0.6f : h * 0.3f;
    const float y2 = isScrollUpArrow ? h * 0.3f : h * 0.6f;
    juce::Path arrow;
    arrow.addTriangle (w * 0.5f - h * 0.3f, y1, w * 0.5f + h * 0.3f, y1, w * 0.5f, y2);
    g.setColour (CrvColours::text);
    g.fillPath (arrow);
}

void CrvLook::getIdealPopupMenuItemSize (const juce::String& text, bool isSeparator, int standardHeight,
                                         int& idealWidth, int& idealHeight)
{
    if (isSeparator)
    {
        idealWidth = 50;
        idealHeight = standardHeight > 0 ? standardHeight / 2 : 10;
        return;
    }

    auto font = getPopupMenuFont();
    if (standardHeight > 0 && font.getHeight() > (float) standardHeight / 1.3f)
        font.setHeight ((float) standardHeight / 1.3f);

    idealHeight = standardHeight > 0 ? standardHeight : juce::roundToInt (font.getHeight() * 1.3f);
    idealWidth = (int) std::ceil (font.getStringWidthFloat (text)) + idealHeight * 2;
}

//==============================================================================
void CrvLook::drawComboBox (juce::Graphics& g, int width, int height, bool, int buttonX, int buttonY, int buttonW,
                            int buttonH, juce::ComboBox& box)
{
    g.setColour (box.findColour (juce::ComboBox::backgroundColourId));
    g.fillRect (0, 0, width, height);
    drawSheen (g, width, height);

    const juce::Rectangle<int> bounds (0, 0, width, height);
    g.setColour (black);
    g.drawRect (bounds, 1);
    g.fillRect (bounds.withHeight (2).translated (0, height - 2));

    g.setColour (box.findColour (juce::ComboBox::outlineColourId));
    g.drawRect (bounds.reduced (2), 1);

    if (box.isEnabled())
    {
        const float bx = (float) buttonX, by = (float) buttonY, bw = (float) buttonW, bh = (float) buttonH;
        juce::Path arrow;
        arrow.addTriangle (bx + bw * 0.5f, by + bh * 0.7f, bx + bw * 0.7f, by + bh * 0.4f, bx + bw * 0.3f,
                           by + bh * 0.4f);
        g.setColour (box.findColour (juce::ComboBox::arrowColourId));
        g.fillPath (arrow);
    }
}

juce::Font CrvLook::comboBoxFontFitting (juce::ComboBox& box, float textWidth) const
{
    auto font = clampedFont (typeface, (float) box.getHeight() * comboBoxFontShare);

    float widest = font.getStringWidthFloat (box.getTextWhenNothingSelected());
    for (int i = 0; i < box.getNumItems(); ++i)
        widest = juce::jmax (widest, font.getStringWidthFloat (box.getItemText (i)));

    // A text's width grows in step with the font's height; the small margin absorbs rounding
    // of the glyph advances.
    if (widest > textWidth && textWidth > 0.0f)
        font = clampedFont (typeface, font.getHeight() * textWidth / widest * 0.98f);

    return font;
}

juce::Font CrvLook::getComboBoxFont (juce::ComboBox& box)
{
    // The text area LookAndFeel_V2 gives the box's label, less the label's side borders.
    return comboBoxFontFitting (box, (float) (box.getWidth() + 3 - box.getHeight() - labelSideBorders));
}

void CrvLook::positionComboBoxText (juce::ComboBox& box, juce::Label& label)
{
    LookAndFeel_V2::positionComboBoxText (box, label);
    label.setFont (comboBoxFontFitting (
        box, (float) getLabelBorderSize (label).subtractedFrom (label.getLocalBounds()).getWidth()));
}

void CrvLook::drawLabel (juce::Graphics& g, juce::Label& label)
{
    g.fillAll (label.findColour (juce::Label::backgroundColourId));

    if (! label.isBeingEdited())
    {
        const auto* parent = label.getParentComponent();
        const bool showsValue = dynamic_cast<const juce::Slider*> (parent) != nullptr
                                || dynamic_cast<const juce::ComboBox*> (parent) != nullptr;
        const float alpha = label.isEnabled() || showsValue ? 1.0f : 0.5f;
        const auto font = getLabelFont (label);
        const auto textArea = getLabelBorderSize (label).subtractedFrom (label.getLocalBounds());

        g.setColour (label.findColour (juce::Label::textColourId).withMultipliedAlpha (alpha));
        g.setFont (font);
        g.drawFittedText (label.getText(), textArea, label.getJustificationType(),
                          juce::jmax (1, (int) ((float) textArea.getHeight() / font.getHeight())),
                          label.getMinimumHorizontalScale());
        g.setColour (label.findColour (juce::Label::outlineColourId).withMultipliedAlpha (alpha));
    }
    else if (label.isEnabled())
    {
        g.setColour (label.findColour (juce::Label::outlineColourId));
    }

    g.drawRect (label.getLocalBounds());
}

//==============================================================================
void CrvLook::drawButtonBackground (juce::Graphics& g, juce::Button& button, const juce::Colour& backgroundColour, bool,
                                    bool isDown)
{
    const int width = button.getWidth(), height = button.getHeight();
    const juce::Rectangle<int> bounds (0, 0, width, height);

    if (button.getToggleState() || isDown)
    {
        g.setColour (backgroundColour.withMultipliedBrightness (0.8f));
        g.fillRect (bounds);

        const auto inner = bounds.reduced (0, 1);
        g.setColour (black);
        g.drawRect (inner, 1);
        g.fillRect (inner.withHeight (2));
        g.fillRect (inner.withHeight (2).translated (0, inner.getHeight() - 2));
        return;
    }

    g.setColour (backgroundColour);
    g.fillRect (bounds);
    drawSheen (g, width, height);
    g.setColour (black);
    g.drawRect (bounds, 1);
    g.fillRect (bounds.withHeight (2).translated (0, height - 2));
    g.setColour (CrvColours::outline);
    g.drawRect (bounds.reduced (2), 1);
}

void CrvLook::drawButtonText (juce::Graphics& g, juce::TextButton& button, bool, bool isDown)
{
    g.setFont (getTextButtonFont (button, button.getHeight()));

    const bool on = button.getToggleState() || isDown;
    g.setColour (button.findColour (on ? juce::TextButton::textColourOnId : juce::TextButton::textColourOffId)
                     .withMultipliedAlpha (button.isEnabled() ? 1.0f : 0.5f));

    const int yIndent = juce::jmin (4, button.proportionOfHeight (0.3f));
    const int cornerSize = juce::jmin (button.getHeight(), button.getWidth()) / 2;
    const int fontHeight = juce::roundToInt (g.getCurrentFont().getHeight() * 0.6f);
    const int leftIndent = juce::jmin (fontHeight, 2 + cornerSize / (button.isConnectedOnLeft() ? 4 : 2));
    const int rightIndent = juce::jmin (fontHeight, 2 + cornerSize / (button.isConnectedOnRight() ? 4 : 2));
    const int textWidth = button.getWidth() - leftIndent - rightIndent;

    if (textWidth > 0)
        g.drawFittedText (button.getButtonText(), leftIndent, yIndent, textWidth, button.getHeight() - yIndent * 2,
                          juce::Justification::centred, 2);
}

//==============================================================================
void CrvLook::drawLinearSlider (juce::Graphics& g, int x, int y, int width, int height, float sliderPos,
                                float minSliderPos, float maxSliderPos, juce::Slider::SliderStyle style,
                                juce::Slider& slider)
{
    g.fillAll (slider.findColour (juce::Slider::backgroundColourId));
    drawLinearSliderBackground (g, x, y, width, height, sliderPos, minSliderPos, maxSliderPos, style, slider);
}

void CrvLook::drawLinearSliderBackground (juce::Graphics& g, int x, int y, int width, int height, float sliderPos,
                                          float, float, juce::Slider::SliderStyle, juce::Slider& slider)
{
    const juce::Rectangle<int> r (x, y, width, height);
    g.setColour (slider.findColour (juce::Slider::trackColourId).withBrightness (0.1f));
    g.fillRect (r);

    g.setColour (slider.findColour (juce::Slider::thumbColourId));
    g.fillRect (r.withWidth ((int) sliderPos - x).reduced (2));

    g.setGradientFill (juce::ColourGradient (transparentWhite, (float) x, (float) y, whiteAlpha (0.1f), (float) x,
                                             (float) (y + height), false));
    g.fillRect (r);

    g.setColour (CrvColours::outline);
    g.drawRect (r, 2);
}

void CrvLook::drawLinearSliderThumb (juce::Graphics&, int, int, int, int, float, float, float,
                                     juce::Slider::SliderStyle, juce::Slider&)
{}

juce::Colour CrvLook::knobFill (juce::Slider& slider)
{
    return slider.findColour (juce::Slider::rotarySliderFillColourId).withAlpha (slider.isEnabled() ? 1.0f : 0.5f);
}

void CrvLook::drawKnob (juce::Graphics& g, juce::Rectangle<int> area, float angle, float arcStart, float arcEnd,
                        juce::Slider& slider)
{
    const float centreX = (float) area.getX() + (float) area.getWidth() * 0.5f;
    const float centreY = (float) area.getY() + (float) area.getHeight() * 0.5f;
    const float r = (float) (juce::jmin (area.getHeight() / 2, area.getWidth() / 2) - 2);
    const float rx = centreX - r, ry = centreY - r, d = 2.0f * r;
    const float height = (float) slider.getHeight();
    const auto fill = knobFill (slider);

    g.setColour (black);
    g.fillEllipse (rx, ry, d, d);
    g.setGradientFill (juce::ColourGradient (whiteAlpha (0.1f), 0.0f, 0.0f, transparentWhite, 0.0f, height, false));
    g.fillEllipse (rx, ry, d, d);

    const juce::Rectangle<float> body (rx + 0.1f * r, ry + 0.1f * r, 0.9f * d, 0.9f * d);
    g.setGradientFill (juce::ColourGradient (CrvColours::background, (float) slider.getWidth() * 0.5f, height * 0.5f,
                                             CrvColours::knobRim, body.getX(), body.getY(), true));
    g.fillEllipse (body);

    if (arcEnd != arcStart)
    {
        juce::Path arc;
        arc.addPieSegment (body, arcStart, arcEnd, 0.2f);
        g.setColour (fill.withMultipliedAlpha (0.8f));
        g.fillPath (arc);
    }

    const juce::Rectangle<float> cap (rx + 0.3f * r, ry + 0.3f * r, 0.7f * d, 0.7f * d);
    const juce::ColourGradient capGradient (CrvColours::knobRim, 0.0f, 0.0f, CrvColours::background, 0.0f, height,
                                            false);
    g.setGradientFill (capGradient);
    g.fillEllipse (cap);

    juce::Path pointer;
    pointer.addLineSegment ({ 0.0f, 0.0f, 0.0f, -0.7f * r }, 0.05f * d);
    g.setColour (fill);
    g.fillPath (pointer, juce::AffineTransform::rotation (angle).translated (centreX, centreY));

    g.setColour (black);
    g.drawEllipse (cap, 2.0f);

    g.setGradientFill (capGradient);
    g.fillEllipse (rx + 0.7f * r, ry + 0.7f * r, 0.3f * d, 0.3f * d);
}

void CrvLook::drawRotarySlider (juce::Graphics& g, int x, int y, int width, int height, float pos, float startAngle,
                                float endAngle, juce::Slider& slider)
{
    const float angle = startAngle + pos * (endAngle - startAngle);
    drawKnob (g, { x, y, width, height }, angle, startAngle, angle, slider);
}

juce::Label* CrvLook::createSliderTextBox (juce::Slider& slider)
{
    auto* label = new SliderLabelComp();
    label->setJustificationType (juce::Justification::centred);
    label->setKeyboardType (juce::TextInputTarget::decimalKeyboard);
    label->setFont (juce::Font (10.0f));

    const bool bar = slider.getSliderStyle() == juce::Slider::LinearBar
                     || slider.getSliderStyle() == juce::Slider::LinearBarVertical;
    label->setColour (juce::Label::textColourId, slider.findColour (juce::Slider::textBoxTextColourId));
    label->setColour (juce::Label::backgroundColourId,
                      bar ? juce::Colours::transparentBlack
                          : slider.findColour (juce::Slider::textBoxBackgroundColourId));
    label->setColour (juce::Label::outlineColourId, slider.findColour (juce::Slider::textBoxOutlineColourId));
    label->setColour (juce::TextEditor::textColourId, slider.findColour (juce::Slider::textBoxTextColourId));
    label->setColour (juce::TextEditor::backgroundColourId,
                      slider.findColour (juce::Slider::textBoxBackgroundColourId).withAlpha (bar ? 0.7f : 1.0f));
    label->setColour (juce::TextEditor::outlineColourId, slider.findColour (juce::Slider::textBoxOutlineColourId));
    label->setColour (juce::TextEditor::highlightColourId, slider.findColour (juce::Slider::textBoxHighlightColourId));
    return label;
}

void CrvLook::SliderLabelComp::mouseDoubleClick (const juce::MouseEvent& event)
{
    if (isEditable() && isEnabled() && ! event.mods.isPopupMenu())
        showEditor();
}

juce::String CrvLook::SliderLabelComp::getTooltip()
{
    if (auto* slider = dynamic_cast<juce::Slider*> (getParentComponent()))
        return slider->getTooltip();

    return Label::getTooltip();
}

void CrvLook::SliderLabelComp::paint (juce::Graphics& g)
{
    g.setColour (CrvColours::background.withMultipliedBrightness (0.3f));
    g.fillRect (getLocalBounds());
    Label::paint (g);
}

} // namespace crv
