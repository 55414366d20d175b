#include "MessagePump.h"

#include <juce_events/juce_events.h>

namespace juce
{
// The Linux message loop's single step; JUCE's own dispatch loop is built on it, but is compiled
// out when modal loops are not permitted.
bool dispatchNextMessageOnSystemQueue (bool returnIfNoPendingMessages);
} // namespace juce

namespace testing_helpers
{

void pumpMessages (int milliseconds)
{
    const auto end = juce::Time::getMillisecondCounter() + (juce::uint32) milliseconds;

    while (juce::Time::getMillisecondCounter() < end)
        if (! juce::dispatchNextMessageOnSystemQueue (true))
            juce::Thread::sleep (1);
}

void deliverPendingMessages()
{
    while (juce::dispatchNextMessageOnSystemQueue (true))
    {}
}

} // namespace testing_helpers
