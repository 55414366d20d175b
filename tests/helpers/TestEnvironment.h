#pragma once

#include <juce_core/juce_core.h>

namespace testing_helpers
{

/** Points the application-data folder (XDG_CONFIG_HOME) at a fresh temporary folder for its
    lifetime, and removes it afterwards. */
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
