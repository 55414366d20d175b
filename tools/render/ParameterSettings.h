#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

namespace crv
{

/** Sets plug-in parameters from "ID=value" texts, each value in the parameter's own unit
    (e.g. "Dry_Wet=50" for 50 %), as a host would before playback. Parameters are found by ID
    among whatever the processor declares. Stops at the first bad setting; the message names
    the parameter and, for a bad value, its range. */
juce::Result applyParameterSettings (juce::AudioProcessor& processor, const juce::StringArray& settings);

/** One line per parameter: ID, name, range with unit, and default, in columns. */
juce::String describeParameters (juce::AudioProcessor& processor);

} // namespace crv
