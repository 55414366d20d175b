#pragma once

#include "MIDITarget.h"

#include <juce_audio_processors/juce_audio_processors.h>
#include <juce_gui_basics/juce_gui_basics.h>

namespace crv
{

/** A knob (or horizontal slider) that can be MIDI-learned with Alt-click, can draw its value
    arc from the centre (bipolar), and shows how far modulation moves it as a lime rim. Its text
    box takes a typed value on a double-click. */
class CrvKnob : public juce::Slider, public MIDITarget
{
public:
    CrvKnob();
    ~CrvKnob() override = default;

    void mouseDown (const juce::MouseEvent&) override;
    void paint (juce::Graphics&) override;
    /** The slider's number and unit, with a value that rounds to zero shown as a plain zero
        (never "-0.00 dB"). */
    juce::String getTextFromValue (double value) override;
    /** A typed number in the knob's unit, with or without the unit ("250", "250 Ms", "-3.5dB");
        any other text, or a number outside the range, gives the value the knob has. */
    double getValueFromText (const juce::String& text) override;
    /** The parameter's name and its own value text ("Delay 1 Time: 120 Ms"), and the controller
        that drives it. */
    juce::String getTooltip() override;

    /** The attached parameter (null for a knob that stands for none). */
    juce::RangedAudioParameter* parameter = nullptr;

    bool bipolar = false;
    float modulationAmount = 0.0f; // 0..1; 0 hides the rim
    bool squareModulation = false; // the amount acts squared (rates, delay time, cutoff)

private:
    void controllerMarkChanged() override { repaint(); }

    static constexpr float startAngle = 1.2f * juce::MathConstants<float>::pi;
    static constexpr float angleRange = 1.6f * juce::MathConstants<float>::pi;

    int textBoxHeightBelow() const;
    void paintModulationRim (juce::Graphics&, float proportion);
    void paintBipolarKnob (juce::Graphics&, float proportion);
    void paintBipolarBar (juce::Graphics&, float proportion);

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (CrvKnob)
};

} // namespace crv
