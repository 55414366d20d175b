#pragma once

#include "MIDITarget.h"

#include <juce_gui_basics/juce_gui_basics.h>

namespace crv
{

/** A knob (or horizontal slider) that can be MIDI-learned with Alt-click, can draw its value
    arc from the centre (bipolar), and shows how far modulation moves it as a lime rim. */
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

    bool bipolar = false;
    float modulationAmount = 0.0f; // 0..1; 0 hides the rim
    bool squareModulation = false; // the amount acts squared (rates, delay time, cutoff)

private:
    static constexpr float startAngle = 1.2f * juce::MathConstants<float>::pi;
    static constexpr float angleRange = 1.6f * juce::MathConstants<float>::pi;

    int textBoxHeightBelow() const;
    void paintModulationRim (juce::Graphics&, float proportion);
    void paintBipolarKnob (juce::Graphics&, float proportion);
    void paintBipolarBar (juce::Graphics&, float proportion);

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (CrvKnob)
};

} // namespace crv
