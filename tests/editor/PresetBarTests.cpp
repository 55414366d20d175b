// The preset bar in the editor: the name its refresh shows and the browser its name opens.

#include "helpers/ComponentHelpers.h"
#include "helpers/EditorFixture.h"
#include "persistence/PresetLibrary.h"

using namespace testing_helpers;

namespace
{
using PresetBarTest = EditorFixture;
} // namespace

TEST_F (PresetBarTest, ShowsThePresetNameUpperCase)
{
    processor.getPresets().getInfo().setName ("init");
    tick();
    EXPECT_EQ (editor->presetBar.nameLabel->getText(), "INIT");
}

TEST_F (PresetBarTest, TheNameOpensAndClosesThePresetBrowser)
{
    ASSERT_FALSE (editor->presetSelector->isVisible());
    click (*editor->presetBar.browseButton);
    EXPECT_TRUE (editor->presetSelector->isVisible());
    click (*editor->presetBar.browseButton);
    EXPECT_FALSE (editor->presetSelector->isVisible());
}

TEST_F (PresetBarTest, AFailedSaveOrLoadIsToldAndChangesNothing)
{
    juce::StringArray told;
    editor->showPresetProblem = [&told] (const juce::String& title, const juce::String&) { told.add (title); };

    // Nothing written: the name stays, and the next browser pick resets the modules as usual.
    const auto name = processor.getPresets().getInfo().getName();
    editor->takeSavedPreset ({}, juce::File::getSpecialLocation (juce::File::tempDirectory).getChildFile ("refused"));
    EXPECT_EQ (told, juce::StringArray ({ "Save Preset" }));
    EXPECT_FALSE (editor->presetSelectionPending);
    EXPECT_EQ (processor.getPresets().getInfo().getName(), name);

    // The next preset cannot be read.
    crv::presets::createPresetFolders();
    const auto folder = crv::presets::getPresetsFolder();
    ASSERT_TRUE (processor.getPresets().saveAs (folder.getChildFile ("a")) != juce::File());
    folder.getChildFile ("b.svp").replaceWithText ("<Sarovin><PARAM");
    click (*editor->presetBar.nextButton);
    EXPECT_EQ (told, juce::StringArray ({ "Save Preset", "Load Preset" }));
    tick();
    EXPECT_EQ (editor->presetBar.nameLabel->getText(), "A");

    folder.getChildFile ("a.svp").deleteFile();
    folder.getChildFile ("b.svp").deleteFile();
}
