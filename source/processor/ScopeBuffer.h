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

    void push (float value) noexcept
    {
        const int newHead = (head.load (std::memory_order_relaxed) + size - 1) % size;
        values[(std::size_t) newHead].store (value, std::memory_order_relaxed);
        head.store (newHead, std::memory_order_release);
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
