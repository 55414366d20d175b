// The preset bar in the editor: the name its refresh shows and the browser its name opens.

#include "helpers/ComponentHelpers.h"
#include "helpers/EditorFixture.h"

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
