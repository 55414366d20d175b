#include "AllocationCounter.h"

#include <cstdlib>
#include <new>

namespace
{
thread_local bool watched = false;
std::atomic<long> allocations { 0 };

void* allocate (std::size_t size)
{
    if (watched)
        allocations.fetch_add (1, std::memory_order_relaxed);

    if (auto* p = std::malloc (size == 0 ? 1 : size))
        return p;

    throw std::bad_alloc();
}
} // namespace

void* operator new (std::size_t size) { return allocate (size); }
void* operator new[] (std::size_t size) { return allocate (size); }
void* operator new (std::size_t size, const std::nothrow_t&) noexcept
{
    try
    {
        return allocate (size);
    }
    catch (...)
    {
        return nullptr;
    }
}
void* operator new[] (std::size_t size, const std::nothrow_t&) noexcept
{
    try
    {
        return allocate (size);
    }
    catch (...)
    {
        return nullptr;
    }
}
void operator delete (void* p) noexcept { std::free (p); }
void operator delete[] (void* p) noexcept { std::free (p); }
void operator delete (void* p, std::size_t) noexcept { std::free (p); }
void operator delete[] (void* p, std::size_t) noexcept { std::free (p); }

namespace testing_helpers
{

void AllocationCounter::watchThisThread()
{
    allocations = 0;
    watched = true;
}

void AllocationCounter::stopWatching() { watched = false; }
long AllocationCounter::count() { return allocations.load(); }

} // namespace testing_helpers
