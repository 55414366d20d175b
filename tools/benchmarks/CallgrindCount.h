#pragma once

#include <string>

/** One run of a benchmark command under callgrind, counting instructions only inside the
    functions whose names hold "countedRun" (the benchmark's counted block loop), and what the
    counts say. The counts file lives in the system's temporary folder until the object goes. */
class CallgrindCount
{
public:
    /** Runs command (a shell command line) under callgrind and waits for it. */
    explicit CallgrindCount (const std::string& command);
    ~CallgrindCount();

    CallgrindCount (const CallgrindCount&) = delete;
    CallgrindCount& operator= (const CallgrindCount&) = delete;

    /** True when the command ran to a successful end and left its counts. */
    bool succeeded() const noexcept { return ran; }
    /** All the instructions counted, or -1. */
    double total() const;
    /** The inclusive count of the first (largest) function whose name holds name, or -1. */
    double inclusive (const std::string& name) const;

    /** True when valgrind is installed. */
    static bool isAvailable();

private:
    std::string file;
    bool ran = false;
};
