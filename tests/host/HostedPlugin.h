#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

#include <memory>
#include <ostream>

namespace testing_helpers
{

/** One of the built plug-in binaries, as a host is pointed at it. */
struct FormatCase
{
    const char* formatName; // "VST", "VST3" or "LV2"
    const char* builtFile;
    const char* expectedVersion; // null where the host does not read one
    bool indexedParameters; // LV2 addresses parameters by URI, not by index

    bool is (const char* name) const { return juce::String (formatName) == name; }
};

inline void PrintTo (const FormatCase& c, std::ostream* os) { *os << c.formatName; }

/** The VST, VST3 and LV2 binaries of this build. */
const FormatCase& vstBinary();
const FormatCase& vst3Binary();
const FormatCase& lv2Binary();

/** Finds the plug-in in a built binary through JUCE's hosting of its format, as a host scans it,
    and creates instances of it. */
class HostedPlugin
{
public:
    explicit HostedPlugin (const FormatCase& binary);

    /** Null, with a test failure, when the host found no plug-in in the binary. */
    const juce::PluginDescription* getDescription() const { return description.get(); }

    /** A new instance, or null with a test failure. */
    std::unique_ptr<juce::AudioPluginInstance> instantiate (double sampleRate, int blockSize) const;

private:
    std::unique_ptr<juce::AudioPluginFormat> format;
    std::unique_ptr<juce::PluginDescription> description;
};

} // namespace testing_helpers
