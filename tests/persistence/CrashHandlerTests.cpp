#include "helpers/ProcessorHarness.h"
#include "persistence/CrashHandler.h"
#include "persistence/CrashLog.h"

#include <gtest/gtest.h>

#include <csignal>
#include <cstdint>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

namespace
{
constexpr int crashSignals[] { SIGFPE, SIGILL, SIGSEGV, SIGBUS, SIGABRT, SIGSYS };
constexpr int ownHandlerExitCode = 42;

void ownHandler (int) { _exit (ownHandlerExitCode); }

// A real segmentation fault; the address comes through a volatile, so the compiler cannot see it.
void writeToAnInvalidAddress()
{
    volatile std::uintptr_t address = 16;
    *reinterpret_cast<volatile int*> (address) = 1;
}

struct Handlers
{
    std::array<struct sigaction, std::size (crashSignals)> actions {};

    static Handlers now()
    {
        Handlers h;
        for (size_t i = 0; i < h.actions.size(); ++i)
            sigaction (crashSignals[i], nullptr, &h.actions[i]);
        return h;
    }

    bool operator== (const Handlers& other) const
    {
        for (size_t i = 0; i < actions.size(); ++i)
            // Flags the C library adds on its own (SA_RESTORER) do not count.
            if (actions[i].sa_handler != other.actions[i].sa_handler
                || (actions[i].sa_flags & SA_SIGINFO) != (other.actions[i].sa_flags & SA_SIGINFO))
                return false;
        return true;
    }
};

int countReports (const juce::File& log)
{
    int reports = 0;
    for (auto& line : juce::StringArray::fromLines (log.loadFileAsString()))
        if (line == "Sarovin v " SAROVIN_VERSION)
            ++reports;
    return reports;
}
} // namespace

TEST (CrashHandler, TheLastInstanceGivesTheHostItsHandlersBack)
{
    struct sigaction own
    {};
    own.sa_handler = ownHandler;
    sigemptyset (&own.sa_mask);
    struct sigaction saved
    {};
    sigaction (SIGSEGV, &own, &saved);
    const auto before = Handlers::now();

    {
        SarovinAudioProcessor first;
        EXPECT_FALSE (Handlers::now() == before);
        {
            SarovinAudioProcessor second;
        }
        EXPECT_FALSE (Handlers::now() == before); // the first instance still lives
    }

    EXPECT_TRUE (Handlers::now() == before);
    sigaction (SIGSEGV, &saved, nullptr);
}

TEST (CrashHandler, ACrashIsLoggedThenHandedToTheHandlerThatWasThere)
{
    const juce::File log (crv::crashLog::openCrashLog());

    struct Case
    {
        const char* name;
        int signal;
        void (*crash)();
    };
    const Case cases[] {
        { "segmentation fault", SIGSEGV, [] { writeToAnInvalidAddress(); } },
        { "abort", SIGABRT, [] { std::abort(); } },
        { "raised bus error", SIGBUS, [] { raise (SIGBUS); } },
    };

    for (const auto& c : cases)
    {
        const int reportsBefore = countReports (log);

        const pid_t child = fork();
        ASSERT_GE (child, 0);
        if (child == 0)
        {
            struct sigaction own
            {};
            own.sa_handler = ownHandler;
            sigemptyset (&own.sa_mask);
            sigaction (c.signal, &own, nullptr);

            crv::CrashHandlerScope scope;
            c.crash();
            _exit (0);
        }

        int status = 0;
        ASSERT_EQ (waitpid (child, &status, 0), child);
        EXPECT_TRUE (WIFEXITED (status) && WEXITSTATUS (status) == ownHandlerExitCode)
            << c.name << ": the process's own handler did not run (status " << status << ")";
        EXPECT_EQ (countReports (log), reportsBefore + 1) << c.name << ": no crash report in the log";
    }
}

TEST (CrashHandler, WithoutAHandlerBeforeItTheCrashEndsTheProcessByItsSignal)
{
    const pid_t child = fork();
    ASSERT_GE (child, 0);
    if (child == 0)
    {
        const struct rlimit noCoreFile
        {};
        setrlimit (RLIMIT_CORE, &noCoreFile);
        signal (SIGSEGV, SIG_DFL);
        crv::CrashHandlerScope scope;
        writeToAnInvalidAddress();
        _exit (0);
    }

    int status = 0;
    ASSERT_EQ (waitpid (child, &status, 0), child);
    EXPECT_TRUE (WIFSIGNALED (status) && WTERMSIG (status) == SIGSEGV) << "status " << status;
}
