// Runs the built LV2, VST3 and VST 2 plug-ins in Ardour, a DAW that shares no code with them,
// headless: ArdourSession.lua puts the plug-in on a track of noise, turns its output gain down,
// saves the session and loads it again, then plays an automation lane of the gain. The output must
// sound, follow the gain, keep it through the session's reload (Ardour keeps the plug-in's state
// with the session, through the LV2 state interface, the VST3 component's state or the VST 2
// chunk) and follow the lane.

#include <gtest/gtest.h>

#include <juce_core/juce_core.h>

#include <cmath>

namespace
{
const juce::File ardourLua ("/usr/bin/ardour7-lua");
// Ardour indexes VST3 bundles and VST 2 libraries with these programs, out of its own process,
// before it lists them.
const juce::File vst3Scanner ("/usr/lib/ardour7/ardour-vst3-scanner");
const juce::File vstScanner ("/usr/lib/ardour7/ardour-vst-scanner");

struct ArdourRun
{
    bool ran = false;
    juce::String log;
    float levels[4] {}; // dBFS: the default sound, the output turned down, after the reload, automated
};

juce::String shellWords (const juce::StringPairArray& environment)
{
    juce::String words;
    for (const auto& name : environment.getAllKeys())
        words << name << "=" << environment[name].quoted() << " ";
    return words;
}

/** Its output, and its error output; a run that outlasts two minutes is stopped, so that a host
    that hangs fails the test rather than holding up the suite. */
juce::String runCommand (const juce::String& command)
{
    juce::ChildProcess process;
    if (! process.start (juce::StringArray { "sh", "-c", "timeout -s KILL 120 " + command + " 2>&1" }))
        return "could not start: " + command;
    return process.readAllProcessOutput();
}

/** The session script with one format of the plug-in; Ardour's home (its configuration, caches
    and plug-in folders) is a folder of the test's own. */
ArdourRun runSession (const juce::String& format)
{
    const auto work = juce::File::getSpecialLocation (juce::File::tempDirectory)
                          .getNonexistentChildFile ("sarovin-ardour", {}, false);
    const auto home = work.getChildFile ("home");
    home.createDirectory();

    juce::StringPairArray environment;
    environment.set ("HOME", home.getFullPathName());
    environment.set ("XDG_CONFIG_HOME", home.getChildFile (".config").getFullPathName());
    environment.set ("XDG_CACHE_HOME", home.getChildFile (".cache").getFullPathName());
    environment.set ("SAROVIN_SESSION", work.getChildFile ("session").getFullPathName());
    environment.set ("SAROVIN_FORMAT", format);
    environment.set ("SAROVIN_PLUGIN", "Sarovin");

    ArdourRun run;
    // Ardour finds the LV2 bundle on the LV2 path; the other formats in the home's folders, once
    // its indexer has seen them.
    const auto lv2Bundles = juce::File (SAROVIN_LV2_FILE).getParentDirectory().getParentDirectory();
    environment.set ("LV2_PATH",
                     format == "lv2" ? lv2Bundles.getFullPathName() : work.getChildFile ("none").getFullPathName());
    if (format != "lv2")
    {
        const bool vst3 = format == "vst3";
        const auto plugin =
            vst3 ? juce::File (SAROVIN_VST3_FILE).getParentDirectory().getParentDirectory().getParentDirectory()
                 : juce::File (SAROVIN_VST_FILE);
        const auto folder = home.getChildFile (vst3 ? ".vst3" : ".vst");
        const auto linked = folder.getChildFile (plugin.getFileName());
        folder.createDirectory();
        plugin.createSymbolicLink (linked, true);
        if (! vst3)
            environment.set ("LXVST_PATH", folder.getFullPathName());
        run.log << runCommand ("env " + shellWords (environment) + "LD_LIBRARY_PATH=/usr/lib/ardour7 "
                               + (vst3 ? vst3Scanner : vstScanner).getFullPathName().quoted() + " -f "
                               + linked.getFullPathName().quoted());
    }

    const juce::File script (SAROVIN_ARDOUR_SCRIPT);
    run.log << runCommand ("env " + shellWords (environment) + ardourLua.getFullPathName().quoted() + " "
                           + script.getFullPathName().quoted());
    work.deleteRecursively();

    for (const auto& line : juce::StringArray::fromLines (run.log))
    {
        if (! line.startsWith ("levels "))
            continue;
        const auto words = juce::StringArray::fromTokens (line, " ", {});
        if (words.size() == 5)
        {
            for (int i = 0; i < 4; ++i)
                run.levels[i] = words[i + 1].getFloatValue();
            run.ran = true;
        }
    }
    return run;
}

/** The plug-in built with the sanitizers needs their runtime preloaded into its host, and with it
    Ardour's programs stop for good on glibc's locale lock (as they start, and as they exit). */
bool isSanitizerBuild()
{
#ifdef SAROVIN_ASAN_RUNTIME
    return true;
#else
    return false;
#endif
}

class ArdourSession : public testing::TestWithParam<const char*>
{};
} // namespace

TEST_P (ArdourSession, FollowsTheOutputGainKeepsItThroughAReloadAndPlaysItsAutomation)
{
    if (! ardourLua.existsAsFile() || ! vst3Scanner.existsAsFile() || ! vstScanner.existsAsFile())
        GTEST_SKIP() << "Ardour 7 is not installed";
    if (isSanitizerBuild())
        GTEST_SKIP() << "Ardour does not run with the sanitizer runtime preloaded";

    const auto run = runSession (GetParam());
    ASSERT_TRUE (run.ran) << run.log;
    const auto [initial, turnedDown, reloaded, automated] = run.levels;

    // The dummy backend's white noise peaks at about -9.5 dBFS; the default sound, whose filter is a
    // low-pass, leaves about -18.
    EXPECT_TRUE (std::isfinite (initial) && initial > -30.0f && initial < -6.0f) << run.log;
    // 12 dB down, within the wander of a noise peak; the reload keeps it.
    EXPECT_NEAR (turnedDown, initial - 12.0f, 4.0f) << run.log;
    EXPECT_NEAR (reloaded, turnedDown, 4.0f) << run.log;
    EXPECT_LT (reloaded, initial - 8.0f) << run.log;
    // The lane holds the gain at +12 dB.
    EXPECT_NEAR (automated, initial + 12.0f, 4.0f) << run.log;
}

INSTANTIATE_TEST_SUITE_P (Formats, ArdourSession, testing::Values ("lv2", "vst3", "vst"), [] (const auto& formatInfo) {
    return juce::String (formatInfo.param).toUpperCase().toStdString();
});
