#pragma once

#include "processor/SarovinAudioProcessor.h"
#include "widgets/CCMapperUIManager.h"
#include "widgets/ControlAttachments.h"
#include "widgets/ControlFactories.h"
#include "widgets/CrvComboBox.h"
#include "widgets/CrvLook.h"
#include "widgets/CrvPanel.h"
#include "widgets/FilterModeDisplay.h"
#include "widgets/LFODisplay.h"
#include "widgets/LogoComponent.h"
#include "widgets/ModMatrixComponent.h"
#include "widgets/OscilloscopeComponent.h"
#include "widgets/PanelHeaderLabel.h"
#include "widgets/ParameterLinkDecoration.h"
#include "widgets/PresetSelectorComponent.h"
#include "widgets/SubSectionLabel.h"

/** The plug-in window: a fixed 840 x 660 layout of the chains, the output, LFO, preset,
    randomizer and macro sections, shown at the stored UI scale through a transform. Every
    control is attached to its parameter and learnable by MIDI; a 100 ms timer pulls the running
    state (modulation, bypasses, gain text, preset name, oscilloscope); commands come through
    the buttons and menus. */
class SarovinAudioProcessorEditor : public juce::AudioProcessorEditor,
                                    public juce::Button::Listener,
                                    public juce::FileBrowserListener,
                                    public juce::Timer,
                                    public juce::Slider::Listener
{
public:
    static constexpr int baseWidth = 840;
    static constexpr int baseHeight = 660;

    explicit SarovinAudioProcessorEditor (SarovinAudioProcessor&);
    ~SarovinAudioProcessorEditor() override;

    void paint (juce::Graphics&) override;
    void resized() override;
    void buttonClicked (juce::Button*) override;
    void sliderValueChanged (juce::Slider*) override;
    void timerCallback() override;

    void selectionChanged() override;
    void fileClicked (const juce::File&, const juce::MouseEvent&) override {}
    void fileDoubleClicked (const juce::File&) override {}
    void browserRootChanged (const juce::File&) override {}

    /** Shows the layout at scale s (1 = unscaled) and stores it with the processor. */
    void applyScale (float s);
    /** Runs a configuration-menu item or chain-menu item as if chosen. */
    void handleConfigMenuResult (int result);
    void handleChainMenuResult (int chain, int result);
    /** The configuration menu as it would open now. */
    juce::PopupMenu buildConfigMenu();
    void toggleMatrixView();
    /** The size the window takes on screen (the layout under its scale). */
    juce::Rectangle<int> getShownBounds() const;

    //==============================================================================
    struct ChainControls
    {
        std::unique_ptr<crv::CrvPanel> panel;
        std::unique_ptr<crv::PanelHeaderLabel> header;
        std::unique_ptr<crv::ParameterLinkDecoration> link;
        std::unique_ptr<crv::SubSectionLabel> pitchSection, delaySection, ampSection;
        std::vector<std::unique_ptr<juce::Label>> labels;
        std::unique_ptr<crv::CrvKnob> pitch, size, pitchFeed, pitchMix, time, delayFeed, delayMix, level, pan;
        std::unique_ptr<crv::CrvComboBox> syncedTime;
        std::unique_ptr<crv::CrvButton> sync, wide;
        std::unique_ptr<juce::DrawableButton> power, mode;
        std::unique_ptr<juce::TextButton> headerButton;
    };

    struct LfoControls
    {
        std::unique_ptr<crv::CrvPanel> panel;
        std::unique_ptr<crv::PanelHeaderLabel> header;
        std::unique_ptr<crv::ParameterLinkDecoration> link;
        std::unique_ptr<juce::Label> rateLabel;
        std::unique_ptr<crv::CrvKnob> rate, highRate, wave;
        std::unique_ptr<crv::CrvComboBox> syncedRate;
        std::unique_ptr<crv::CrvButton> sync, highRateEnable;
        std::unique_ptr<crv::LFODisplay> display;
    };

private:
    void buildChain (int index, juce::Colour colour);
    void buildOutput();
    void buildLfo (int index);
    void buildPresetBar();
    void buildRandomizer();
    void buildScopeAndBottomBar();
    void layoutChain (int index);
    void layoutLfo (int index);

    /** Adds a component the editor owns and shows. */
    template <typename C>
    C& add (std::unique_ptr<C>& holder, std::unique_ptr<C> component)
    {
        holder = std::move (component);
        addAndMakeVisible (*holder);
        return *holder;
    }

    void attach (crv::CrvKnob& knob, const juce::String& id);
    void attach (crv::CrvButton& button, const juce::String& id);
    void attach (crv::CrvComboBox& box, const juce::String& id);
    void showChainMenu (int chain);
    void showConfigMenu();
    void savePreset();
    void refreshModulation();

    SarovinAudioProcessor& processor;

public:
    // The look first (destroyed last), the attachments last (destroyed first).
    crv::CrvLook look;
    crv::CCMapperUIManager ccMapperUIManager;
    bool isAbletonLive;
    juce::DropShadowEffect dropShadow;

    std::unique_ptr<crv::CrvPanel> topBarPanel;
    std::unique_ptr<juce::Drawable> powerOnPicture, powerOffPicture, parallelPicture, serialPicture;
    std::array<ChainControls, 3> chains;
    std::array<bool, 3> chainBypassed { false, false, false };

    std::unique_ptr<crv::CrvPanel> outputPanel;
    std::unique_ptr<crv::PanelHeaderLabel> outputHeader;
    std::unique_ptr<crv::FilterModeDisplay> filterDisplay;
    std::unique_ptr<crv::CrvKnob> filterModeKnob, cutKnob, resonanceKnob, dryWetKnob, gainKnob;
    std::unique_ptr<juce::Label> cutLabel, resonanceLabel, dryWetLabel, gainLabel;
    std::unique_ptr<crv::SubSectionLabel> filterSection;

    std::array<LfoControls, 4> lfos;

    std::unique_ptr<crv::CrvPanel> presetPanel;
    std::unique_ptr<juce::Label> presetNameLabel;
    std::unique_ptr<juce::TextButton> presetMenuButton, savePresetButton, previousPresetButton, nextPresetButton;

    std::unique_ptr<crv::CrvPanel> randomizerPanel;
    std::unique_ptr<crv::PanelHeaderLabel> randomizerHeader;
    std::array<std::unique_ptr<crv::ParameterLinkDecoration>, 4> randomizerLinks;
    std::unique_ptr<juce::TextButton> randomFxButton, randomLfoButton, randomMatrixButton, randomAllButton;
    std::unique_ptr<crv::CrvKnob> randomAmountKnob;

    std::unique_ptr<crv::LogoComponent> makerLogo, typographyLogo, productLogo;
    std::unique_ptr<crv::OscilloscopeComponent> scope;

    std::unique_ptr<crv::CrvPanel> bottomPanel;
    std::array<std::unique_ptr<crv::CrvKnob>, 3> macroKnobs;
    std::array<std::unique_ptr<juce::Label>, 3> macroLabels;
    std::unique_ptr<crv::SubSectionLabel> macrosSection, modScaleSection;
    std::unique_ptr<crv::CrvKnob> modScaleKnob;

    std::unique_ptr<juce::TextButton> configButton, matrixButton;
    std::unique_ptr<crv::PresetSelectorComponent> presetSelector;
    std::unique_ptr<crv::ModMatrixComponent> modMatrixView;

    int copySource = -1;
    bool presetSelectionPending = false;

    crv::ControlAttachments attachments;

private:
    std::unique_ptr<juce::FileChooser> presetChooser;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (SarovinAudioProcessorEditor)
};
