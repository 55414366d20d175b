#pragma once

#include "widgets/CrvComboBox.h"
#include "widgets/CrvKnob.h"
#include "widgets/ParameterGraphicalDisplay.h"

namespace crv::modulationIndicators
{

/** How the sections show that modulation moves a parameter. Each call changes (and repaints)
    the control only when what it shows changes. */

/** The modulation range the processor published for a parameter (0 when unmodulated), read
    from its tree of ranges keyed by parameter ID. */
float rangeOf (const juce::ValueTree& ranges, const juce::String& parameterID);

/** Shows a range as the knob's lime rim, held to 0..1; `squared` for the parameters the
    modulation acts on squared (rates, delay time, cutoff, gain). */
void showOnKnob (CrvKnob& knob, float range, bool squared);

/** Outlines a combo box in lime while its parameter is modulated. */
void showOnComboBox (CrvComboBox& box, bool modulated);

/** Rings a display in lime while its parameter is modulated. */
void showOnDisplay (ParameterGraphicalDisplay& display, bool modulated);

} // namespace crv::modulationIndicators
