#pragma once

#include <juce_core/juce_core.h>

namespace crv::crashLog
{

/** The support log, SarovinLog.txt in "Corvalis Omber" below the system log folder: written only
    by a crash (backtrace and system report) and by "GO TO CRASH LOG" (system report). Each
    opening trims the file to about its last 128 KiB and adds a header. */

/** Opens the log for appending (the caller deletes it, which closes the file). */
std::unique_ptr<juce::FileLogger> open();

/** Appends the version, host, system, CPU and memory lines. */
void writeSystemReport (juce::FileLogger& logger);

/** Run by the crash handler (CrashHandlerScope): appends the backtrace and the system report. */
void crashHandler (void*);

/** Appends a system report and returns the log's path, for the file manager to show. */
juce::String openCrashLog();

} // namespace crv::crashLog
