// GoogleTest entry that brings up JUCE's message-thread facilities once for the whole run, with
// the per-user folders (presets, preferences, log) moved into a temporary folder so that tests
// never touch the user's own.

#include "TestEnvironment.h"

#include <gtest/gtest.h>
#include <juce_events/juce_events.h>

int main (int argc, char** argv)
{
    testing::InitGoogleTest (&argc, argv);
    const testing_helpers::ScopedUserFolders userFolders;
    const juce::ScopedJuceInitialiser_GUI juce;
    return RUN_ALL_TESTS();
}
