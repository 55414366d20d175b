#pragma once

#include "processor/SarovinAudioProcessor.h"

namespace crv::editorCommands
{

/** The work behind the editor's commands that does not depend on the window. */

/** Copies chain `from`'s twelve module parameters and the matrix slots acting on its six main
    controls onto chain `to` (not its bypass or serial switch), each as one host gesture. */
void copyChainSettings (SarovinAudioProcessor& processor, int from, int to);

/** Every parameter back to its default (all three chains active), as host gestures unless the
    host is Ableton Live. */
void initializeParameters (SarovinAudioProcessor& processor, bool isAbletonLive);

/** Menu item IDs of the UI scale commands. */
enum ScaleCommand { scaleDown10 = 1, scaleUp10 = 2, scaleUp25 = 3, scaleDown25 = 4, originalSize = 5 };

/** The scale a command leads to from scale s (single precision, held within 1..2; 1 means
    unscaled). */
float scaleAfter (ScaleCommand command, float s);

/** "SCALE : 125%" */
juce::String scaleCaption (float s);

/** "SAROVIN V" and the version, e.g. "SAROVIN V 1.2.1" */
juce::String versionCaption();

/** "8 BARS", "4 BARS", ... "1/128": the sync divisions as the combo boxes list them. */
juce::StringArray syncDivisionNames();

} // namespace crv::editorCommands
