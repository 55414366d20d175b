#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

namespace crv
{

/** The plug-in's dark, flat style: one embedded typeface for all text, a small palette, and its
    own drawing of knobs, horizontal sliders, buttons, combo boxes, menus, scroll bars and tree
    boxes. Text sizes are on the editor's 840 x 660 canvas: the UI scale reaches them through the
    transform over the canvas, and menus through JUCE's scaling of a menu by its target
    component, so none of them carries the scale itself. */
class CrvLook : public juce::LookAndFeel_V2
{
public:
    /** scaleFactor points at the processor's UI scale, which outlives the look. */
    explicit CrvLook (const float* scaleFactor);
    ~CrvLook() override;

    juce::Typeface::Ptr getTypefaceForFont (const juce::Font&) override;

    int getDefaultScrollbarWidth() override { return 8; }
    int getScrollbarButtonSize (juce::ScrollBar&) override { return 0; }
    void drawScrollbar (juce::Graphics&, juce::ScrollBar&, int x, int y, int width, int height,
                        bool isScrollbarVertical, int thumbStartPosition, int thumbSize, bool isMouseOver,
                        bool isMouseDown) override;

    void drawTreeviewPlusMinusBox (juce::Graphics&, const juce::Rectangle<float>& area, juce::Colour backgroundColour,
                                   bool isOpen, bool isMouseOver) override;

    void drawPopupMenuBackground (juce::Graphics&, int width, int height) override;
    juce::Font getPopupMenuFont() override;
    void drawPopupMenuUpDownArrow (juce::Graphics&, int width, int height, bool isScrollUpArrow) override;
    void getIdealPopupMenuItemSize (const juce::String& text, bool isSeparator, int standardMenuItemHeight,
                                    int& idealWidth, int& idealHeight) override;

    void drawComboBox (juce::Graphics&, int width, int height, bool isButtonDown, int buttonX, int buttonY, int buttonW,
                       int buttonH, juce::ComboBox&) override;
    /** 0.7 of the box's height, smaller where the widest item would not fit beside the arrow. */
    juce::Font getComboBoxFont (juce::ComboBox&) override;
    void positionComboBoxText (juce::ComboBox&, juce::Label&) override;

    /** The value texts of sliders and combo boxes keep their full colour when disabled (a
        bypassed chain stays readable); other labels fade to half. */
    void drawLabel (juce::Graphics&, juce::Label&) override;

    void drawButtonBackground (juce::Graphics&, juce::Button&, const juce::Colour& backgroundColour,
                               bool shouldDrawButtonAsHighlighted, bool shouldDrawButtonAsDown) override;
    void drawButtonText (juce::Graphics&, juce::TextButton&, bool shouldDrawButtonAsHighlighted,
                         bool shouldDrawButtonAsDown) override;

    void drawLinearSlider (juce::Graphics&, int x, int y, int width, int height, float sliderPos, float minSliderPos,
                           float maxSliderPos, juce::Slider::SliderStyle, juce::Slider&) override;
    void drawLinearSliderBackground (juce::Graphics&, int x, int y, int width, int height, float sliderPos,
                                     float minSliderPos, float maxSliderPos, juce::Slider::SliderStyle,
                                     juce::Slider&) override;
    void drawLinearSliderThumb (juce::Graphics&, int x, int y, int width, int height, float sliderPos,
                                float minSliderPos, float maxSliderPos, juce::Slider::SliderStyle,
                                juce::Slider&) override;
    void drawRotarySlider (juce::Graphics&, int x, int y, int width, int height, float sliderPosProportional,
                           float rotaryStartAngle, float rotaryEndAngle, juce::Slider&) override;
    juce::Label* createSliderTextBox (juce::Slider&) override;

    /** Draws the knob in an area, with the value arc between two angles (the knob class uses it
        for bipolar arcs). */
    void drawKnob (juce::Graphics&, juce::Rectangle<int> area, float pointerAngle, float arcStart, float arcEnd,
                   juce::Slider&);

    /** Fill of the current value of a knob: its fill colour, at half alpha when disabled. */
    static juce::Colour knobFill (juce::Slider&);

    float getScale() const noexcept { return *scale; }

    /** The text box of sliders: a dark panel; the mouse wheel over it does nothing. An editable
        box starts typing on a double-click (a single click does nothing), and hovering it shows
        its slider's tooltip. */
    class SliderLabelComp : public juce::Label
    {
    public:
        void paint (juce::Graphics&) override;
        void mouseWheelMove (const juce::MouseEvent&, const juce::MouseWheelDetails&) override {}
        void mouseUp (const juce::MouseEvent&) override {}
        void mouseDoubleClick (const juce::MouseEvent&) override;
        juce::String getTooltip() override;
    };

private:
    static juce::Font clampedFont (juce::Typeface::Ptr, float height);
    juce::Font comboBoxFontFitting (juce::ComboBox&, float textWidth) const;
    static void drawSheen (juce::Graphics&, int width, int height);

    juce::Typeface::Ptr typeface;
    const float* scale;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (CrvLook)
};

} // namespace crv
