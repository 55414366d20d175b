#include "SarovinAudioProcessorEditor.h"

#include "BinaryData.h"
#include "EditorCommands.h"
#include "core/ParameterIndices.h"
#include "persistence/Preferences.h"
#include "persistence/PresetLibrary.h"
#include "widgets/CrvColours.h"

namespace
{
using namespace crv;

const juce::Colour chainColours[] = { CrvColours::accent, CrvColours::orange, CrvColours::green };

constexpr int refreshIntervalMs = 100;
constexpr int controlShadowRadius = 1;
const juce::Point<int> controlShadowOffset { 0, 2 }; // straight down

// Where each section sits on the 840 x 660 canvas. The chains stack from chainTop, one every
// chainSpacing pixels; the LFOs stand side by side from the left edge.
const juce::Rectangle<int> topBarArea { 0, 0, 840, 35 };
constexpr int chainTop = 37, chainSpacing = 112, chainHeight = 110;
const juce::Rectangle<int> outputArea { 0, 373, 280, 110 };
const juce::Rectangle<int> presetBarArea { 280, 373, 278, 26 };
const juce::Rectangle<int> scopeArea { 280, 401, 278, 82 };
const juce::Rectangle<int> makerLogoArea { 290, 411, 258, 62 };
const juce::Rectangle<int> randomizerArea { 560, 373, 280, 110 };
const juce::Rectangle<int> lfoArea { 0, 485, 210, 110 }; // the first LFO
const juce::Rectangle<int> bottomBarArea { 0, 597, 840, 63 };
const juce::Rectangle<int> matrixViewArea { 0, 35, 840, 625 }; // everything below the top bar
const juce::Rectangle<int> presetSelectorArea { 560, 37, 280, 623 }; // along the right edge
constexpr float makerLogoOpacity = 0.05f;
constexpr int menuMinimumWidth = 40;

/** A menu opened at the button that asks for it, its first item in view. */
juce::PopupMenu::Options menuOptionsAt (juce::Component& button)
{
    return juce::PopupMenu::Options().withTargetComponent (&button).withItemThatMustBeVisible (1).withMinimumWidth (
        menuMinimumWidth);
}

//==============================================================================
// The processor's parameter lists, as each section takes them.

ChainSection::ParameterIDs chainParameterIDs (const SarovinAudioProcessor& p, int chain)
{
    const auto pitchShifter = [&p, chain] (pitchShifterParameter::Index i) {
        return p.getParameterIDs().pitchShifter[(size_t) i][chain];
    };
    const auto delay = [&p, chain] (delayParameter::Index i) { return p.getParameterIDs().delay[(size_t) i][chain]; };

    ChainSection::ParameterIDs ids;
    ids.pitch = pitchShifter (pitchShifterParameter::pitch);
    ids.size = pitchShifter (pitchShifterParameter::size);
    ids.pitchFeedback = pitchShifter (pitchShifterParameter::feedback);
    ids.pitchMix = pitchShifter (pitchShifterParameter::mix);
    ids.time = delay (delayParameter::time);
    ids.syncedTime = delay (delayParameter::syncedTime);
    ids.sync = delay (delayParameter::sync);
    ids.delayFeedback = delay (delayParameter::feedback);
    ids.delayMix = delay (delayParameter::mix);
    ids.wide = delay (delayParameter::pingPong);
    ids.level = p.getParameterIDs().gain[chain];
    ids.pan = p.getParameterIDs().pan[chain];
    ids.bypass = p.getParameterIDs().bypass[chain];
    if (chain > 0)
        ids.serialMode = chain == 1 ? "Chain2_Serial_Mode" : "Chain3_Serial_Mode";
    return ids;
}

LfoSection::ParameterIDs lfoParameterIDs (const SarovinAudioProcessor& p, int lfo)
{
    const auto id = [&p, lfo] (lfoParameter::Index i) { return p.getParameterIDs().lfo[(size_t) i][lfo]; };
    return { id (lfoParameter::rate), id (lfoParameter::syncedRate),     id (lfoParameter::sync),
             id (lfoParameter::wave), id (lfoParameter::highRateEnable), id (lfoParameter::highRate) };
}

OutputSection::ParameterIDs outputParameterIDs (const SarovinAudioProcessor& p)
{
    const auto filter = [&p] (filterParameter::Index i) { return p.getParameterIDs().filter[(size_t) i]; };
    return { filter (filterParameter::mode), filter (filterParameter::cutoff), filter (filterParameter::resonance),
             p.getParameterIDs().dryWet, p.getParameterIDs().outputGain };
}

BottomBar::ParameterIDs bottomBarParameterIDs (const SarovinAudioProcessor& p)
{
    return { { p.getParameterIDs().macro[0], p.getParameterIDs().macro[1], p.getParameterIDs().macro[2] },
             ModulationMatrix::globalScaleID };
}
} // namespace

//==============================================================================
SarovinAudioProcessorEditor::SarovinAudioProcessorEditor (SarovinAudioProcessor& p)
    : AudioProcessorEditor (p), processor (p), look (&p.getUIScale()), ccMapperUIManager (p.getMidiMap()),
      isAbletonLive (juce::PluginHostType().isAbletonLive()),
      chains { ChainSection (0, chainColours[0], chainParameterIDs (p, 0), binding()),
               ChainSection (1, chainColours[1], chainParameterIDs (p, 1), binding()),
               ChainSection (2, chainColours[2], chainParameterIDs (p, 2), binding()) },
      output (outputParameterIDs (p), binding()),
      randomizer (
          p.getRandomizer(), p.getRandomAmount(), [&p] (float amount) { p.setRandomAmount (amount); }, controlShadow),
      lfos { LfoSection (0, lfoParameterIDs (p, 0), binding()), LfoSection (1, lfoParameterIDs (p, 1), binding()),
             LfoSection (2, lfoParameterIDs (p, 2), binding()), LfoSection (3, lfoParameterIDs (p, 3), binding()) },
      bottomBar (bottomBarParameterIDs (p), binding()), matrixAttachments (p.getParameterState())
{
    controlShadow.setShadowProperties (
        juce::DropShadow (CrvColours::controlShadow, controlShadowRadius, controlShadowOffset));

    content.addAndMakeVisible (topBar);
    topBar.onConfig = [this] { showConfigMenu(); };
    topBar.onMatrix = [this] { toggleMatrixView(); };

    for (int i = 0; i < ChainSection::count; ++i)
    {
        auto& chain = chains[(size_t) i];
        content.addAndMakeVisible (chain);
        chain.onHeaderClicked = [this, i] { showChainMenu (i); };
    }

    content.addAndMakeVisible (output);
    for (auto& lfo : lfos)
        content.addAndMakeVisible (lfo);

    content.addAndMakeVisible (presetBar);
    presetBar.onBrowse = [this] { presetSelector->setVisible (! presetSelector->isVisible()); };
    presetBar.onSave = [this] { savePreset(); };
    presetBar.onStep = [this] (bool forward) { stepPreset (forward); };
    showPresetProblem = [] (const juce::String& title, const juce::String& message) {
        juce::AlertWindow::showMessageBoxAsync (juce::MessageBoxIconType::WarningIcon, title, message);
    };

    content.addAndMakeVisible (randomizer);

    makerLogo = std::make_unique<LogoComponent> (BinaryData::Crv_Logo_light_svg, BinaryData::Crv_Logo_light_svgSize);
    content.addAndMakeVisible (*makerLogo);
    makerLogo->opacity = makerLogoOpacity;

    const int colourIndex = (int) processor.getPreferences()[preferences::scopeColour];
    scope = std::make_unique<OscilloscopeComponent> (juce::Colour (preferences::scopeColourFor (colourIndex)));
    content.addAndMakeVisible (*scope);
    scope->setScopeEnabled ((bool) processor.getPreferences()[preferences::scopeEnabled]);

    content.addAndMakeVisible (bottomBar);

    presetSelector = std::make_unique<PresetSelectorComponent>();
    content.addChildComponent (*presetSelector);
    presetSelector->fileTree.addListener (this);

    modMatrixView = std::make_unique<ModMatrixComponent> (matrixAttachments, p.getMatrix(), ccMapperUIManager,
                                                          p.getParameterState());
    content.addChildComponent (*modMatrixView);

    for (int n = 1; n <= ChainSection::count; ++n)
        for (auto group : { "Pitch_Shifter_", "Delay_", "Gainer_", "Panner_" })
            modMatrixView->setTargetColour (group + juce::String (n), chainColours[n - 1]);
    for (int n = 1; n <= LfoSection::count; ++n)
        modMatrixView->setTargetColour ("LFO_" + juce::String (n), CrvColours::yellow);
    modMatrixView->setTargetColour ("Filter", CrvColours::purple);
    modMatrixView->setTargetColour ("Dry_Wet", CrvColours::purple);
    modMatrixView->setTargetColour ("Macro", CrvColours::teal);
    modMatrixView->setSourceColour ("LFO", CrvColours::yellow);
    modMatrixView->setSourceColour ("Macro", CrvColours::teal);

    content.setBounds (0, 0, baseWidth, baseHeight);
    addAndMakeVisible (content);
    showAtScale (p.getUIScale());

    juce::Logger::writeToLog ("Plugin editor launched");
    ccMapperUIManager.showMappings();
    startTimer (refreshIntervalMs);
    scopeTimer.startTimerHz (scopeRefreshHz);
}

SarovinAudioProcessorEditor::~SarovinAudioProcessorEditor()
{
    stopTimer();
    scopeTimer.stopTimer();
    juce::Logger::writeToLog ("Plugin editor closed");

    if (&juce::LookAndFeel::getDefaultLookAndFeel() == &look)
        juce::LookAndFeel::setDefaultLookAndFeel (nullptr);
    setLookAndFeel (nullptr);
}

ControlBinder::Shared SarovinAudioProcessorEditor::binding()
{
    return { processor.getParameterState(), ccMapperUIManager, controlShadow };
}

bool SarovinAudioProcessorEditor::installLook()
{
    juce::LookAndFeel::setDefaultLookAndFeel (&look);
    setLookAndFeel (&look);
    return true;
}

//==============================================================================
void SarovinAudioProcessorEditor::paint (juce::Graphics& g) { g.fillAll (CrvColours::window); }

void SarovinAudioProcessorEditor::resized()
{
    // The canvas keeps its size whatever the window's; the sections sit on it.
    topBar.setBounds (topBarArea);

    for (int i = 0; i < ChainSection::count; ++i)
        chains[(size_t) i].setBounds (0, chainTop + chainSpacing * i, baseWidth, chainHeight);

    output.setBounds (outputArea);
    presetBar.setBounds (presetBarArea);
    scope->setBounds (scopeArea);
    makerLogo->setBounds (makerLogoArea);
    randomizer.setBounds (randomizerArea);

    for (int i = 0; i < LfoSection::count; ++i)
        lfos[(size_t) i].setBounds (lfoArea.translated (lfoArea.getWidth() * i, 0));

    bottomBar.setBounds (bottomBarArea);
    modMatrixView->setBounds (matrixViewArea);
    presetSelector->setBounds (presetSelectorArea);
}

juce::Rectangle<int> SarovinAudioProcessorEditor::getShownBounds() const
{
    return getLocalBounds().transformedBy (getTransform());
}

//==============================================================================
void SarovinAudioProcessorEditor::timerCallback()
{
    processor.getPresets().recallPendingProgramChange (true);

    processor.refreshModsBuffer();
    const auto& modulationRanges = processor.getModsBuffer();

    for (auto& chain : chains)
        chain.refresh (modulationRanges);
    for (auto& lfo : lfos)
        lfo.refresh (modulationRanges);
    bottomBar.refresh (modulationRanges);
    output.refresh (modulationRanges);
    presetBar.refresh (processor.getPresets().getInfo().getName());
    ccMapperUIManager.showMappings();
}

void SarovinAudioProcessorEditor::refreshScope()
{
    if (! scope->isVisible() || ! scope->isScopeEnabled())
        return;

    float samples[ScopeBuffer::size];
    processor.getScopeBuffer().copyNewestFirst (samples);
    scope->updateTrace (samples, ScopeBuffer::size);
}

//==============================================================================
void SarovinAudioProcessorEditor::selectionChanged()
{
    const auto file = presetSelector->fileTree.getSelectedFile (0);
    if (! file.existsAsFile())
        return;

    const bool skipReset = presetSelectionPending;
    presetSelectionPending = false;

    if (const auto recalled = processor.getPresets().recallFromBrowser (file, skipReset); recalled.failed())
        showPresetProblem ("Load Preset", file.getFileName() + ": " + recalled.getErrorMessage());
}

void SarovinAudioProcessorEditor::stepPreset (bool forward)
{
    if (const auto stepped = processor.getPresets().step (forward); stepped.failed())
        showPresetProblem ("Load Preset", stepped.getErrorMessage());
}

void SarovinAudioProcessorEditor::takeSavedPreset (const juce::File& saved, const juce::File& chosen)
{
    if (saved == juce::File())
    {
        showPresetProblem ("Save Preset", "The preset could not be saved as " + chosen.getFullPathName() + ".");
        return;
    }

    // The browser's selection of the new file recalls it without cutting the sound.
    presetSelectionPending = true;
    presetSelector->fileList.refresh();
    presetSelector->fileTree.refresh();
    presetSelector->fileTree.setSelectedFile (saved);
}

void SarovinAudioProcessorEditor::savePreset()
{
    presetChooser = std::make_unique<juce::FileChooser> ("Save Preset", presets::getPresetsFolder(),
                                                         presets::getPresetWildcard());
    juce::Component::SafePointer<SarovinAudioProcessorEditor> editor (this);

    presetChooser->launchAsync (juce::FileBrowserComponent::saveMode | juce::FileBrowserComponent::canSelectFiles
                                    | juce::FileBrowserComponent::warnAboutOverwriting,
                                [editor] (const juce::FileChooser& chooser) {
                                    if (editor == nullptr || chooser.getResult() == juce::File())
                                        return;

                                    const auto chosen = chooser.getResult();
                                    editor->takeSavedPreset (editor->processor.getPresets().saveAs (chosen), chosen);
                                });
}

void SarovinAudioProcessorEditor::toggleMatrixView()
{
    const bool wasShown = modMatrixView->isVisible();
    modMatrixView->setVisible (! wasShown);
    scope->setVisible (wasShown);
    topBar.setMatrixShown (modMatrixView->isVisible());
}

void SarovinAudioProcessorEditor::applyScale (float s)
{
    showAtScale (s);
    processor.setUIScale (s);
}

void SarovinAudioProcessorEditor::showAtScale (float s)
{
    // The canvas keeps its 840 x 660 bounds and is shown at the scale; the editor takes the scaled
    // size, which the host window follows. The editor's own transform belongs to the host (its
    // scale factor), so the UI scale never goes there.
    content.setTransform (s == 1.0f ? juce::AffineTransform() : juce::AffineTransform::scale (s));
    setSize (juce::roundToInt ((float) baseWidth * s), juce::roundToInt ((float) baseHeight * s));
}

//==============================================================================
void SarovinAudioProcessorEditor::showChainMenu (int chain)
{
    juce::Component::SafePointer<SarovinAudioProcessorEditor> editor (this);
    editorCommands::buildChainMenu().showMenuAsync (menuOptionsAt (*chains[(size_t) chain].headerButton),
                                                    [editor, chain] (int result) {
                                                        if (editor != nullptr)
                                                            editor->handleChainMenuResult (chain, result);
                                                    });
}

void SarovinAudioProcessorEditor::handleChainMenuResult (int chain, int result)
{
    editorCommands::handleChainMenuResult (processor, chain, result, copySource);
}

void SarovinAudioProcessorEditor::showConfigMenu()
{
    juce::Component::SafePointer<SarovinAudioProcessorEditor> editor (this);
    editorCommands::buildConfigMenu (processor).showMenuAsync (menuOptionsAt (*topBar.configButton),
                                                               [editor] (int result) {
                                                                   if (editor != nullptr)
                                                                       editor->handleConfigMenuResult (result);
                                                               });
}

void SarovinAudioProcessorEditor::handleConfigMenuResult (int result)
{
    const editorCommands::ConfigMenuTargets targets { ccMapperUIManager, *scope, [this] (float s) { applyScale (s); },
                                                      isAbletonLive };
    editorCommands::handleConfigMenuResult (processor, targets, result);
}

// The processor's editor factory lives with the editor, so that the processor never depends on the
// GUI code.
juce::AudioProcessorEditor* SarovinAudioProcessor::createEditor() { return new SarovinAudioProcessorEditor (*this); }
