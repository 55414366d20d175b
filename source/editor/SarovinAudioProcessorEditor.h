#pragma once

#include "BottomBar.h"
#include "ChainSection.h"
#include "LfoSection.h"
#include "OutputSection.h"
#include "PresetBar.h"
#include "RandomizerSection.h"
#include "TopBar.h"
#include "processor/SarovinAudioProcessor.h"
#include "widgets/CrvLook.h"
#include "widgets/ModMatrixComponent.h"
#include "widgets/OscilloscopeComponent.h"
#include "widgets/PresetSelectorComponent.h"

/** The plug-in window: a fixed 840 x 660 layout of sections (the top bar, three chains, OUTPUT,
    the preset bar over the oscilloscope, RANDOMIZER, four LFOs and the bottom bar), shown at the
    stored UI scale through a transform on the content component that holds them, with the
    modulation matrix and the preset browser over it when asked for. The editor itself takes the
    scaled size and leaves its own transform to the host's scale factor. Every control is
    attached to its parameter and learnable by MIDI; a 100 ms timer has each section pull the
    running state; commands come through the buttons and menus. */
class SarovinAudioProcessorEditor : public juce::AudioProcessorEditor,
                                    public juce::FileBrowserListener,
                                    public juce::Timer
{
public:
    static constexpr int baseWidth = 840;
    static constexpr int baseHeight = 660;
    static constexpr int tooltipDelayMs = 700;
    static constexpr int scopeRefreshHz = 30;

    explicit SarovinAudioProcessorEditor (SarovinAudioProcessor&);
    ~SarovinAudioProcessorEditor() override;

    void paint (juce::Graphics&) override;
    void resized() override;
    void timerCallback() override;
    /** Redraws the oscilloscope from the newest output (its own timer, at scopeRefreshHz). */
    void refreshScope();

    void selectionChanged() override;
    void fileClicked (const juce::File&, const juce::MouseEvent&) override {}
    void fileDoubleClicked (const juce::File&) override {}
    void browserRootChanged (const juce::File&) override {}

    /** Shows the layout at scale s (1 = unscaled), sizes the window to it and stores it with the
        processor. */
    void applyScale (float s);
    /** Runs a configuration-menu item or chain-menu item as if chosen (see editorCommands). */
    void handleConfigMenuResult (int result);
    void handleChainMenuResult (int chain, int result);
    void toggleMatrixView();
    /** The size the window takes on screen (the layout under the UI scale and the host's). */
    juce::Rectangle<int> getShownBounds() const;

    /** Takes the result of "Save as": selects the preset written in the browser, or tells the
        user that nothing was written (saved is then an empty File). */
    void takeSavedPreset (const juce::File& saved, const juce::File& chosen);
    /** Steps to the previous or next preset, telling the user when it could not be loaded. */
    void stepPreset (bool forward);

    /** Tells the user that a preset action failed; by default in an alert window. */
    std::function<void (const juce::String& title, const juce::String& message)> showPresetProblem;

private:
    /** Makes the look JUCE's default and the window's own, before any section builds its
        controls, so that each control takes it from the start. */
    bool installLook();
    /** What every section binds its controls with (the members it names are built first). */
    crv::ControlBinder::Shared binding();

    void showAtScale (float s);
    void showChainMenu (int chain);
    void showConfigMenu();
    void savePreset();

    SarovinAudioProcessor& processor;

public:
    // The look first (destroyed last); each section detaches its own controls before they go.
    crv::CrvLook look;

private:
    const bool lookInstalled = installLook();

public:
    /** Holds every section on the 840 x 660 canvas; its transform is the UI scale. */
    juce::Component content;
    /** Shows the tooltip of the control under the mouse, on the canvas (at the UI scale). */
    juce::TooltipWindow tooltips { &content, tooltipDelayMs };

    crv::CCMapperUIManager ccMapperUIManager;
    bool isAbletonLive;
    juce::DropShadowEffect controlShadow;

    crv::TopBar topBar;
    std::array<crv::ChainSection, crv::ChainSection::count> chains;
    crv::OutputSection output;
    crv::PresetBar presetBar;
    crv::RandomizerSection randomizer;
    std::array<crv::LfoSection, crv::LfoSection::count> lfos;
    crv::BottomBar bottomBar;

    std::unique_ptr<crv::LogoComponent> makerLogo; // faint, behind the oscilloscope
    std::unique_ptr<crv::OscilloscopeComponent> scope;

    std::unique_ptr<crv::PresetSelectorComponent> presetSelector;
    std::unique_ptr<crv::ModMatrixComponent> modMatrixView;

    int copySource = -1;
    bool presetSelectionPending = false;

    crv::ControlAttachments matrixAttachments; // the matrix view's, detached before it goes

    /** The oscilloscope's own timer, faster than the editor's. */
    struct ScopeTimer : juce::Timer
    {
        explicit ScopeTimer (SarovinAudioProcessorEditor& e) : editor (e) {}
        void timerCallback() override { editor.refreshScope(); }
        SarovinAudioProcessorEditor& editor;
    };
    ScopeTimer scopeTimer { *this };

private:
    std::unique_ptr<juce::FileChooser> presetChooser;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (SarovinAudioProcessorEditor)
};
