#pragma once

namespace testing_helpers
{

/** Runs the message loop on the calling (message) thread for about the given time: timers,
    asynchronous updates and window events are delivered as in a host's event loop. */
void pumpMessages (int milliseconds);

/** Delivers every message already waiting, then returns. */
void deliverPendingMessages();

} // namespace testing_helpers
