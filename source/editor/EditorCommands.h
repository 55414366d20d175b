#pragma once

#include "processor/SarovinAudioProcessor.h"
#include "widgets/CCMapperUIManager.h"
#include "widgets/OscilloscopeComponent.h"

namespace crv::editorCommands
{

/** The work behind the editor's commands and menus that does not depend on the window: the
    editor shows the menus and hands their results here, with the parts of the window a command
    acts on. */

/** Copies chain `from`'s twelve module parameters and the matrix slots acting on its six main
    controls onto chain `to` (not its bypass or serial switch), each as one host gesture. */
void copyChainSettings (SarovinAudioProcessor& processor, int from, int to);

/** Every parameter back to its default (all three chains active), as host gestures unless the
    host is Ableton Live. */
void initializeParameters (SarovinAudioProcessor& processor, bool isAbletonLive);

/** Menu item IDs of the UI scale commands. */
enum ScaleCommand { scaleDown10 = 1, scaleUp10 = 2, scaleUp25 = 3, scaleDown25 = 4, originalSize = 5 };

/** Menu item IDs of the configuration menu's other commands; the scope colours take the IDs from
    firstScopeColourItem to lastScopeColourItem in the order of preferences::scopeColourFor. */
enum ConfigMenuItem {
    openPresetsItem = 6,
    crashLogItem = 7,
    initializeItem = 8,
    mapSaveItem = 9,
    mapLoadItem = 10,
    mapClearItem = 11,
    firstScopeColourItem = 12,
    lastScopeColourItem = 18,
    scopeEnabledItem = 19,
    saveDefaultItem = 20,
    undoItem = 21,
    redoItem = 22,
    newSeedItem = 23,
    captionItem = -10 // the greyed captions (scale, version)
};

/** What the configuration menu acts on besides the processor: parts of the window. */
struct ConfigMenuTargets
{
    CCMapperUIManager& midiMap;
    OscilloscopeComponent& scope;
    std::function<void (float scale)> applyScale; // shows the window at the scale and stores it
    bool isAbletonLive;
};

/** The configuration menu as it would open now: the scale caption and the scope's tick come from
    the processor. */
juce::PopupMenu buildConfigMenu (const SarovinAudioProcessor& processor);

/** Runs a configuration-menu item as if chosen; 0 (the menu dismissed) does nothing. */
void handleConfigMenuResult (SarovinAudioProcessor& processor, const ConfigMenuTargets& targets, int result);

/** Menu item IDs of a chain's menu. */
enum ChainMenuItem { copySettingsItem = 1, pasteSettingsItem = 2 };

/** COPY SETTINGS, PASTE SETTINGS */
juce::PopupMenu buildChainMenu();

/** Runs a chain-menu item for chain 0..2 as if chosen: copying remembers the chain in
    copySource, pasting copies the remembered chain's settings onto this one (nothing while
    copySource is -1). */
void handleChainMenuResult (SarovinAudioProcessor& processor, int chain, int result, int& copySource);

/** The scale a command leads to from scale s (single precision, held within 1..2; 1 means
    unscaled). */
float scaleAfter (ScaleCommand command, float s);

/** "SCALE : 125%" */
juce::String scaleCaption (float s);

/** "SAROVIN V" and the version, e.g. "SAROVIN V 1.2.1" */
juce::String versionCaption();

/** "8 BARS", "4 BARS", ... "1/128": the sync divisions as the combo boxes list them. */
juce::StringArray syncDivisionNames();

} // namespace crv::editorCommands
