#include "HostedPlugin.h"

#include <gtest/gtest.h>

#include <csignal>

namespace testing_helpers
{

const FormatCase& vstBinary()
{
    static const FormatCase c { "VST", SAROVIN_VST_FILE, SAROVIN_VST_HOST_VERSION, true };
    return c;
}

const FormatCase& vst3Binary()
{
    static const FormatCase c { "VST3", SAROVIN_VST3_FILE, SAROVIN_VERSION, true };
    return c;
}

const FormatCase& lv2Binary()
{
    static const FormatCase c { "LV2", SAROVIN_LV2_FILE, nullptr, false };
    return c;
}

namespace
{
/** Where a host is pointed at: the VST file, the VST3 bundle, or the folder holding LV2 bundles. */
juce::File hostLocation (const FormatCase& c)
{
    const juce::File file (c.builtFile);

    if (c.is ("VST3"))
        return file.getParentDirectory().getParentDirectory().getParentDirectory();

    if (c.is ("LV2"))
        return file.getParentDirectory().getParentDirectory();

    return file;
}

std::unique_ptr<juce::AudioPluginFormat> makeFormat (const FormatCase& c)
{
    if (c.is ("VST"))
        return std::make_unique<juce::VSTPluginFormat>();
    if (c.is ("VST3"))
        return std::make_unique<juce::VST3PluginFormat>();
    return std::make_unique<juce::LV2PluginFormat>();
}
} // namespace

HostedPlugin::HostedPlugin (const FormatCase& binary) : format (makeFormat (binary))
{
    // The host ignores SIGPIPE, as long-running programs generally do: the class library's Linux
    // message queue writes to its socket without MSG_NOSIGNAL, and when the last instance of a
    // plug-in shuts its queue down while another thread still posts to it, the write
    // would end the host instead of failing.
    std::signal (SIGPIPE, SIG_IGN);

    const auto location = hostLocation (binary);
    juce::String identifier = location.getFullPathName();

    if (binary.is ("LV2"))
    {
        format->searchPathsForPlugins (juce::FileSearchPath (location.getFullPathName()), false, false);
        identifier = SAROVIN_LV2_URI;
    }

    juce::OwnedArray<juce::PluginDescription> found;
    format->findAllTypesForFile (found, identifier);
    EXPECT_EQ (found.size(), 1) << "no plug-in found at " << location.getFullPathName();

    if (found.size() == 1)
        description = std::make_unique<juce::PluginDescription> (*found[0]);
}

std::unique_ptr<juce::AudioPluginInstance> HostedPlugin::instantiate (double sampleRate, int blockSize) const
{
    if (description == nullptr)
        return nullptr;

    juce::String error;
    auto instance = format->createInstanceFromDescription (*description, sampleRate, blockSize, error);
    EXPECT_NE (instance, nullptr) << error;
    return instance;
}

} // namespace testing_helpers
