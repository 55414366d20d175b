#include "Lv2Apply.h"

namespace testing_helpers
{

bool isLv2ApplyInstalled() { return juce::File ("/usr/bin/lv2apply").existsAsFile(); }

Lv2ApplyRun runLv2Apply (const juce::File& bundlesFolder, const juce::String& pluginUri, const juce::File& input,
                         const juce::File& output, const juce::String& extraEnvironment)
{
    const juce::String command = "env LV2_PATH=" + bundlesFolder.getFullPathName().quoted() + " " + extraEnvironment
                                 + " lv2apply -i " + input.getFullPathName().quoted() + " -o "
                                 + output.getFullPathName().quoted() + " " + pluginUri + " 2>&1";

    Lv2ApplyRun run;
    juce::ChildProcess process;
    if (! process.start (juce::StringArray { "sh", "-c", command }))
    {
        run.log = "could not start: " + command;
        return run;
    }

    run.log = process.readAllProcessOutput();
    run.exitCode = process.getExitCode();
    return run;
}

} // namespace testing_helpers
