// The editor built on a real processor: where its sections sit, what every control is bound to,
// scaling, the matrix view and closing. Full-window screenshots go to the build tree
// (editor-images/).

#include "core/ParameterIndices.h"
#include "editor/EditorCommands.h"
#include "helpers/ComponentHelpers.h"
#include "helpers/EditorFixture.h"
#include "helpers/ProcessorHarness.h"

#include <map>

using namespace testing_helpers;

namespace
{
using EditorTest = EditorFixture;

/** Stands where a closed editor's display was, at the address by which the parameter state
    would still call it had the display not stopped listening. */
struct LeftBehindListenerProbe : juce::AudioProcessorValueTreeState::Listener
{
    void parameterChanged (const juce::String&, float) override { ++calls; }
    int calls = 0;
};
} // namespace

TEST_F (EditorTest, SectionsSitAtTheirPlacesOnTheBaseCanvas)
{
    auto& e = *editor;
    struct Case
    {
        const char* what;
        juce::Component* component;
        juce::Rectangle<int> bounds;
    };
    const Case cases[] = {
        { "chain 2 pitch knob", e.chains[1].pitch.get(), { 17, 189, 50, 50 } },
        { "chain 3 pan knob", e.chains[2].pan.get(), { 773, 301, 50, 50 } },
        { "chain 1 synced time", e.chains[0].syncedTime.get(), { 434, 86, 56, 20 } },
        { "chain 2 WIDE", e.chains[1].wide.get(), { 353, 176, 50, 20 } },
        { "chain 3 power", e.chains[2].power.get(), { 816, 267, 12, 12 } },
        { "chain 2 mode", e.chains[1].mode.get(), { 784, 155, 12, 12 } },
        { "chain 1 header button", e.chains[0].headerButton.get(), { 2, 37, 100, 20 } },
        { "LFO 3 display", &e.lfos[2].display, { 570, 519, 50, 50 } },
        { "LFO 4 panel", &e.lfos[3].panel, { 630, 485, 210, 110 } },
        { "LFO 1 panel", &e.lfos[0].panel, { 0, 485, 208, 110 } },
        { "LFO 1 wave knob", e.lfos[0].wave.get(), { 140, 525, 70, 38 } },
        { "LFO 1 20+ HZ", e.lfos[0].highRateEnable.get(), { 80, 558, 50, 20 } },
        { "output panel", &e.output.panel, { 0, 373, 278, 110 } },
        { "dry/wet label", e.output.dryWetLabel.get(), { 210, 401, 70, 12 } },
        { "cut knob", e.output.cutKnob.get(), { 80, 413, 50, 50 } },
        { "gain label", e.output.gainLabel.get(), { 184, 373, 90, 20 } },
        { "preset name", e.presetBar.nameLabel.get(), { 284, 373, 272, 24 } },
        { "save preset", e.presetBar.saveButton.get(), { 529, 376, 20, 20 } },
        { "scope", e.scope.get(), { 280, 401, 278, 82 } },
        { "random amount", e.randomizer.amountKnob.get(), { 653, 413, 93, 38 } },
        { "ALL ?", e.randomizer.allButton.get(), { 767, 437, 50, 20 } },
        { "macro 2", e.bottomBar.macroKnobs[1].get(), { 350, 601, 140, 43 } },
        { "mod scale", e.bottomBar.modScaleKnob.get(), { 35, 601, 140, 43 } },
        { "product logo", &e.bottomBar.productLogo, { 30, 615, 780, 25 } },
        { "MOD MATRIX", e.topBar.matrixButton.get(), { 735, 7, 100, 21 } },
        { "CONFIG", e.topBar.configButton.get(), { 5, 7, 50, 21 } },
        { "matrix view", e.modMatrixView.get(), { 0, 35, 840, 625 } },
        { "preset selector", e.presetSelector.get(), { 560, 37, 280, 623 } },
    };

    for (auto& c : cases)
    {
        ASSERT_NE (c.component, nullptr) << c.what;
        EXPECT_EQ (onCanvas (*c.component), c.bounds) << c.what;
    }

    EXPECT_EQ (e.chains[0].mode, nullptr);
    EXPECT_FALSE (e.modMatrixView->isVisible());
    EXPECT_FALSE (e.presetSelector->isVisible());
    tick();
    saveScreenshot ("editor-default");

    // Text boxes show the knob's number and the unit once.
    EXPECT_EQ (e.chains[0].size->getTextFromValue (e.chains[0].size->getValue()), "30 Ms");
    EXPECT_EQ (e.output.cutKnob->getTextFromValue (e.output.cutKnob->getValue()), "11000 Hz");
}

TEST_F (EditorTest, EveryAttachedControlCarriesItsParameterIDTwice)
{
    // Every parameter has one control. All but five are learnable controls, which carry the ID
    // twice: as component ID and as the ID they learn for. On the controls view that is, per
    // chain, nine knobs, the synced-time box, SYNC and WIDE; OUTPUT's filter mode, cutoff,
    // resonance, dry/wet and gain; per LFO the rate, synced rate, 20+ Hz rate, SYNC, 20+ HZ and
    // wave; the three macros and the modulation scale. The matrix view has one slider per slot:
    // each target by each source, and its scale. The five others are the chain switches (three
    // powers, two serial modes): picture buttons, not learnable, that carry the ID only as
    // component ID.
    const int controlsView = 3 * 12 + 5 + 4 * 6 + 3 + 1; // 69
    const int matrixView = processor.getMatrix().getNumTargets()
                           * (processor.getMatrix().getNumSources() + 1); // 32 x 8
    const juce::StringArray switches { "Chain_Bypass_0", "Chain_Bypass_1", "Chain_Bypass_2", "Chain2_Serial_Mode",
                                       "Chain3_Serial_Mode" };

    std::map<juce::String, int> learnable; // controls per parameter ID
    int onControlsView = 0, onMatrixView = 0;

    forEachDescendant (*editor, [&] (juce::Component& c) {
        if (auto* target = dynamic_cast<crv::MIDITarget*> (&c))
        {
            if (target->parameterID.isEmpty())
                return;

            EXPECT_EQ (c.getComponentID(), target->parameterID);
            EXPECT_NE (processor.getParameterState().getParameter (target->parameterID), nullptr)
                << target->parameterID;
            ++learnable[target->parameterID];
            ++(editor->modMatrixView->isParentOf (&c) ? onMatrixView : onControlsView);
        }
    });

    EXPECT_EQ (onControlsView, controlsView);
    EXPECT_EQ (onMatrixView, matrixView);
    for (const auto& [id, controls] : learnable)
        EXPECT_EQ (controls, 1) << id;

    juce::StringArray notLearnable;
    for (const auto& id : parameterIDs (processor))
        if (learnable.count (id) == 0)
            notLearnable.add (id);
    notLearnable.sort (false);
    auto expected = switches;
    expected.sort (false);
    EXPECT_EQ (notLearnable, expected);
    EXPECT_EQ (processor.getParameters().size(), controlsView + matrixView + switches.size()); // 330

    EXPECT_TRUE (learnable.count ("Delay_2_Synced_Time") == 1);
    EXPECT_TRUE (learnable.count ("Matrix_Macro_3_to_Dry_Wet") == 1);
    EXPECT_TRUE (learnable.count ("Modulations_Global_Scale") == 1);

    for (int i = 0; i < 3; ++i)
        EXPECT_EQ (editor->chains[(size_t) i].power->getComponentID(), switches[i]);
    EXPECT_EQ (editor->chains[1].mode->getComponentID(), "Chain2_Serial_Mode");
    EXPECT_EQ (editor->chains[2].mode->getComponentID(), "Chain3_Serial_Mode");
}

TEST_F (EditorTest, StoredScaleShowsTheLayoutScaled)
{
    struct Case
    {
        float scale;
        int width, height;
    };
    for (auto c : { Case { 1.5f, 1260, 990 }, Case { 1.25f, 1050, 825 }, Case { 1.0f, 840, 660 } })
    {
        close();
        processor.setUIScale (c.scale);
        open();
        EXPECT_EQ (editor->getShownBounds().getWidth(), c.width) << c.scale;
        EXPECT_EQ (editor->getShownBounds().getHeight(), c.height) << c.scale;
        EXPECT_EQ (editor->getLocalBounds(), juce::Rectangle<int> (0, 0, c.width, c.height)) << c.scale;
        EXPECT_EQ (editor->content.getLocalBounds(), juce::Rectangle<int> (0, 0, 840, 660));
        EXPECT_EQ (onCanvas (*editor->output.cutKnob), juce::Rectangle<int> (80, 413, 50, 50));
    }

    processor.setUIScale (1.5f);
    EXPECT_EQ (crv::editorCommands::scaleCaption (processor.getUIScale()), "SCALE : 150%");
    tick();
    saveScreenshot ("editor-scale-150", 1.5f);
}

TEST_F (EditorTest, TheHostsScaleFactorMultipliesTheUIScale)
{
    // Hosts call setScaleFactor right after opening the editor; it sets the editor's own
    // transform, which must leave the UI scale standing.
    close();
    processor.setUIScale (1.25f);
    open();
    editor->setScaleFactor (2.0f);
    EXPECT_EQ (editor->getShownBounds(), juce::Rectangle<int> (0, 0, 2100, 1650));

    editor->handleConfigMenuResult (crv::editorCommands::scaleUp25);
    EXPECT_EQ (editor->getShownBounds(), juce::Rectangle<int> (0, 0, 2520, 1980));
    EXPECT_EQ (editor->getTransform(), juce::AffineTransform::scale (2.0f));
}

TEST_F (EditorTest, EveryKindOfMenuShowsAtTheEditorsScale)
{
    // JUCE scales a menu by its target component's transforms (the UI scale on the canvas, the
    // host's on the editor); the look's item height is on the canvas. An item then stands as
    // tall as on the editor: 16 pixels for a menu's item (its 12-pixel font), the box's text
    // height for a combo box's list, times both scales.
    struct Scales
    {
        float ui, host;
    };
    for (auto scales : { Scales { 1.0f, 1.0f }, Scales { 1.5f, 1.0f }, Scales { 2.0f, 1.0f }, Scales { 1.25f, 2.0f } })
    {
        close();
        processor.setUIScale (scales.ui);
        open();
        editor->setScaleFactor (scales.host);

        auto& box = *editor->chains[0].syncedTime;
        auto* boxLabel = dynamic_cast<juce::Label*> (box.getChildComponent (0));
        ASSERT_NE (boxLabel, nullptr);

        struct Menu
        {
            const char* what;
            juce::PopupMenu::Options options;
            int designHeight;
        };
        const juce::PopupMenu::Options atButton;
        const Menu menus[] = {
            { "CONFIG", atButton.withTargetComponent (editor->topBar.configButton.get()), 16 },
            { "chain", atButton.withTargetComponent (editor->chains[1].headerButton.get()), 16 },
            { "combo box", editor->look.getOptionsForComboBoxPopupMenu (box, *boxLabel), boxLabel->getHeight() },
            { "Alt-click", crv::MIDITarget::controllerMenuOptions (*editor->lfos[2].wave), 16 },
        };

        for (auto& m : menus)
        {
            int width = 0, height = 0;
            editor->look.getIdealPopupMenuItemSize ("SCALE : 150%", false, m.options.getStandardItemHeight(), width,
                                                    height);
            const auto* target = m.options.getTargetComponent();
            const float menuScale = target != nullptr ? juce::Component::getApproximateScaleFactorForComponent (target)
                                                      : 1.0f;
            EXPECT_NEAR ((float) height * menuScale, (float) m.designHeight * scales.ui * scales.host, 1.0f)
                << m.what << " at " << scales.ui << " x " << scales.host;

            // The items' text, drawn at the menu font unless the item is too short for it.
            const auto fontHeight = juce::jmin (editor->look.getPopupMenuFont().getHeight(), (float) height / 1.3f);
            EXPECT_NEAR (fontHeight * menuScale, 12.0f * scales.ui * scales.host, 1.0f)
                << m.what << " text at " << scales.ui << " x " << scales.host;
        }
    }
}

TEST_F (EditorTest, ComboBoxTextReadsWholeAtEveryScale)
{
    // The label of a box draws its text fitted into its text area: a font too large for it gets
    // squeezed or cut. Every item of every box must fit at the font the look gave it.
    for (float scale : { 1.0f, 1.5f, 2.0f })
    {
        close();
        processor.setUIScale (scale);
        open();

        int boxes = 0;
        forEachDescendant (editor->content, [&] (juce::Component& c) {
            auto* box = dynamic_cast<juce::ComboBox*> (&c);
            if (box == nullptr || box->getNumItems() == 0)
                return;

            ++boxes;
            auto* label = dynamic_cast<juce::Label*> (box->getChildComponent (0));
            ASSERT_NE (label, nullptr);
            const auto textArea = editor->look.getLabelBorderSize (*label).subtractedFrom (label->getLocalBounds());
            const auto font = label->getFont();
            EXPECT_LE (font.getHeight(), (float) textArea.getHeight()) << box->getComponentID();
            EXPECT_GE (font.getHeight(), 0.5f * (float) textArea.getHeight()) << box->getComponentID();

            for (int i = 0; i < box->getNumItems(); ++i)
                EXPECT_LE (font.getStringWidthFloat (box->getItemText (i)), (float) textArea.getWidth())
                    << box->getComponentID() << " " << box->getItemText (i) << " at " << scale;
        });
        EXPECT_GE (boxes, 3 + 4) << scale; // the chains' synced times, the LFOs' synced rates
    }
}

TEST_F (EditorTest, MatrixViewAndScopeTakeTurns)
{
    editor->toggleMatrixView();
    EXPECT_TRUE (editor->modMatrixView->isVisible());
    EXPECT_FALSE (editor->scope->isVisible());
    EXPECT_EQ (editor->topBar.matrixButton->getButtonText(), "CONTROLS");
    tick();
    saveScreenshot ("editor-matrix-view");

    click (*editor->topBar.matrixButton); // the button does the same
    EXPECT_FALSE (editor->modMatrixView->isVisible());
    EXPECT_TRUE (editor->scope->isVisible());
    EXPECT_EQ (editor->topBar.matrixButton->getButtonText(), "MOD MATRIX");
}

TEST (EditorFactory, TheProcessorMakesThisEditorAtTheBaseSize)
{
    SarovinAudioProcessor processor;
    std::unique_ptr<juce::AudioProcessorEditor> made (processor.createEditor());
    ASSERT_NE (dynamic_cast<SarovinAudioProcessorEditor*> (made.get()), nullptr);
    EXPECT_EQ (made->getBounds(), juce::Rectangle<int> (0, 0, 840, 660));
}

TEST_F (EditorTest, ReopeningLeavesNoListenerBehind)
{
    for (int i = 0; i < 5; ++i)
    {
        close();
        open();
    }

    // The living editor's displays follow their parameters.
    setParameter (processor, "LFO_1_Wave", 3.0f);
    editor->lfos[0].display.refreshFromParameter();
    EXPECT_EQ (editor->lfos[0].display.getCurrentIndex(), 3);

    // They are its only parameter listeners. Every editor of this test was held in the same
    // place; once the last is closed, a probe stands at each display's address there, so that a
    // display left listening by any of them would be called there.
    struct Place
    {
        juce::String parameterID;
        juce::AudioProcessorValueTreeState::Listener* listener;
    };
    std::vector<Place> places { { processor.getParameterIDs().filter[crv::filterParameter::mode],
                                  &editor->output.filterDisplay } };
    for (int n = 0; n < crv::LfoSection::count; ++n)
        places.push_back (
            { processor.getParameterIDs().lfo[crv::lfoParameter::wave][n], &editor->lfos[(size_t) n].display });

    close();

    for (const auto& place : places)
    {
        auto* probe = new (static_cast<void*> (place.listener)) LeftBehindListenerProbe();
        ASSERT_EQ (static_cast<juce::AudioProcessorValueTreeState::Listener*> (probe), place.listener);

        setParameter (processor, place.parameterID, 2.0f);
        setParameter (processor, place.parameterID, 1.0f);
        EXPECT_EQ (probe->calls, 0) << place.parameterID;
        probe->~LeftBehindListenerProbe();
    }
}

namespace
{
/** What the tooltip window shows with the mouse over the middle of the control: the tooltip of
    the component the mouse is over there. */
juce::String tipOver (juce::Component& editor, juce::Component& control)
{
    const auto point = editor.getLocalPoint (&control, control.getLocalBounds().getCentre());
    auto* under = editor.getComponentAt (point);
    auto* client = dynamic_cast<juce::TooltipClient*> (under);
    return client != nullptr ? client->getTooltip() : juce::String();
}
} // namespace

TEST_F (EditorTest, EveryControlSaysWhatItIsOnHover)
{
    editor->setVisible (true); // the mouse finds only what is shown
    // Every control the mouse can reach names its parameter and value; the hidden ones say how
    // to use them.
    forEachDescendant (editor->content, [&] (juce::Component& c) {
        auto* target = dynamic_cast<crv::MIDITarget*> (&c);
        if (target == nullptr || target->parameterID.isEmpty() || ! c.isShowing())
            return;

        const auto tip = tipOver (*editor, c);
        const auto name = processor.getParameterState().getParameter (target->parameterID)->getName (64);
        EXPECT_TRUE (tip.startsWith (name.replaceCharacter ('_', ' ') + ": ")) << target->parameterID << ": " << tip;
    });

    setParameter (processor, "Delay_1_Sync", 0.0f);
    setParameter (processor, "Delay_1_Time", 120.0f);
    setParameter (processor, "Gainer_1_Gain", -6.0f);
    tick();
    auto& chain = editor->chains[0];
    EXPECT_EQ (tipOver (*editor, *chain.time), "Delay 1 Time: 120 Ms");
    EXPECT_EQ (tipOver (*editor, *chain.wide), "Delay 1 Ping Pong: Off");
    EXPECT_EQ (tipOver (*editor, *chain.level), "Gainer 1 Gain: -6.00 dB");

    struct Hidden
    {
        juce::Component* control;
        const char* says;
    };
    for (auto h : { Hidden { &editor->output.filterDisplay, "Filter Mode: LPF\nDrag" },
                    Hidden { &editor->lfos[1].display, "LFO 2 Wave: SINE\nDrag" },
                    Hidden { editor->output.gainLabel.get(), "Amplitude: +0.00 dB\nDrag" },
                    Hidden { &chain.header, "copy or paste" },
                    Hidden { editor->presetBar.nameLabel.get(), "browse the presets" },
                    Hidden { chain.power.get(), "Chain 1 on or off" } })
        EXPECT_TRUE (tipOver (*editor, *h.control).contains (h.says))
            << h.says << " / " << tipOver (*editor, *h.control);

    // The window that shows them sits on the canvas, so it takes the UI scale.
    EXPECT_EQ (editor->tooltips.getParentComponent(), &editor->content);
}

TEST_F (EditorTest, AControllerMappedToAControlShowsOnIt)
{
    editor->setVisible (true);
    setParameter (processor, "Delay_1_Sync", 0.0f);
    tick();
    auto& knob = *editor->chains[0].time;
    juce::MidiBuffer midi;
    midi.addEvent (juce::MidiMessage::controllerEvent (1, 74, 64), 0);
    processor.getMidiMap().processMidi (midi);

    knob.handleControllerMenuResult (1); // "ASSIGN TO LAST CC"
    knob.dispatchPendingMessages();
    EXPECT_EQ (knob.getMappedController(), 74);
    EXPECT_TRUE (tipOver (*editor, knob).contains ("\nCC 74")) << tipOver (*editor, knob);

    // A map that changes behind the editor's back (a loaded map file, a restored project) shows
    // within a tick.
    processor.getMidiMap().clearMap();
    tick();
    EXPECT_EQ (knob.getMappedController(), -1);
    EXPECT_FALSE (tipOver (*editor, knob).contains ("CC"));
}

TEST_F (EditorTest, AKnobsValueBoxTakesATypedValueOnADoubleClick)
{
    setParameter (processor, "Delay_1_Sync", 0.0f);
    tick();
    auto& knob = *editor->chains[0].time; // Delay_1_Time, 1 to 1000 Ms
    juce::Label* box = nullptr;
    for (auto* child : knob.getChildren())
        if (auto* label = dynamic_cast<juce::Label*> (child))
            box = label;
    ASSERT_NE (box, nullptr);
    juce::Component& boxAsComponent = *box; // where a label's mouse handlers are public

    const auto at = box->getLocalBounds().getCentre().toFloat();
    const auto mouse = [&] (int clicks) {
        const juce::MouseEvent e (juce::Desktop::getInstance().getMainMouseSource(), at, {},
                                  juce::MouseInputSource::defaultPressure, 0.0f, 0.0f, 0.0f, 0.0f, box, box,
                                  juce::Time::getCurrentTime(), at, juce::Time::getCurrentTime(), clicks, false);
        return e;
    };

    boxAsComponent.mouseUp (mouse (1));
    EXPECT_FALSE (box->isBeingEdited()) << "a single click only selects";

    struct Case
    {
        const char* typed;
        bool escape;
        float expected;
    };
    for (auto c : { Case { "250", false, 250.0f }, Case { "300 Ms", false, 300.0f }, Case { " 42ms ", false, 42.0f },
                    Case { "abc", false, 42.0f }, Case { "5000", false, 42.0f }, Case { "1e2", false, 100.0f },
                    Case { "", false, 100.0f }, Case { "700", true, 100.0f } })
    {
        boxAsComponent.mouseDoubleClick (mouse (2));
        ASSERT_TRUE (box->isBeingEdited()) << c.typed;
        box->getCurrentTextEditor()->setText (c.typed, false);
        box->hideEditor (c.escape); // Escape discards, Return keeps
        EXPECT_FLOAT_EQ (getParameter (processor, "Delay_1_Time"), c.expected) << c.typed;
        EXPECT_TRUE (box->getText().endsWith (" Ms")) << c.typed;
    }

    // A bypassed chain takes no typing.
    setParameter (processor, "Chain_Bypass_0", 1.0f);
    tick();
    boxAsComponent.mouseDoubleClick (mouse (2));
    EXPECT_FALSE (box->isBeingEdited());
}

TEST_F (EditorTest, TheOscilloscopeRedrawsAtThirtyFramesASecondOrMore)
{
    EXPECT_TRUE (editor->scopeTimer.isTimerRunning());
    EXPECT_LE (editor->scopeTimer.getTimerInterval(), 1000 / 30);
}
