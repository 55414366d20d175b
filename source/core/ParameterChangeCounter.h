#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

#include <atomic>
#include <cstdint>

namespace crv
{

/** Counts the changes of a set of parameters, on whichever thread sets them (the value is stored
    before the count moves), so that a block sees at a glance whether any moved. */
struct ParameterChangeCounter : juce::AudioProcessorValueTreeState::Listener
{
    void parameterChanged (const juce::String&, float) override { bump(); }
    /** Counts a change that no parameter reports. */
    void bump() noexcept
    {
        count.fetch_add (1, std::memory_order_release);
        // After this count: a reader that finds the wider count moved finds this one moved too.
        if (wider != nullptr)
            wider->bump();
    }
    std::uint32_t read() const noexcept { return count.load (std::memory_order_acquire); }

    std::atomic<std::uint32_t> count { 0 };
    ParameterChangeCounter* wider = nullptr; // counts the same changes among others', if set
};

} // namespace crv
