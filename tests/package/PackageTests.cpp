// The Debian package as dpkg sees it: its control fields, the files it installs, and the LV2
// plug-in run by lv2apply from the unpacked tree alone.

#include "helpers/AudioFiles.h"
#include "helpers/Lv2Apply.h"

#include <gtest/gtest.h>

#include <unistd.h>

using namespace testing_helpers;

namespace
{
struct CommandRun
{
    juce::uint32 exitCode = 1;
    juce::String output;
};

CommandRun runCommand (const juce::StringArray& arguments)
{
    CommandRun run;
    juce::ChildProcess process;
    if (! process.start (arguments))
        return run;

    run.output = process.readAllProcessOutput();
    run.exitCode = process.getExitCode();
    return run;
}

/** The package unpacked once (dpkg-deb -x) into a temporary root for the whole suite. */
class PackageTest : public ::testing::Test
{
protected:
    static void SetUpTestSuite()
    {
        root = std::make_unique<juce::TemporaryFile>();
        root->getFile().createDirectory();
        unpacking = runCommand ({ "dpkg-deb", "-x", SAROVIN_DEB_FILE, root->getFile().getFullPathName() });
    }

    static void TearDownTestSuite()
    {
        root->getFile().deleteRecursively();
        root.reset();
    }

    void SetUp() override
    {
        ASSERT_TRUE (juce::File (SAROVIN_DEB_FILE).existsAsFile()) << SAROVIN_DEB_FILE;
        ASSERT_EQ (unpacking.exitCode, 0u) << unpacking.output;
    }

    static juce::File installed (const juce::String& path) { return root->getFile().getChildFile (path); }

    static std::unique_ptr<juce::TemporaryFile> root;
    static CommandRun unpacking;
};

std::unique_ptr<juce::TemporaryFile> PackageTest::root;
CommandRun PackageTest::unpacking;
} // namespace

TEST_F (PackageTest, ControlFieldsNameTheProductItsVersionAndItsLibraries)
{
    const auto field = [] (const char* name) {
        return runCommand ({ "dpkg-deb", "-f", SAROVIN_DEB_FILE, name }).output.trim();
    };

    EXPECT_EQ (field ("Package"), "sarovin");
    EXPECT_EQ (field ("Version"), SAROVIN_VERSION);
    EXPECT_EQ (field ("Section"), "sound");
    EXPECT_TRUE (field ("Maintainer").contains ("@")) << field ("Maintainer");
    EXPECT_TRUE (field ("Description").isNotEmpty());

    // From dpkg-shlibdeps: the C and C++ runtimes, ALSA and FreeType, which the binaries link
    // (X11 is opened at run time).
    const auto depends = field ("Depends");
    for (const auto* library : { "libc6", "libstdc++6", "libasound2", "libfreetype6" })
        EXPECT_TRUE (depends.contains (library)) << library << " missing from: " << depends;
}

TEST_F (PackageTest, InstallsWhereDebianHostsLookAndNothingElse)
{
    const char* files[] = {
        "usr/lib/lxvst/Sarovin.so",
        "usr/lib/vst3/Sarovin.vst3/Contents/x86_64-linux/Sarovin.so",
        "usr/lib/lv2/Sarovin.lv2/Sarovin.so",
        "usr/lib/lv2/Sarovin.lv2/manifest.ttl",
        "usr/lib/lv2/Sarovin.lv2/dsp.ttl",
        "usr/bin/Sarovin",
        "usr/bin/sarovin-render",
    };

    for (const auto* path : files)
        EXPECT_TRUE (installed (path).existsAsFile()) << path;

    for (const auto* program : { "usr/bin/Sarovin", "usr/bin/sarovin-render" })
        EXPECT_EQ (access (installed (program).getFullPathName().toRawUTF8(), X_OK), 0) << program;

    const auto factory =
        juce::File (SAROVIN_FACTORY_PRESETS_FOLDER).findChildFiles (juce::File::findFiles, false, "*.svp");
    ASSERT_FALSE (factory.isEmpty());
    for (const auto& preset : factory)
    {
        const auto copy = installed ("usr/share/sarovin/presets").getChildFile (preset.getFileName());
        EXPECT_TRUE (copy.hasIdenticalContentTo (preset)) << copy.getFullPathName();
    }

    const juce::StringArray allowed { "usr/bin/", "usr/lib/lxvst/", "usr/lib/vst3/Sarovin.vst3/",
                                      "usr/lib/lv2/Sarovin.lv2/", "usr/share/sarovin/presets/" };
    for (const auto& file : root->getFile().findChildFiles (juce::File::findFiles, true))
    {
        const auto path = file.getRelativePathFrom (root->getFile());
        const auto inAllowedFolder = std::any_of (
            allowed.begin(), allowed.end(), [&] (const juce::String& folder) { return path.startsWith (folder); });
        EXPECT_TRUE (inAllowedFolder) << path;
    }
}

TEST_F (PackageTest, Lv2ApplyRunsThePluginFromTheUnpackedTree)
{
    if (! isLv2ApplyInstalled())
        GTEST_SKIP() << "lv2apply is not installed";

    const juce::TemporaryFile input (".wav"), output (".wav");
    writeStereoSine (input.getFile(), 11025, 44100.0);

    const auto run = runLv2Apply (installed ("usr/lib/lv2"), SAROVIN_LV2_URI, input.getFile(), output.getFile());
    ASSERT_EQ (run.exitCode, 0u) << run.log;

    const auto result = readAudioFile (output.getFile());
    ASSERT_EQ (result.getNumChannels(), 2) << run.log;
    EXPECT_EQ (result.getNumSamples(), 11025);
    EXPECT_GT (result.getRMSLevel (0, 5512, 5512), 0.05f);
    EXPECT_GT (result.getRMSLevel (1, 5512, 5512), 0.05f);
}
