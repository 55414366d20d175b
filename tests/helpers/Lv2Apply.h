#pragma once

#include <juce_core/juce_core.h>

namespace testing_helpers
{

/** Runs lilv's lv2apply, a host that shares no code with the plug-in, on a WAV file, with the
    LV2 search path set to one folder of bundles. */

struct Lv2ApplyRun
{
    juce::uint32 exitCode = 1;
    juce::String log; // its standard output and error
};

bool isLv2ApplyInstalled();

/** extraEnvironment: further NAME=value words for the program's environment. */
Lv2ApplyRun runLv2Apply (const juce::File& bundlesFolder, const juce::String& pluginUri, const juce::File& input,
                         const juce::File& output, const juce::String& extraEnvironment = {});

} // namespace testing_helpers
