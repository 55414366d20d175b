#pragma once

#include <atomic>

namespace testing_helpers
{

/** Counts heap allocations made on the thread that is watched (this binary replaces the global
    operator new to do so). */
struct AllocationCounter
{
    /** Starts counting the calling thread's allocations from zero. */
    static void watchThisThread();
    static void stopWatching();
    static long count();
};

} // namespace testing_helpers
