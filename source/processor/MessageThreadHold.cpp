#include "MessageThreadHold.h"

namespace crv
{
void MessageThreadHold::engage()
{
    const auto* messageManager = juce::MessageManager::getInstanceWithoutCreating();

    if (messageManager != nullptr && ! messageManager->isThisTheMessageThread() && ! lock.has_value())
        lock.emplace();
}
} // namespace crv
