#include "TestEnvironment.h"

#include <cerrno>
#include <cstdlib>
#include <sys/stat.h>
#include <unistd.h>

namespace testing_helpers
{

juce::File createUniqueTemporaryFolder (const juce::String& prefix)
{
    const auto temporary = juce::File::getSpecialLocation (juce::File::tempDirectory);
    temporary.createDirectory();

    // mkdir either creates the folder or fails because it exists; a name that is only checked
    // for existence first can be taken by a test running in parallel in between.
    juce::Random random;
    for (;;)
    {
        const auto folder = temporary.getChildFile (prefix + "-" + juce::String ((int) getpid()) + "-"
                                                    + juce::String::toHexString (random.nextInt64()));
        if (mkdir (folder.getFullPathName().toRawUTF8(), 0700) == 0)
            return folder;

        if (errno != EEXIST)
            return {};
    }
}

ScopedUserFolders::ScopedUserFolders()
    : folder (createUniqueTemporaryFolder ("sarovin-test-home")),
      previous (std::getenv ("HOME") != nullptr ? std::getenv ("HOME") : ""),
      hadPrevious (std::getenv ("HOME") != nullptr)
{
    // JUCE finds the application-data folder as ~/.config (or what ~/.config/user-dirs.dirs
    // names), so the home folder itself moves.
    folder.getChildFile (".config").createDirectory();
    setenv ("HOME", folder.getFullPathName().toRawUTF8(), 1);
    setenv ("XDG_CONFIG_HOME", folder.getChildFile (".config").getFullPathName().toRawUTF8(), 1);
    // Factory presets installed on this machine stay out of the tests' first starts.
    setenv ("XDG_DATA_DIRS", folder.getChildFile ("share").getFullPathName().toRawUTF8(), 1);
}

ScopedUserFolders::~ScopedUserFolders()
{
    folder.deleteRecursively();

    if (hadPrevious)
        setenv ("HOME", previous.toRawUTF8(), 1);
    else
        unsetenv ("HOME");
}

void ScopedUserFolders::clear() const
{
    for (const auto& entry :
         juce::RangedDirectoryIterator (applicationData(), false, "*", juce::File::findFilesAndDirectories))
        entry.getFile().deleteRecursively();
}

juce::File ScopedUserFolders::applicationData()
{
    return juce::File::getSpecialLocation (juce::File::userApplicationDataDirectory);
}

} // namespace testing_helpers
