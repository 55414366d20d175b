#include "CrashHandler.h"

#include "CrashLog.h"

#include <array>
#include <atomic>
#include <mutex>

#if JUCE_WINDOWS
#include <windows.h>
#else
#include <csignal>
#endif

namespace crv
{

namespace
{
std::mutex installationLock;
int liveScopes = 0; // guarded by installationLock
std::atomic<bool> crashing { false };

void logCrash()
{
    // A second fault while logging goes straight on to the host's handler.
    if (! crashing.exchange (true))
        crashLog::crashHandler (nullptr);
}

#if JUCE_WINDOWS
LPTOP_LEVEL_EXCEPTION_FILTER previousFilter = nullptr;

LONG WINAPI handleException (EXCEPTION_POINTERS* exception)
{
    logCrash();
    return previousFilter != nullptr ? previousFilter (exception) : EXCEPTION_CONTINUE_SEARCH;
}

void install() { previousFilter = SetUnhandledExceptionFilter (handleException); }

void uninstall()
{
    // A filter that the host set after ours stays.
    const auto current = SetUnhandledExceptionFilter (previousFilter);
    if (current != handleException)
        SetUnhandledExceptionFilter (current);
}
#else
constexpr std::array<int, 6> crashSignals { SIGFPE, SIGILL, SIGSEGV, SIGBUS, SIGABRT, SIGSYS };
std::array<struct sigaction, crashSignals.size()> previousActions {};

void handleSignal (int signal, siginfo_t* info, void*)
{
    logCrash();

    // The host's handler takes the signal over. A fault of the processor (SIGSEGV, SIGBUS, ...)
    // comes back by itself when the faulting instruction runs again on return, now with the host's
    // handler and the original fault's details; a signal that was sent (abort, kill) is sent again
    // and arrives once this handler returns.
    for (size_t i = 0; i < crashSignals.size(); ++i)
        if (crashSignals[i] == signal)
            sigaction (signal, &previousActions[i], nullptr);

    if (info == nullptr || info->si_code <= 0)
        raise (signal);
}

void install()
{
    struct sigaction action
    {};
    action.sa_sigaction = handleSignal;
    action.sa_flags = SA_SIGINFO;
    sigemptyset (&action.sa_mask);

    for (size_t i = 0; i < crashSignals.size(); ++i)
        sigaction (crashSignals[i], &action, &previousActions[i]);
}

void uninstall()
{
    // A handler that the host set after ours stays.
    for (size_t i = 0; i < crashSignals.size(); ++i)
    {
        struct sigaction current
        {};
        sigaction (crashSignals[i], nullptr, &current);
        if ((current.sa_flags & SA_SIGINFO) != 0 && current.sa_sigaction == handleSignal)
            sigaction (crashSignals[i], &previousActions[i], nullptr);
    }
}
#endif
} // namespace

CrashHandlerScope::CrashHandlerScope()
{
    const std::lock_guard<std::mutex> lock (installationLock);
    if (liveScopes++ == 0)
        install();
}

CrashHandlerScope::~CrashHandlerScope()
{
    const std::lock_guard<std::mutex> lock (installationLock);
    if (--liveScopes == 0)
        uninstall();
}

} // namespace crv
