#include "persistence/CrashLog.h"

#include <gtest/gtest.h>

TEST (CrashLog, EachOpeningAddsAHeaderAndAReport)
{
    const auto path = crv::crashLog::openCrashLog();
    const juce::File log (path);
    log.deleteFile();

    EXPECT_EQ (crv::crashLog::openCrashLog(), path);
    crv::crashLog::openCrashLog();

    EXPECT_EQ (log.getFileName(), "SarovinLog.txt");
    EXPECT_EQ (log.getParentDirectory().getFileName(), "Corvalis Omber");
    const auto text = log.loadFileAsString();
    EXPECT_EQ (juce::StringArray::fromLines (text).indexOf ("Corvalis Omber Sarovin"), 2);
    int reports = 0;
    for (auto& line : juce::StringArray::fromLines (text))
        if (line == "Sarovin v " SAROVIN_VERSION)
            ++reports;
    EXPECT_EQ (reports, 2);
    EXPECT_TRUE (text.contains ("CPU : "));
    EXPECT_TRUE (text.contains (" MHz"));
    EXPECT_TRUE (text.contains ("Memory : "));
}

TEST (CrashLog, ALongLogIsTrimmedToItsLast128KiB)
{
    const juce::File log (crv::crashLog::openCrashLog());
    juce::String filler;
    for (int i = 0; i < 300 * 1024 / 64; ++i)
        filler << juce::String (i).paddedLeft ('0', 63) << "\n";
    log.replaceWithText (filler);
    ASSERT_GT (log.getSize(), 290 * 1024);

    crv::crashLog::openCrashLog();
    EXPECT_LT (log.getSize(), 132 * 1024);
    EXPECT_GT (log.getSize(), 120 * 1024);
    EXPECT_TRUE (log.loadFileAsString().contains (juce::String (300 * 1024 / 64 - 1).paddedLeft ('0', 63)));
}
