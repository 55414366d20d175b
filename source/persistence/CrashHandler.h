#pragma once

#include <juce_core/juce_core.h>

namespace crv
{

/** Keeps the crash log's handler installed while any plug-in instance lives: the first scope puts
    it in front of the host's own signal handlers (Linux) or unhandled-exception filter (Windows),
    the last one puts the host's back. A crash is written to the log, then handed on to what the
    host had installed, so that the host's own crash reporting still runs. */
class CrashHandlerScope
{
public:
    CrashHandlerScope();
    ~CrashHandlerScope();

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (CrashHandlerScope)
};

} // namespace crv
