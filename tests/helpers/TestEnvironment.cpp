#include "TestEnvironment.h"

#include <cstdlib>

namespace testing_helpers
{

ScopedUserFolders::ScopedUserFolders()
    : folder (juce::File::getSpecialLocation (juce::File::tempDirectory)
                  .getNonexistentChildFile ("sarovin-test-config", {}, false)),
      previous (std::getenv ("XDG_CONFIG_HOME") != nullptr ? std::getenv ("XDG_CONFIG_HOME") : ""),
      hadPrevious (std::getenv ("XDG_CONFIG_HOME") != nullptr)
{
    folder.createDirectory();
    setenv ("XDG_CONFIG_HOME", folder.getFullPathName().toRawUTF8(), 1);
}

ScopedUserFolders::~ScopedUserFolders()
{
    folder.deleteRecursively();

    if (hadPrevious)
        setenv ("XDG_CONFIG_HOME", previous.toRawUTF8(), 1);
    else
        unsetenv ("XDG_CONFIG_HOME");
}

void ScopedUserFolders::clear() const
{
    for (const auto& entry : juce::RangedDirectoryIterator (folder, false, "*", juce::File::findFilesAndDirectories))
        entry.getFile().deleteRecursively();
}

juce::File ScopedUserFolders::applicationData()
{
    return juce::File::getSpecialLocation (juce::File::userApplicationDataDirectory);
}

} // namespace testing_helpers
