#pragma once

#include <juce_events/juce_events.h>

#include <optional>

namespace crv
{
/** Keeps the message thread still while its owner is taken apart on another thread. Some plug-in
    wrappers destroy the processor on the host's thread while a message thread of the plug-in's own
    goes on running its timers; engaged in the owner's destructor, the hold lasts until this member
    itself is destroyed, so declare it before the members it protects. */
class MessageThreadHold
{
public:
    /** Takes the message manager's lock, unless this is the message thread or there is none. */
    void engage();

private:
    std::optional<juce::MessageManagerLock> lock;
};
} // namespace crv
