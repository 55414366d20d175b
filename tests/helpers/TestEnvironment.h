#pragma once

#include <juce_core/juce_core.h>

namespace testing_helpers
{

/** Creates and returns a new, empty folder in the temporary folder whose name starts with
    prefix; no other thread or process gets the same folder, even when they start together. */
juce::File createUniqueTemporaryFolder (const juce::String& prefix);

/** Moves the home folder, and with it the application-data folder, to a fresh temporary
    folder for its lifetime, and removes it afterwards; the system data folders (factory
    presets) point into it too. */
class ScopedUserFolders
{
public:
    ScopedUserFolders();
    ~ScopedUserFolders();

    /** Empties the folder again, as on a first run. */
    void clear() const;

    static juce::File applicationData();

private:
    juce::File folder;
    juce::String previous;
    bool hadPrevious;
};

} // namespace testing_helpers
