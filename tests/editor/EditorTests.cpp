// The editor built on a real processor: layout, scaling, the timer's refresh and the commands.
// Full-window screenshots go to the build tree (editor-images/).

#include "editor/EditorCommands.h"
#include "editor/SarovinAudioProcessorEditor.h"
#include "helpers/ImageChecks.h"
#include "helpers/ProcessorHarness.h"
#include "persistence/Preferences.h"

#include <gtest/gtest.h>

using namespace testing_helpers;

namespace
{
struct EditorTest : ::testing::Test
{
    SarovinAudioProcessor processor;
    std::unique_ptr<SarovinAudioProcessorEditor> editor;

    void open()
    {
        editor.reset (dynamic_cast<SarovinAudioProcessorEditor*> (processor.createEditor()));
        ASSERT_NE (editor, nullptr);
    }

    void SetUp() override
    {
        processor.prepareToPlay (44100.0, 512);
        open();
    }

    void TearDown() override
    {
        editor.reset();
        processor.setUIScale (1.0f);
    }

    void tick() { editor->timerCallback(); }
};

template <typename Visit>
void forEachDescendant (juce::Component& parent, Visit&& visit)
{
    for (auto* child : parent.getChildren())
    {
        visit (*child);
        forEachDescendant (*child, visit);
    }
}
} // namespace

TEST_F (EditorTest, SectionsSitAtTheirPlacesOnTheBaseCanvas)
{
    auto& e = *editor;
    struct Case { const char* what; juce::Component* component; juce::Rectangle<int> bounds; };
    const Case cases[] = {
        { "chain 2 pitch knob",    e.chains[1].pitch.get(),          { 17, 189, 50, 50 } },
        { "chain 3 pan knob",      e.chains[2].pan.get(),            { 773, 301, 50, 50 } },
        { "chain 1 synced time",   e.chains[0].syncedTime.get(),     { 434, 86, 56, 20 } },
        { "chain 2 WIDE",          e.chains[1].wide.get(),           { 353, 176, 50, 20 } },
        { "chain 3 power",         e.chains[2].power.get(),          { 816, 267, 12, 12 } },
        { "chain 2 mode",          e.chains[1].mode.get(),           { 784, 155, 12, 12 } },
        { "LFO 3 display",         e.lfos[2].display.get(),          { 570, 519, 50, 50 } },
        { "LFO 4 panel",           e.lfos[3].panel.get(),            { 630, 485, 210, 110 } },
        { "LFO 1 20+ HZ",          e.lfos[0].highRateEnable.get(),   { 80, 558, 50, 20 } },
        { "cut knob",              e.cutKnob.get(),                  { 80, 413, 50, 50 } },
        { "gain label",            e.gainLabel.get(),                { 184, 373, 90, 20 } },
        { "preset name",           e.presetNameLabel.get(),          { 284, 373, 272, 24 } },
        { "save preset",           e.savePresetButton.get(),         { 529, 376, 20, 20 } },
        { "scope",                 e.scope.get(),                    { 280, 401, 278, 82 } },
        { "random amount",         e.randomAmountKnob.get(),         { 653, 413, 93, 38 } },
        { "ALL ?",                 e.randomAllButton.get(),          { 767, 437, 50, 20 } },
        { "macro 2",               e.macroKnobs[1].get(),            { 350, 601, 140, 43 } },
        { "mod scale",             e.modScaleKnob.get(),             { 35, 601, 140, 43 } },
        { "MOD MATRIX",            e.matrixButton.get(),             { 735, 7, 100, 21 } },
        { "CONFIG",                e.configButton.get(),             { 5, 7, 50, 21 } },
        { "matrix view",           e.modMatrixView.get(),            { 0, 35, 840, 625 } },
        { "preset selector",       e.presetSelector.get(),           { 560, 37, 280, 623 } },
    };

    for (auto& c : cases)
    {
        ASSERT_NE (c.component, nullptr) << c.what;
        EXPECT_EQ (c.component->getBounds(), c.bounds) << c.what;
    }

    EXPECT_EQ (e.chains[0].mode, nullptr);
    EXPECT_FALSE (e.modMatrixView->isVisible());
    EXPECT_FALSE (e.presetSelector->isVisible());
    tick();
    saveScreenshot (e, "editor-default", 1.0f);

    // Text boxes show the knob's number and the unit once.
    EXPECT_EQ (e.chains[0].size->getTextFromValue (e.chains[0].size->getValue()), "30 Ms");
    EXPECT_EQ (e.cutKnob->getTextFromValue (e.cutKnob->getValue()), "11000 Hz");
}

TEST_F (EditorTest, EveryAttachedControlCarriesItsParameterIDTwice)
{
    int attached = 0;
    juce::StringArray ids;

    forEachDescendant (*editor, [&] (juce::Component& c)
    {
        if (auto* target = dynamic_cast<crv::MIDITarget*> (&c))
        {
            if (target->parameterID.isEmpty())
                return;

            EXPECT_EQ (c.getComponentID(), target->parameterID);
            EXPECT_NE (processor.getParameterState().getParameter (target->parameterID), nullptr) << target->parameterID;
            ids.addIfNotAlreadyThere (target->parameterID);
            ++attached;
        }
    });

    EXPECT_GE (ids.size(), 330 - 5 - 12);   // everything but the chain switches and a few unshown ones
    EXPECT_TRUE (ids.contains ("Delay_2_Synced_Time"));
    EXPECT_TRUE (ids.contains ("Matrix_Macro_3_to_Dry_Wet"));
    EXPECT_TRUE (ids.contains ("Modulations_Global_Scale"));
    EXPECT_EQ (editor->chains[1].power->getComponentID(), "Chain_Bypass_1");
}

TEST_F (EditorTest, StoredScaleShowsTheLayoutScaled)
{
    struct Case { float scale; int width, height; };
    for (auto c : { Case { 1.5f, 1260, 990 }, Case { 1.25f, 1050, 825 }, Case { 1.0f, 840, 660 } })
    {
        editor.reset();
        processor.setUIScale (c.scale);
        open();
        EXPECT_EQ (editor->getShownBounds().getWidth(), c.width) << c.scale;
        EXPECT_EQ (editor->getShownBounds().getHeight(), c.height) << c.scale;
        EXPECT_EQ (editor->getLocalBounds(), juce::Rectangle<int> (0, 0, 840, 660));
        EXPECT_EQ (editor->cutKnob->getBounds(), juce::Rectangle<int> (80, 413, 50, 50));
    }

    processor.setUIScale (1.5f);
    EXPECT_EQ (crv::editorCommands::scaleCaption (processor.getUIScale()), "SCALE : 150%");
    tick();
    saveScreenshot (*editor, "editor-scale-150", 1.5f);
}

TEST_F (EditorTest, ScaleCommandsStepWithinOneToTwo)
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

TEST_F (EditorTest, BypassedChainDisablesItsElevenControlsWithinATick)
{
    setParameter (processor, "Chain_Bypass_0", 1.0f);
    tick();

    auto& c = editor->chains[0];
    for (juce::Component* control : std::initializer_list<juce::Component*> {
             c.pitch.get(), c.size.get(), c.pitchFeed.get(), c.pitchMix.get(), c.time.get(), c.syncedTime.get(),
             c.sync.get(), c.delayFeed.get(), c.delayMix.get(), c.level.get(), c.pan.get() })
        EXPECT_FALSE (control->isEnabled());

    EXPECT_TRUE (c.wide->isEnabled());
    EXPECT_TRUE (c.power->isEnabled());
    EXPECT_TRUE (editor->chains[1].pitch->isEnabled() == false);   // chain 2 starts bypassed
    saveScreenshot (*editor, "editor-chain-1-bypassed", 1.0f);

    setParameter (processor, "Chain_Bypass_0", 0.0f);
    tick();
    EXPECT_TRUE (c.pitch->isEnabled());
}

TEST_F (EditorTest, SyncAndHighRateChooseTheVisibleRateControl)
{
    struct Case { bool sync, high; bool rate, highRate, highButton, combo; };
    for (auto c : { Case { false, false, true, false, true, false }, Case { false, true, false, true, true, false },
                    Case { true, false, false, false, false, true }, Case { true, true, false, false, false, true } })
    {
        setParameter (processor, "LFO_2_Sync", c.sync ? 1.0f : 0.0f);
        setParameter (processor, "LFO_2_High_Rate_Enable", c.high ? 1.0f : 0.0f);
        tick();

        auto& l = editor->lfos[1];
        EXPECT_EQ (l.rate->isVisible(), c.rate);
        EXPECT_EQ (l.highRate->isVisible(), c.highRate);
        EXPECT_EQ (l.highRateEnable->isVisible(), c.highButton);
        EXPECT_EQ (l.syncedRate->isVisible(), c.combo);
    }

    setParameter (processor, "Delay_3_Sync", 1.0f);
    tick();
    EXPECT_FALSE (editor->chains[2].time->isVisible());
    EXPECT_TRUE (editor->chains[2].syncedTime->isVisible());
}

TEST_F (EditorTest, ModulationGainAndPresetNameFollowTheProcessor)
{
    setParameter (processor, "Matrix_LFO_1_to_Filter_Cut", 80.0f);
    setParameter (processor, "Matrix_LFO_2_to_Filter_Cut", 80.0f);
    setParameter (processor, "Matrix_Macro_1_to_Delay_1_Time", 30.0f);
    setParameter (processor, "Matrix_Macro_1_to_LFO_3_Wave", 30.0f);
    setParameter (processor, "Global_Gain", -3.0f);
    processor.getPresets().getInfo().setName ("init");
    render (processor, silence (512), 512);
    tick();

    EXPECT_EQ (editor->cutKnob->modulationAmount, 1.0f);   // a range of 1.6 draws as 1
    EXPECT_TRUE (editor->cutKnob->squareModulation);
    EXPECT_NEAR (editor->chains[0].time->modulationAmount, 0.3f, 1.0e-6f);
    EXPECT_TRUE (editor->chains[0].syncedTime->modulated);
    EXPECT_EQ (editor->chains[0].syncedTime->findColour (juce::ComboBox::outlineColourId), juce::Colour (0xcc96ca30));
    EXPECT_TRUE (editor->lfos[2].display->highlighted);
    EXPECT_EQ (editor->chains[1].time->modulationAmount, 0.0f);
    EXPECT_EQ (editor->gainLabel->getText(), "-3.00 dB");
    EXPECT_EQ (editor->presetNameLabel->getText(), "INIT");
}

TEST_F (EditorTest, ChainCopyTakesModulesAndRoutingsButNotTheSwitches)
{
    setParameter (processor, "Pitch_Shifter_1_Pitch", 7.0f);
    setParameter (processor, "Delay_1_PingPong", 1.0f);
    setParameter (processor, "Panner_1_Pan", 20.0f);
    setParameter (processor, "Matrix_LFO_2_to_Delay_1_Mix", 45.0f);
    setParameter (processor, "Matrix_Gainer_1_Gain_Global_Scale", 30.0f);

    editor->handleChainMenuResult (2, 2);   // paste before any copy: nothing
    EXPECT_EQ (getParameter (processor, "Pitch_Shifter_3_Pitch"), 0.0f);

    editor->handleChainMenuResult (0, 1);
    editor->handleChainMenuResult (2, 2);

    EXPECT_EQ (getParameter (processor, "Pitch_Shifter_3_Pitch"), 7.0f);
    EXPECT_EQ (getParameter (processor, "Delay_3_PingPong"), 1.0f);
    EXPECT_FLOAT_EQ (getParameter (processor, "Panner_3_Pan"), 20.0f);
    EXPECT_FLOAT_EQ (getParameter (processor, "Gainer_3_Gain"), 0.0f);   // chain 1's 0 dB
    EXPECT_FLOAT_EQ (getParameter (processor, "Matrix_LFO_2_to_Delay_3_Mix"), 45.0f);
    EXPECT_FLOAT_EQ (getParameter (processor, "Matrix_Gainer_3_Gain_Global_Scale"), 30.0f);
    EXPECT_EQ (getParameter (processor, "Chain_Bypass_2"), 1.0f);        // switches stay
    EXPECT_EQ (getParameter (processor, "Pitch_Shifter_2_Pitch"), 0.0f);
}

TEST_F (EditorTest, MenuCommandsActOnTheProcessor)
{
    editor->handleConfigMenuResult (8);   // INITIALIZE PARAMETERS
    EXPECT_EQ (getParameter (processor, "Chain_Bypass_1"), 0.0f);
    EXPECT_EQ (getParameter (processor, "Chain_Bypass_2"), 0.0f);

    editor->handleConfigMenuResult (13);  // BLUE
    EXPECT_EQ ((int) processor.getPreferences()[crv::preferences::scopeColour], 1);

    editor->handleConfigMenuResult (19);  // ENABLED, from on
    EXPECT_FALSE ((bool) processor.getPreferences()[crv::preferences::scopeEnabled]);
    EXPECT_FALSE (editor->scope->isScopeEnabled());
    editor->handleConfigMenuResult (19);
    EXPECT_TRUE (editor->scope->isScopeEnabled());

    setParameter (processor, "Delay_1_Mix", 50.0f);
    processor.getUndoManager().beginNewTransaction();
    editor->handleConfigMenuResult (0);   // dismissed: nothing

    const auto menu = editor->buildConfigMenu();
    juce::StringArray texts;
    for (juce::PopupMenu::MenuItemIterator it (menu); it.next();)
        texts.add (it.getItem().text);
    EXPECT_EQ (texts, juce::StringArray ({ "UNDO", "REDO", "UI SCALE", "SCOPE", "INITIALIZE PARAMETERS",
                                           "SAVE CURRENT STATE AS DEFAULT", "MIDI MAP", "NEW RANDOM SEED",
                                           "OPEN PRESETS DIRECTORY", "GO TO CRASH LOG", "SAROVIN V " SAROVIN_VERSION }));
}

TEST_F (EditorTest, MatrixViewAndScopeTakeTurns)
{
    editor->toggleMatrixView();
    EXPECT_TRUE (editor->modMatrixView->isVisible());
    EXPECT_FALSE (editor->scope->isVisible());
    EXPECT_EQ (editor->matrixButton->getButtonText(), "CONTROLS");
    tick();
    saveScreenshot (*editor, "editor-matrix-view", 1.0f);

    editor->toggleMatrixView();
    EXPECT_FALSE (editor->modMatrixView->isVisible());
    EXPECT_TRUE (editor->scope->isVisible());
    EXPECT_EQ (editor->matrixButton->getButtonText(), "MOD MATRIX");
}

TEST_F (EditorTest, ReopeningLeavesNoListenerBehind)
{
    for (int i = 0; i < 5; ++i)
    {
        editor.reset();
        open();
    }

    // A parameter change after the editors are gone reaches only the living one.
    setParameter (processor, "LFO_1_Wave", 3.0f);
    editor->lfos[0].display->refreshFromParameter();
    EXPECT_EQ (editor->lfos[0].display->getCurrentIndex(), 3);
    editor.reset();
    setParameter (processor, "LFO_1_Wave", 4.0f);
    setParameter (processor, "Filter_Mode", 2.0f);
}
