#pragma once

#include "editor/SarovinAudioProcessorEditor.h"

#include <gtest/gtest.h>

#include <optional>

namespace testing_helpers
{

/** A processor prepared to play with its editor open. The editor is held in the fixture's own
    storage, so that a test can still look at the memory a closed editor occupied. */
struct EditorFixture : ::testing::Test
{
    SarovinAudioProcessor processor;
    std::optional<SarovinAudioProcessorEditor> editor;

    void SetUp() override;
    void TearDown() override;

    void open();
    void close();

    /** One run of the editor's 100 ms timer. */
    void tick();

    /** Renders a block, so that the processor publishes its modulation, then ticks. */
    void renderAndTick();

    /** Where a control of the editor sits on its 840 x 660 canvas. */
    juce::Rectangle<int> onCanvas (juce::Component& control) const;

    /** Saves the editor's window at the scale to editor-images/<name>.png. */
    void saveScreenshot (const juce::String& name, float scale = 1.0f);
};

} // namespace testing_helpers
