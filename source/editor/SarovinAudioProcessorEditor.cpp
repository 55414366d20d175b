#include "SarovinAudioProcessorEditor.h"

#include "BinaryData.h"
#include "EditorCommands.h"
#include "persistence/CrashLog.h"
#include "persistence/Preferences.h"
#include "persistence/PresetLibrary.h"
#include "widgets/CrvColours.h"

namespace
{
using namespace crv;

const juce::Colour chainColours[] = { CrvColours::accent, CrvColours::orange, CrvColours::green };
const juce::Colour commandGrey { 0xff303030 };

std::unique_ptr<juce::Drawable> picture (const char* data, int size)
{
    return juce::Drawable::createFromImageData (data, (size_t) size);
}

/** A knob cell of a section band: knob, label and display positions. */
juce::Rectangle<int> knobIn (int cellX, int cellWidth, int bandY) { return { cellX + (cellWidth - 50) / 2, bandY + 42, 50, 50 }; }

enum MenuItem
{
    undoItem = 21, redoItem = 22, initializeItem = 8, saveDefaultItem = 20, mapSaveItem = 9, mapLoadItem = 10,
    mapClearItem = 11, firstColourItem = 12, lastColourItem = 18, scopeEnabledItem = 19, newSeedItem = 23,
    openPresetsItem = 6, crashLogItem = 7, captionItem = -10
};
} // namespace

//==============================================================================
SarovinAudioProcessorEditor::SarovinAudioProcessorEditor (SarovinAudioProcessor& p)
    : AudioProcessorEditor (p),
      processor (p),
      look (&p.getUIScale()),
      ccMapperUIManager (p.getMidiMap()),
      isAbletonLive (juce::PluginHostType().isAbletonLive()),
      attachments (p.getParameterState())
{
    juce::LookAndFeel::setDefaultLookAndFeel (&look);
    setLookAndFeel (&look);
    dropShadow.setShadowProperties (juce::DropShadow (juce::Colour (0x66000000), 1, { 0, 2 }));

    add (topBarPanel, std::make_unique<CrvPanel> (false)).dimmed = true;
    powerOnPicture = picture (BinaryData::ActiveOn_button_svg, BinaryData::ActiveOn_button_svgSize);
    powerOffPicture = picture (BinaryData::ActiveOff_button_svg, BinaryData::ActiveOff_button_svgSize);
    parallelPicture = picture (BinaryData::Parallel_button_svg, BinaryData::Parallel_button_svgSize);
    serialPicture = picture (BinaryData::Serial_button_svg, BinaryData::Serial_button_svgSize);

    for (int i = 0; i < 3; ++i)
        buildChain (i, chainColours[i]);

    for (int i = 0; i < 3; ++i)
    {
        add (chains[(size_t) i].headerButton, std::make_unique<juce::TextButton>()).setAlpha (0.0f);
        chains[(size_t) i].headerButton->addListener (this);
    }

    buildOutput();
    for (int i = 0; i < 4; ++i)
        buildLfo (i);
    buildPresetBar();
    buildRandomizer();
    buildScopeAndBottomBar();

    add (configButton, makeTextButton ("CONFIG", commandGrey)).addListener (this);
    add (matrixButton, makeTextButton ("MOD MATRIX", CrvColours::lime)).addListener (this);

    presetSelector = std::make_unique<PresetSelectorComponent>();
    addChildComponent (*presetSelector);
    presetSelector->fileTree.addListener (this);

    modMatrixView = std::make_unique<ModMatrixComponent> (attachments, p.getMatrix(), ccMapperUIManager, p.getParameterState());
    addChildComponent (*modMatrixView);

    for (int n = 1; n <= 3; ++n)
        for (auto group : { "Pitch_Shifter_", "Delay_", "Gainer_", "Panner_" })
            modMatrixView->setTargetColour (group + juce::String (n), chainColours[n - 1]);
    for (int n = 1; n <= 4; ++n)
        modMatrixView->setTargetColour ("LFO_" + juce::String (n), CrvColours::yellow);
    modMatrixView->setTargetColour ("Filter", CrvColours::purple);
    modMatrixView->setTargetColour ("Dry_Wet", CrvColours::purple);
    modMatrixView->setTargetColour ("Macro", CrvColours::teal);
    modMatrixView->setSourceColour ("LFO", CrvColours::yellow);
    modMatrixView->setSourceColour ("Macro", CrvColours::teal);

    setSize (baseWidth, baseHeight);
    if (p.getUIScale() != 1.0f)
        setTransform (juce::AffineTransform::scale (p.getUIScale()));

    juce::Logger::writeToLog ("Plugin editor launched");
    startTimer (100);
}

SarovinAudioProcessorEditor::~SarovinAudioProcessorEditor()
{
    stopTimer();

    for (int n = 0; n < 4; ++n)
        processor.getParameterState().removeParameterListener (processor.getParameterIDs().lfo[3][n], lfos[(size_t) n].display.get());
    processor.getParameterState().removeParameterListener (processor.getParameterIDs().filter[0], filterDisplay.get());

    juce::Logger::writeToLog ("Plugin editor closed");

    if (&juce::LookAndFeel::getDefaultLookAndFeel() == &look)
        juce::LookAndFeel::setDefaultLookAndFeel (nullptr);
    setLookAndFeel (nullptr);
}

//==============================================================================
void SarovinAudioProcessorEditor::attach (CrvKnob& knob, const juce::String& id)
{
    attachments.attachSlider (knob, id);
    knob.parameterID = id;
    knob.addChangeListener (&ccMapperUIManager);
}

void SarovinAudioProcessorEditor::attach (CrvButton& button, const juce::String& id)
{
    attachments.attachButton (button, id);
    button.parameterID = id;
    button.addChangeListener (&ccMapperUIManager);
}

void SarovinAudioProcessorEditor::attach (CrvComboBox& box, const juce::String& id)
{
    box.addItemList (editorCommands::syncDivisionNames(), 1);
    box.setWantsKeyboardFocus (false);
    attachments.attachComboBox (box, id);
    box.parameterID = id;
    box.addChangeListener (&ccMapperUIManager);
}

void SarovinAudioProcessorEditor::buildChain (int i, juce::Colour colour)
{
    auto& c = chains[(size_t) i];
    const auto& p = processor;

    add (c.panel, std::make_unique<CrvPanel> (true));
    add (c.header, std::make_unique<PanelHeaderLabel> ("CHAIN " + juce::String (i + 1), colour));
    add (c.link, std::make_unique<ParameterLinkDecoration> (colour, true));

    for (auto text : { "PITCH", "SIZE", "FEED", "MIX", "TIME", "FEED", "MIX", "LEVEL", "PAN" })
    {
        c.labels.push_back (makeLabel (text));
        addAndMakeVisible (*c.labels.back());
    }

    const auto knob = [&] (std::unique_ptr<CrvKnob>& holder, const juce::String& id, const char* unit, bool bipolar)
    {
        auto& k = add (holder, makeKnobWithTextBox (colour, unit));
        k.bipolar = bipolar;
        k.setComponentEffect (&dropShadow);
        attach (k, id);
    };

    knob (c.pitch, p.getParameterIDs().pitchShifter[0][i], "Semi", true);
    knob (c.size, p.getParameterIDs().pitchShifter[1][i], "Ms", false);
    knob (c.pitchFeed, p.getParameterIDs().pitchShifter[2][i], "%", false);
    knob (c.pitchMix, p.getParameterIDs().pitchShifter[3][i], "%", true);
    knob (c.time, p.getParameterIDs().delay[0][i], "Ms", false);
    attach (add (c.syncedTime, std::make_unique<CrvComboBox>()), p.getParameterIDs().delay[1][i]);
    attach (add (c.sync, makeToggleButton ("SYNC", colour)), p.getParameterIDs().delay[2][i]);
    attach (add (c.wide, makeToggleButton ("WIDE", colour)), p.getParameterIDs().delay[5][i]);
    knob (c.delayFeed, p.getParameterIDs().delay[3][i], "%", false);
    knob (c.delayMix, p.getParameterIDs().delay[4][i], "%", true);
    knob (c.level, p.getParameterIDs().gain[i], "dB", false);
    knob (c.pan, p.getParameterIDs().pan[i], "%", true);

    // The power symbol is cyan while the chain runs and grey while it is bypassed.
    attachments.attachButton (add (c.power, makeImageButton (*powerOnPicture, *powerOffPicture)), p.getParameterIDs().bypass[i]);
    if (i > 0)
        attachments.attachButton (add (c.mode, makeImageButton (*parallelPicture, *serialPicture)),
                                   i == 1 ? "Chain2_Serial_Mode" : "Chain3_Serial_Mode");

    add (c.pitchSection, std::make_unique<SubSectionLabel> ("PITCH SHIFTER"));
    add (c.delaySection, std::make_unique<SubSectionLabel> ("DELAY"));
    add (c.ampSection, std::make_unique<SubSectionLabel> ("AMP"));
}

void SarovinAudioProcessorEditor::buildOutput()
{
    const auto purple = CrvColours::purple;
    const auto& p = processor;

    add (outputPanel, std::make_unique<CrvPanel> (true));
    add (outputHeader, std::make_unique<PanelHeaderLabel> ("OUTPUT", purple));

    auto& display = add (filterDisplay, std::make_unique<FilterModeDisplay>());
    display.initialise (p.getParameterState().getRawParameterValue (p.getParameterIDs().filter[0])->load(), purple);
    display.setComponentEffect (&dropShadow);
    processor.getParameterState().addParameterListener (p.getParameterIDs().filter[0], &display);

    auto& mode = add (filterModeKnob, makeKnob (purple));
    mode.setAlpha (0.0f);
    attach (mode, p.getParameterIDs().filter[0]);

    const auto knob = [&] (std::unique_ptr<CrvKnob>& holder, const juce::String& id, const char* unit, bool bipolar)
    {
        auto& k = add (holder, makeKnobWithTextBox (purple, unit));
        k.bipolar = bipolar;
        k.setComponentEffect (&dropShadow);
        attach (k, id);
    };

    knob (cutKnob, p.getParameterIDs().filter[1], "Hz", false);
    knob (resonanceKnob, p.getParameterIDs().filter[2], "%", false);
    add (cutLabel, makeLabel ("CUT"));
    add (resonanceLabel, makeLabel ("RES"));
    add (filterSection, std::make_unique<SubSectionLabel> ("FILTER"));
    knob (dryWetKnob, p.getParameterIDs().dryWet, "%", true);
    add (dryWetLabel, makeLabel ("DRY/WET"));

    auto& gain = add (gainLabel, makeLabel ({}));
    gain.setColour (juce::Label::textColourId, purple);
    gain.setFont (juce::Font (12.0f));
    gain.setJustificationType (juce::Justification::centredRight);

    auto& gainControl = add (gainKnob, makeKnob (purple));
    gainControl.setAlpha (0.0f);
    attach (gainControl, p.getParameterIDs().outputGain);
}

void SarovinAudioProcessorEditor::buildLfo (int i)
{
    auto& l = lfos[(size_t) i];
    const auto yellow = CrvColours::yellow;
    const auto& ids = processor.getParameterIDs().lfo;

    add (l.panel, std::make_unique<CrvPanel> (true));
    add (l.header, std::make_unique<PanelHeaderLabel> ("LFO " + juce::String (i + 1), yellow));
    add (l.link, std::make_unique<ParameterLinkDecoration> (yellow, true));
    add (l.rateLabel, makeLabel ("RATE"));

    auto& rate = add (l.rate, makeKnobWithTextBox (yellow, "Hz"));
    rate.setComponentEffect (&dropShadow);
    attach (rate, ids[0][i]);
    attach (add (l.syncedRate, std::make_unique<CrvComboBox>()), ids[1][i]);
    attach (add (l.highRate, makeKnobWithTextBox (yellow, "Hz")), ids[5][i]);
    l.highRate->setVisible (false);

    attach (add (l.sync, makeToggleButton ("SYNC", yellow)), ids[2][i]);
    attach (add (l.highRateEnable, makeToggleButton ("20+ HZ", yellow)), ids[4][i]);

    auto& display = add (l.display, std::make_unique<LFODisplay>());
    display.initialise (processor.getParameterState().getRawParameterValue (ids[3][i])->load(), yellow);
    display.setComponentEffect (&dropShadow);
    processor.getParameterState().addParameterListener (ids[3][i], &display);

    auto& wave = add (l.wave, makeKnob (yellow));
    wave.setAlpha (0.0f);
    attach (wave, ids[3][i]);
}

void SarovinAudioProcessorEditor::buildPresetBar()
{
    add (presetPanel, std::make_unique<CrvPanel> (false)).dimmed = true;

    auto& name = add (presetNameLabel, makeLabel ({}));
    name.setJustificationType (juce::Justification::centredLeft);
    name.setFont (juce::Font (14.0f));

    add (presetMenuButton, makeTextButton ({}, commandGrey)).setAlpha (0.0f);
    add (savePresetButton, makeTextButton ("S", commandGrey));
    add (previousPresetButton, makeTextButton ("<", commandGrey));
    add (nextPresetButton, makeTextButton (">", commandGrey));

    for (auto* b : { presetMenuButton.get(), savePresetButton.get(), previousPresetButton.get(), nextPresetButton.get() })
        b->addListener (this);
}

void SarovinAudioProcessorEditor::buildRandomizer()
{
    const auto lime = CrvColours::lime;
    add (randomizerPanel, std::make_unique<CrvPanel> (true));

    for (size_t k = 0; k < randomizerLinks.size(); ++k)
    {
        add (randomizerLinks[k], std::make_unique<ParameterLinkDecoration> (lime, false));
        randomizerLinks[k]->fallsToRight = k == 0 || k == 3;   // to "LFO ?" and "ALL ?"
    }

    add (randomizerHeader, std::make_unique<PanelHeaderLabel> ("RANDOMIZER", lime));
    add (randomFxButton, makeTextButton ("FX ?", lime)).addListener (this);
    add (randomLfoButton, makeTextButton ("LFO ?", lime)).addListener (this);
    add (randomMatrixButton, makeTextButton ("MATRIX ?", lime)).addListener (this);
    add (randomAllButton, makeTextButton ("ALL ?", lime)).addListener (this);

    auto& amount = add (randomAmountKnob, makeKnob (lime));
    amount.setComponentEffect (&dropShadow);
    amount.setValue (processor.getRandomAmount(), juce::dontSendNotification);
    amount.addListener (this);
}

void SarovinAudioProcessorEditor::buildScopeAndBottomBar()
{
    auto& logo = add (makerLogo, std::make_unique<LogoComponent> (BinaryData::Crv_Logo_light_svg, BinaryData::Crv_Logo_light_svgSize));
    logo.opacity = 0.05f;

    const int colourIndex = (int) processor.getPreferences()[preferences::scopeColour];
    auto& oscilloscope = add (scope, std::make_unique<OscilloscopeComponent> (juce::Colour (preferences::scopeColourFor (colourIndex))));
    oscilloscope.setScopeEnabled ((bool) processor.getPreferences()[preferences::scopeEnabled]);

    add (bottomPanel, std::make_unique<CrvPanel> (false));
    add (typographyLogo, std::make_unique<LogoComponent> (BinaryData::Crv_Typo_Light_svg, BinaryData::Crv_Typo_Light_svgSize));
    add (productLogo, std::make_unique<LogoComponent> (BinaryData::Sarovin_Logo_Light_svg, BinaryData::Sarovin_Logo_Light_svgSize))
        .placementMode = LogoComponent::right;

    for (size_t k = 0; k < 3; ++k)
    {
        auto& knob = add (macroKnobs[k], makeKnob (CrvColours::teal));
        attach (knob, processor.getParameterIDs().macro[(int) k]);
        knob.setComponentEffect (&dropShadow);

        auto& label = add (macroLabels[k], makeLabel (juce::String ((int) k + 1)));
        label.setColour (juce::Label::textColourId, CrvColours::teal.withAlpha (0.8f));
        label.setFont (juce::Font (12.0f));
        label.setInterceptsMouseClicks (false, false);
    }
    add (macrosSection, std::make_unique<SubSectionLabel> ("MACROS"));

    auto& scale = add (modScaleKnob, makeKnob (CrvColours::lime));
    attach (scale, crv::ModulationMatrix::globalScaleID);
    scale.setComponentEffect (&dropShadow);
    add (modScaleSection, std::make_unique<SubSectionLabel> ("MOD SCALE"));
}

//==============================================================================
void SarovinAudioProcessorEditor::paint (juce::Graphics& g)
{
    g.fillAll (juce::Colours::black);
}

void SarovinAudioProcessorEditor::layoutChain (int i)
{
    auto& c = chains[(size_t) i];
    const int y0 = 35 + 112 * i;

    c.panel->setBounds (0, y0 + 2, 840, 110);
    c.header->setBounds (2, y0 + 2, 100, 20);
    c.headerButton->setBounds (2, y0 + 2, 100, 20);

    const int knobCells[] = { 0, 1, 2, 3, 5, 6, 7, 8, 9 };
    CrvKnob* knobs[] = { c.pitch.get(), c.size.get(), c.pitchFeed.get(), c.pitchMix.get(), c.time.get(),
                         c.delayFeed.get(), c.delayMix.get(), c.level.get(), c.pan.get() };

    for (size_t k = 0; k < 9; ++k)
    {
        const int x = 84 * knobCells[k];
        knobs[k]->setBounds (knobIn (x, 84, y0));
        c.labels[k]->setBounds (x, y0 + 30, 84, 12);
    }

    c.syncedTime->setBounds (434, y0 + 51, 56, 20);
    c.sync->setBounds (353, y0 + 51, 50, 20);
    c.wide->setBounds (353, y0 + 29, 50, 20);
    c.link->setBounds (378, y0 + 60, 84, 2);
    c.pitchSection->setBounds (5, y0 + 92, 326, 20);
    c.delaySection->setBounds (341, y0 + 92, 326, 20);
    c.ampSection->setBounds (677, y0 + 92, 158, 20);
    c.power->setBounds (816, y0 + 8, 12, 12);
    if (c.mode != nullptr)
        c.mode->setBounds (784, y0 + 8, 12, 12);
}

void SarovinAudioProcessorEditor::layoutLfo (int i)
{
    auto& l = lfos[(size_t) i];
    const int x0 = 210 * i;

    l.panel->setBounds (x0, 485, i == 3 ? 210 : 208, 110);
    l.header->setBounds (x0 + 2, 485, 100, 20);
    l.rate->setBounds (x0 + 10, 525, 50, 50);
    l.highRate->setBounds (x0 + 10, 525, 50, 50);
    l.syncedRate->setBounds (x0 + 7, 534, 56, 20);
    l.rateLabel->setBounds (x0, 513, 70, 12);
    l.sync->setBounds (x0 + 80, 534, 50, 20);
    l.highRateEnable->setBounds (x0 + 80, 558, 50, 20);
    l.wave->setBounds (x0 + 140, 525, 70, 38);
    l.display->setBounds (x0 + 150, 519, 50, 50);
    l.link->setBounds (x0 + 35, 543, 70, 2);
}

void SarovinAudioProcessorEditor::resized()
{
    topBarPanel->setBounds (0, 0, 840, 35);
    configButton->setBounds (5, 7, 50, 21);
    matrixButton->setBounds (735, 7, 100, 21);
    typographyLogo->setBounds (320, 8, 200, 19);

    for (int i = 0; i < 3; ++i)
        layoutChain (i);

    outputPanel->setBounds (0, 373, 278, 110);
    outputHeader->setBounds (2, 373, 100, 20);
    gainLabel->setBounds (184, 373, 90, 20);
    gainKnob->setBounds (184, 373, 90, 20);
    filterDisplay->setBounds (10, 407, 50, 50);
    filterModeKnob->setBounds (0, 413, 70, 38);
    cutKnob->setBounds (80, 413, 50, 50);
    resonanceKnob->setBounds (150, 413, 50, 50);
    dryWetKnob->setBounds (220, 413, 50, 50);
    cutLabel->setBounds (70, 401, 70, 12);
    resonanceLabel->setBounds (140, 401, 70, 12);
    dryWetLabel->setBounds (210, 401, 70, 12);
    filterSection->setBounds (5, 463, 200, 20);

    presetPanel->setBounds (280, 373, 278, 26);
    presetNameLabel->setBounds (284, 373, 272, 24);
    presetMenuButton->setBounds (284, 373, 183, 24);
    previousPresetButton->setBounds (471, 376, 20, 20);
    nextPresetButton->setBounds (500, 376, 20, 20);
    savePresetButton->setBounds (529, 376, 20, 20);
    scope->setBounds (280, 401, 278, 82);
    makerLogo->setBounds (290, 411, 258, 62);

    randomizerPanel->setBounds (560, 373, 280, 110);
    randomizerHeader->setBounds (562, 373, 100, 20);
    randomLfoButton->setBounds (581, 406, 50, 20);
    randomMatrixButton->setBounds (581, 437, 50, 20);
    randomFxButton->setBounds (767, 406, 50, 20);
    randomAllButton->setBounds (767, 437, 50, 20);
    randomAmountKnob->setBounds (653, 413, 93, 38);
    randomizerLinks[0]->setBounds (606, 416, 93, 16);
    randomizerLinks[1]->setBounds (606, 432, 93, 15);
    randomizerLinks[2]->setBounds (699, 416, 93, 16);
    randomizerLinks[3]->setBounds (699, 432, 93, 15);

    for (int i = 0; i < 4; ++i)
        layoutLfo (i);

    bottomPanel->setBounds (0, 597, 840, 63);
    for (int k = 0; k < 3; ++k)
    {
        macroKnobs[(size_t) k]->setBounds (210 + 140 * k, 601, 140, 43);
        macroLabels[(size_t) k]->setBounds (210 + 140 * k, 601, 140, 43);
    }
    macrosSection->setBounds (215, 640, 410, 20);
    modScaleKnob->setBounds (35, 601, 140, 43);
    modScaleSection->setBounds (40, 640, 130, 20);
    productLogo->setBounds (30, 615, 780, 25);

    modMatrixView->setBounds (0, 35, 840, 625);
    presetSelector->setBounds (560, 37, 280, 623);
}

juce::Rectangle<int> SarovinAudioProcessorEditor::getShownBounds() const
{
    return getLocalBounds().transformedBy (getTransform());
}

//==============================================================================
void SarovinAudioProcessorEditor::sliderValueChanged (juce::Slider* slider)
{
    if (slider == randomAmountKnob.get())
        processor.setRandomAmount ((float) slider->getValue());
}

void SarovinAudioProcessorEditor::refreshModulation()
{
    processor.refreshModsBuffer();

    const auto amountOf = [this] (const juce::String& id) { return (float) (double) processor.getModsBuffer().getProperty (juce::Identifier (id), 0.0); };

    const auto show = [] (CrvKnob& knob, float m, bool squared)
    {
        if (m == knob.modulationAmount)
            return;

        knob.modulationAmount = juce::jlimit (0.0f, 1.0f, m);
        knob.squareModulation = squared;
        knob.repaint();
    };

    const auto flag = [] (CrvComboBox& box, bool modulated)
    {
        if (modulated == box.modulated)
            return;

        box.modulated = modulated;
        box.setColour (juce::ComboBox::outlineColourId, modulated ? juce::Colour (0xcc96ca30) : juce::Colour (0xff303030));
    };

    const auto& p = processor;
    for (int i = 0; i < 3; ++i)
    {
        auto& c = chains[(size_t) i];
        show (*c.pitch, amountOf (p.getParameterIDs().pitchShifter[0][i]), false);
        show (*c.pitchMix, amountOf (p.getParameterIDs().pitchShifter[3][i]), false);
        const float time = amountOf (p.getParameterIDs().delay[0][i]);
        show (*c.time, time, true);
        flag (*c.syncedTime, time != 0.0f);
        show (*c.delayMix, amountOf (p.getParameterIDs().delay[4][i]), false);
        show (*c.level, amountOf (p.getParameterIDs().gain[i]), true);
        show (*c.pan, amountOf (p.getParameterIDs().pan[i]), false);
    }

    for (int n = 0; n < 4; ++n)
    {
        auto& l = lfos[(size_t) n];
        const float rate = amountOf (p.getParameterIDs().lfo[0][n]);
        show (*l.rate, rate, true);
        show (*l.highRate, rate, true);
        flag (*l.syncedRate, rate != 0.0f);

        const bool waveModulated = amountOf (p.getParameterIDs().lfo[3][n]) != 0.0f;
        if (waveModulated != l.display->highlighted)
        {
            l.display->highlighted = waveModulated;
            l.display->repaint();
        }
    }

    for (int k = 0; k < 3; ++k)
        show (*macroKnobs[(size_t) k], amountOf (p.getParameterIDs().macro[k]), false);

    show (*cutKnob, amountOf (p.getParameterIDs().filter[1]), true);
    show (*resonanceKnob, amountOf (p.getParameterIDs().filter[2]), false);
    show (*dryWetKnob, amountOf (p.getParameterIDs().dryWet), false);
}

void SarovinAudioProcessorEditor::timerCallback()
{
    processor.getPresets().recallPendingProgramChange (true);

    for (size_t i = 0; i < 3; ++i)
    {
        auto& c = chains[i];
        const bool sync = c.sync->getToggleState();
        c.time->setVisible (! sync);
        c.syncedTime->setVisible (sync);

        const bool bypassed = c.power->getToggleState();
        if (bypassed != chainBypassed[i])
        {
            for (juce::Component* control : std::initializer_list<juce::Component*> {
                     c.pitch.get(), c.size.get(), c.pitchFeed.get(), c.pitchMix.get(), c.time.get(), c.syncedTime.get(),
                     c.sync.get(), c.delayFeed.get(), c.delayMix.get(), c.level.get(), c.pan.get() })
                control->setEnabled (! bypassed);

            chainBypassed[i] = bypassed;
        }
    }

    for (auto& l : lfos)
    {
        const bool sync = l.sync->getToggleState();
        const bool high = l.highRateEnable->getToggleState();
        l.rate->setVisible (! sync && ! high);
        l.highRate->setVisible (! sync && high);
        l.highRateEnable->setVisible (! sync);
        l.syncedRate->setVisible (sync);
    }

    refreshModulation();

    if (auto* gain = processor.getParameterState().getParameter (processor.getParameterIDs().outputGain))
        gainLabel->setText (gain->getText (gain->getValue(), 512), juce::dontSendNotification);

    const auto name = processor.getPresets().getInfo().getName().toUpperCase();
    if (presetNameLabel->getText() != name)
        presetNameLabel->setText (name, juce::dontSendNotification);

    float samples[crv::ScopeBuffer::size];
    processor.getScopeBuffer().copyNewestFirst (samples);
    scope->updateTrace (samples, crv::ScopeBuffer::size);
}

//==============================================================================
void SarovinAudioProcessorEditor::buttonClicked (juce::Button* button)
{
    auto& randomizer = processor.getRandomizer();

    if (button == savePresetButton.get())
        savePreset();
    else if (button == presetMenuButton.get())
        presetSelector->setVisible (! presetSelector->isVisible());
    else if (button == previousPresetButton.get())
        processor.getPresets().step (false);
    else if (button == nextPresetButton.get())
        processor.getPresets().step (true);
    else if (button == randomFxButton.get())
        randomizer.randomize (0, processor.getRandomAmount());
    else if (button == randomLfoButton.get())
        randomizer.randomize (1, processor.getRandomAmount());
    else if (button == randomMatrixButton.get())
        randomizer.randomizeMatrix (processor.getRandomAmount());
    else if (button == randomAllButton.get())
    {
        const float amount = processor.getRandomAmount();
        randomizer.randomize (0, amount);
        randomizer.randomize (1, amount);
        randomizer.randomizeMatrix (amount);
    }
    else if (button == matrixButton.get())
        toggleMatrixView();
    else if (button == configButton.get())
        showConfigMenu();
    else
        for (int c = 0; c < 3; ++c)
            if (button == chains[(size_t) c].headerButton.get())
                showChainMenu (c);
}

void SarovinAudioProcessorEditor::selectionChanged()
{
    const auto file = presetSelector->fileTree.getSelectedFile (0);
    if (! file.existsAsFile())
        return;

    const bool skipReset = presetSelectionPending;
    presetSelectionPending = false;
    processor.getPresets().recallFromBrowser (file, skipReset);
}

void SarovinAudioProcessorEditor::savePreset()
{
    presetChooser = std::make_unique<juce::FileChooser> ("Save Preset", crv::presets::getPresetsFolder(),
                                                         crv::presets::getPresetWildcard());
    juce::Component::SafePointer<SarovinAudioProcessorEditor> editor (this);

    presetChooser->launchAsync (juce::FileBrowserComponent::saveMode | juce::FileBrowserComponent::canSelectFiles
                                    | juce::FileBrowserComponent::warnAboutOverwriting,
                                [editor] (const juce::FileChooser& chooser)
                                {
                                    if (editor == nullptr || chooser.getResult() == juce::File())
                                        return;

                                    const auto saved = editor->processor.getPresets().saveAs (chooser.getResult());
                                    editor->presetSelectionPending = true;
                                    editor->presetSelector->fileList.refresh();
                                    editor->presetSelector->fileTree.refresh();
                                    editor->presetSelector->fileTree.setSelectedFile (saved);
                                });
}

void SarovinAudioProcessorEditor::toggleMatrixView()
{
    const bool wasShown = modMatrixView->isVisible();
    modMatrixView->setVisible (! wasShown);
    scope->setVisible (wasShown);
    matrixButton->setButtonText (modMatrixView->isVisible() ? "CONTROLS" : "MOD MATRIX");
}

void SarovinAudioProcessorEditor::showChainMenu (int chain)
{
    juce::PopupMenu menu;
    menu.addItem (1, "COPY SETTINGS");
    menu.addItem (2, "PASTE SETTINGS");

    juce::Component::SafePointer<SarovinAudioProcessorEditor> editor (this);
    menu.showMenuAsync (juce::PopupMenu::Options().withTargetComponent (chains[(size_t) chain].headerButton.get())
                                                  .withItemThatMustBeVisible (1).withMinimumWidth (40),
                        [editor, chain] (int result)
                        {
                            if (editor != nullptr)
                                editor->handleChainMenuResult (chain, result);
                        });
}

void SarovinAudioProcessorEditor::handleChainMenuResult (int chain, int result)
{
    if (result == 1)
        copySource = chain;
    else if (result == 2 && copySource >= 0)
        crv::editorCommands::copyChainSettings (processor, copySource, chain);
}

juce::PopupMenu SarovinAudioProcessorEditor::buildConfigMenu()
{
    using namespace crv::editorCommands;

    juce::PopupMenu scale;
    scale.addItem (scaleUp10, "+10%");
    scale.addItem (scaleUp25, "+25%");
    scale.addItem (scaleDown10, "-10%");
    scale.addItem (scaleDown25, "-25%");
    scale.addItem (originalSize, "ORIGINAL SIZE");
    scale.addItem (captionItem, scaleCaption (processor.getUIScale()), false);

    static const char* const colourNames[] = { "PURPLE", "BLUE", "GREEN", "YELLOW", "LIME", "ORANGE", "WHITE" };
    juce::PopupMenu scopeMenu;
    scopeMenu.addItem (scopeEnabledItem, "ENABLED", true, (bool) processor.getPreferences()[crv::preferences::scopeEnabled]);
    for (int k = 0; k < 7; ++k)
        scopeMenu.addColouredItem (firstColourItem + k, colourNames[k], juce::Colour (crv::preferences::scopeColourFor (k)));

    juce::PopupMenu midiMap;
    midiMap.addItem (mapClearItem, "CLEAR");
    midiMap.addItem (mapSaveItem, "SAVE");
    midiMap.addItem (mapLoadItem, "LOAD");

    juce::PopupMenu menu;
    menu.addItem (undoItem, "UNDO");
    menu.addItem (redoItem, "REDO");
    menu.addSubMenu ("UI SCALE", scale);
    menu.addSubMenu ("SCOPE", scopeMenu);
    menu.addItem (initializeItem, "INITIALIZE PARAMETERS");
    menu.addItem (saveDefaultItem, "SAVE CURRENT STATE AS DEFAULT");
    menu.addSubMenu ("MIDI MAP", midiMap);
    menu.addItem (newSeedItem, "NEW RANDOM SEED");
    menu.addItem (openPresetsItem, "OPEN PRESETS DIRECTORY");
    menu.addItem (crashLogItem, "GO TO CRASH LOG");
    menu.addItem (captionItem, versionCaption(), false);
    return menu;
}

void SarovinAudioProcessorEditor::showConfigMenu()
{
    juce::Component::SafePointer<SarovinAudioProcessorEditor> editor (this);
    buildConfigMenu().showMenuAsync (juce::PopupMenu::Options().withTargetComponent (configButton.get())
                                                               .withItemThatMustBeVisible (1).withMinimumWidth (40),
                                     [editor] (int result)
                                     {
                                         if (editor != nullptr)
                                             editor->handleConfigMenuResult (result);
                                     });
}

void SarovinAudioProcessorEditor::applyScale (float s)
{
    // The layout keeps its 840 x 660 bounds; the transform shows it at the scale, and the host
    // window follows the transformed size.
    if (s == 1.0f)
        setTransform ({});
    else
        setTransform (juce::AffineTransform::scale (s));

    processor.setUIScale (s);
}

void SarovinAudioProcessorEditor::handleConfigMenuResult (int result)
{
    using namespace crv::editorCommands;

    switch (result)
    {
        case undoItem:          processor.getUndoManager().undo(); break;
        case redoItem:          processor.getUndoManager().redo(); break;
        case initializeItem:    initializeParameters (processor, isAbletonLive); break;
        case saveDefaultItem:   crv::presets::saveAsDefaultPreset (processor.getParameterState().copyState()); break;
        case mapSaveItem:       ccMapperUIManager.saveMapToFile(); break;
        case mapLoadItem:       ccMapperUIManager.loadMapFromFile(); break;
        case mapClearItem:      ccMapperUIManager.clearMap(); break;
        case newSeedItem:       processor.getRandomizer().random.setSeedRandomly(); break;
        case openPresetsItem:   crv::presets::getPresetsFolder().revealToUser(); break;
        case crashLogItem:      juce::File (crv::crashLog::openCrashLog()).revealToUser(); break;

        case scaleDown10: case scaleUp10: case scaleUp25: case scaleDown25: case originalSize:
            applyScale (scaleAfter ((ScaleCommand) result, processor.getUIScale()));
            break;

        case scopeEnabledItem:
        {
            const bool enabled = ! (bool) processor.getPreferences()[crv::preferences::scopeEnabled];
            scope->setScopeEnabled (enabled);
            processor.getPreferences().setProperty (crv::preferences::scopeEnabled, enabled, nullptr);
            break;
        }

        default:
            if (result >= firstColourItem && result <= lastColourItem)
            {
                const int index = result - firstColourItem;
                scope->setTraceColour (juce::Colour (crv::preferences::scopeColourFor (index)));
                processor.getPreferences().setProperty (crv::preferences::scopeColour, index, nullptr);
            }
            break;
    }
}

// The processor's editor factory lives with the editor, so that the processor never depends on the
// GUI code.
juce::AudioProcessorEditor* SarovinAudioProcessor::createEditor()
{
    return new SarovinAudioProcessorEditor (*this);
}
