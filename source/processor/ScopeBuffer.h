#pragma once

#include <array>
#include <atomic>
#include <cstddef>

namespace crv
{

/** The oscilloscope's last 256 output values, written by the audio thread and read, newest
    first, by the editor. A ring of relaxed atomics: neither side waits, and a reader never
    sees a torn float. */
class ScopeBuffer
{
public:
    static constexpr int size = 256;
    static_assert ((size & (size - 1)) == 0, "the ring wraps by a mask");

    /** Pushes valueAt (i) for i = first, first + step, ... below end, and publishes them at once;
        returns where the next step falls, past end. Only the writer's thread may call it. */
    template <typename ValueAt>
    int pushEvery (int first, int end, int step, ValueAt&& valueAt) noexcept
    {
        if (first >= end)
            return first;

        int newHead = head.load (std::memory_order_relaxed);
        int i = first;
        for (; i < end; i += step)
        {
            newHead = (newHead + size - 1) & (size - 1);
            values[(std::size_t) newHead].store (valueAt (i), std::memory_order_relaxed);
        }
        head.store (newHead, std::memory_order_release);
        return i;
    }

    /** Value number index, 0 being the newest. */
    float getNewestFirst (int index) const noexcept
    {
        const int start = head.load (std::memory_order_acquire);
        return values[(std::size_t) ((start + index) % size)].load (std::memory_order_relaxed);
    }

    void copyNewestFirst (float* destination) const noexcept
    {
        const int start = head.load (std::memory_order_acquire);

        for (int i = 0; i < size; ++i)
            destination[i] = values[(std::size_t) ((start + i) % size)].load (std::memory_order_relaxed);
    }

private:
    std::array<std::atomic<float>, size> values {};
    std::atomic<int> head { 0 };
};

} // namespace crv
