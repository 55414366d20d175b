// The editor's commands and menus on a real processor and editor: UI scale steps, the chain
// copy, the configuration menu's items and its undo and redo.

#include "editor/EditorCommands.h"
#include "helpers/EditorFixture.h"
#include "helpers/ProcessorHarness.h"
#include "persistence/Preferences.h"

using namespace testing_helpers;

namespace
{
using EditorCommandsTest = EditorFixture;
} // namespace

TEST_F (EditorCommandsTest, ScaleCommandsStepWithinOneToTwo)
{
    using namespace crv::editorCommands;
    processor.setUIScale (1.0f);

    const float expected[] = { 1.25f, 1.5f, 1.75f, 2.0f, 2.0f };
    for (float e : expected)
    {
        editor->handleConfigMenuResult (scaleUp25);
        EXPECT_FLOAT_EQ (processor.getUIScale(), e);
    }
    EXPECT_EQ (editor->getShownBounds().getWidth(), 1680);
    EXPECT_DOUBLE_EQ ((double) processor.getPreferences()[crv::preferences::uiScale], 2.0);

    editor->handleConfigMenuResult (originalSize);
    EXPECT_EQ (processor.getUIScale(), 1.0f);
    editor->handleConfigMenuResult (scaleDown25);
    EXPECT_EQ (processor.getUIScale(), 1.0f);

    processor.setUIScale (1.05f);
    editor->handleConfigMenuResult (scaleDown10);
    EXPECT_EQ (processor.getUIScale(), 1.0f);
    EXPECT_EQ (editor->getShownBounds().getWidth(), 840);
}

TEST_F (EditorCommandsTest, ChainCopyTakesModulesAndRoutingsButNotTheSwitches)
{
    using namespace crv::editorCommands;
    setParameter (processor, "Pitch_Shifter_1_Pitch", 7.0f);
    setParameter (processor, "Delay_1_PingPong", 1.0f);
    setParameter (processor, "Panner_1_Pan", 20.0f);
    setParameter (processor, "Matrix_LFO_2_to_Delay_1_Mix", 45.0f);
    setParameter (processor, "Matrix_Gainer_1_Gain_Global_Scale", 30.0f);

    editor->handleChainMenuResult (2, pasteSettingsItem); // before any copy: nothing
    EXPECT_EQ (getParameter (processor, "Pitch_Shifter_3_Pitch"), 0.0f);

    editor->handleChainMenuResult (0, copySettingsItem);
    editor->handleChainMenuResult (2, pasteSettingsItem);

    EXPECT_EQ (getParameter (processor, "Pitch_Shifter_3_Pitch"), 7.0f);
    EXPECT_EQ (getParameter (processor, "Delay_3_PingPong"), 1.0f);
    EXPECT_FLOAT_EQ (getParameter (processor, "Panner_3_Pan"), 20.0f);
    EXPECT_FLOAT_EQ (getParameter (processor, "Gainer_3_Gain"), 0.0f); // chain 1's 0 dB
    EXPECT_FLOAT_EQ (getParameter (processor, "Matrix_LFO_2_to_Delay_3_Mix"), 45.0f);
    EXPECT_FLOAT_EQ (getParameter (processor, "Matrix_Gainer_3_Gain_Global_Scale"), 30.0f);
    EXPECT_EQ (getParameter (processor, "Chain_Bypass_2"), 1.0f); // switches stay
    EXPECT_EQ (getParameter (processor, "Pitch_Shifter_2_Pitch"), 0.0f);

    const auto menu = buildChainMenu();
    juce::StringArray texts;
    for (juce::PopupMenu::MenuItemIterator it (menu); it.next();)
        texts.add (it.getItem().text);
    EXPECT_EQ (texts, juce::StringArray ({ "COPY SETTINGS", "PASTE SETTINGS" }));
}

TEST_F (EditorCommandsTest, MenuCommandsActOnTheProcessor)
{
    using namespace crv::editorCommands;

    editor->handleConfigMenuResult (initializeItem);
    EXPECT_EQ (getParameter (processor, "Chain_Bypass_1"), 0.0f);
    EXPECT_EQ (getParameter (processor, "Chain_Bypass_2"), 0.0f);

    editor->handleConfigMenuResult (firstScopeColourItem + 1); // BLUE
    EXPECT_EQ ((int) processor.getPreferences()[crv::preferences::scopeColour], 1);

    editor->handleConfigMenuResult (scopeEnabledItem); // from on
    EXPECT_FALSE ((bool) processor.getPreferences()[crv::preferences::scopeEnabled]);
    EXPECT_FALSE (editor->scope->isScopeEnabled());
    editor->handleConfigMenuResult (scopeEnabledItem);
    EXPECT_TRUE (editor->scope->isScopeEnabled());

    const auto stateBefore = processor.getParameterState().copyState().toXmlString();
    editor->handleConfigMenuResult (0); // dismissed: nothing
    EXPECT_EQ (processor.getParameterState().copyState().toXmlString(), stateBefore);

    const auto menu = buildConfigMenu (processor);
    juce::StringArray texts;
    for (juce::PopupMenu::MenuItemIterator it (menu); it.next();)
        texts.add (it.getItem().text);
    EXPECT_EQ (texts,
               juce::StringArray ({ "UNDO", "REDO", "UI SCALE", "SCOPE", "INITIALIZE PARAMETERS",
                                    "SAVE CURRENT STATE AS DEFAULT", "MIDI MAP", "NEW RANDOM SEED",
                                    "OPEN PRESETS DIRECTORY", "GO TO CRASH LOG", "SAROVIN V " SAROVIN_VERSION }));
}

TEST_F (EditorCommandsTest, UndoAndRedoTakeBackAndReapplyAKnobChange)
{
    using namespace crv::editorCommands;
    auto& knob = *editor->chains[0].delayMix;
    const float before = getParameter (processor, "Delay_1_Mix");
    ASSERT_NE (before, 50.0f);

    // The parameter state writes parameter changes into its tree, where the undo manager records
    // them, ten times a second on its own timer; copyState does it at once.
    processor.getParameterState().copyState();
    processor.getUndoManager().clearUndoHistory();
    processor.getUndoManager().beginNewTransaction();

    knob.setValue (50.0, juce::sendNotificationSync); // as a drag of the knob does
    processor.getParameterState().copyState();
    ASSERT_FLOAT_EQ (getParameter (processor, "Delay_1_Mix"), 50.0f);

    editor->handleConfigMenuResult (undoItem);
    EXPECT_FLOAT_EQ (getParameter (processor, "Delay_1_Mix"), before);
    EXPECT_FLOAT_EQ ((float) knob.getValue(), before);

    editor->handleConfigMenuResult (redoItem);
    EXPECT_FLOAT_EQ (getParameter (processor, "Delay_1_Mix"), 50.0f);
    EXPECT_FLOAT_EQ ((float) knob.getValue(), 50.0f);
}
