// Reads the Turtle files of the built LV2 bundle as a host's preset list does: every preset the
// bundle declares carries a label that names it.

#include <juce_core/juce_core.h>

#include <gtest/gtest.h>

#include <optional>

namespace
{
/** The statement (up to its closing " .") around each "a pset:Preset" of a Turtle text. */
juce::StringArray presetStatements (const juce::String& ttl)
{
    juce::StringArray statements;

    for (int at = ttl.indexOf ("a pset:Preset"); at >= 0; at = ttl.indexOf (at + 1, "a pset:Preset"))
    {
        const auto start = ttl.substring (0, at).lastIndexOf ("\n\n") + 1;
        auto end = ttl.indexOf (at, " .\n");
        statements.add (ttl.substring (start, end < 0 ? ttl.length() : end));
    }

    return statements;
}

/** The quoted text after "rdfs:label" in a statement, or nothing when it has no label. */
std::optional<juce::String> labelOf (const juce::String& statement)
{
    const auto at = statement.indexOf ("rdfs:label");
    if (at < 0)
        return std::nullopt;

    const auto open = statement.indexOf (at, "\"");
    const auto close = statement.indexOf (open + 1, "\"");
    if (open < 0 || close < 0)
        return std::nullopt;

    return statement.substring (open + 1, close);
}
} // namespace

TEST (Lv2Bundle, EveryPresetHasANonEmptyLabel)
{
    const auto bundle = juce::File (SAROVIN_LV2_FILE).getParentDirectory();
    int presets = 0;

    for (const auto& entry : juce::RangedDirectoryIterator (bundle, false, "*.ttl", juce::File::findFiles))
    {
        const auto ttl = entry.getFile().loadFileAsString();
        EXPECT_FALSE (ttl.contains ("rdfs:label \"\"")) << entry.getFile().getFileName();

        for (const auto& statement : presetStatements (ttl))
        {
            ++presets;
            const auto label = labelOf (statement);
            ASSERT_TRUE (label.has_value()) << statement;
            EXPECT_TRUE (label->trim().isNotEmpty()) << statement;
        }
    }

    // One program, exported as one preset.
    EXPECT_EQ (presets, 1);
}
