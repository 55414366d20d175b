#include "EditorCommands.h"

#include "core/ParameterIndices.h"
#include "core/TempoDivisions.h"
#include "persistence/CrashLog.h"
#include "persistence/ParameterTree.h"
#include "persistence/Preferences.h"
#include "persistence/PresetLibrary.h"

namespace crv::editorCommands
{

namespace
{
void copyValue (juce::AudioProcessorValueTreeState& state, const juce::String& fromID, const juce::String& toID)
{
    auto* source = state.getParameter (fromID);
    auto* target = state.getParameter (toID);
    if (source == nullptr || target == nullptr)
        return;

    target->beginChangeGesture();
    target->setValueNotifyingHost (source->getValue());
    target->endChangeGesture();
}
} // namespace

void copyChainSettings (SarovinAudioProcessor& p, int from, int to)
{
    if (from == to || ! juce::isPositiveAndBelow (from, 3) || ! juce::isPositiveAndBelow (to, 3))
        return;

    namespace pitchShifter = pitchShifterParameter;
    namespace delay = delayParameter;
    const juce::Array<juce::String>* lists[] = {
        &p.getParameterIDs().pitchShifter[pitchShifter::pitch],
        &p.getParameterIDs().pitchShifter[pitchShifter::size],
        &p.getParameterIDs().pitchShifter[pitchShifter::feedback],
        &p.getParameterIDs().pitchShifter[pitchShifter::mix],
        &p.getParameterIDs().delay[delay::time],
        &p.getParameterIDs().delay[delay::syncedTime],
        &p.getParameterIDs().delay[delay::sync],
        &p.getParameterIDs().delay[delay::feedback],
        &p.getParameterIDs().delay[delay::mix],
        &p.getParameterIDs().gain,
        &p.getParameterIDs().pan,
        &p.getParameterIDs().delay[delay::pingPong],
    };

    for (auto* list : lists)
        copyValue (p.getParameterState(), (*list)[from], (*list)[to]);

    // The processor lists the matrix slots by target, six targets per chain: pitch, pitch-shifter
    // mix, delay time, delay mix, gain, pan.
    constexpr int targetsPerChain = 6;
    const auto slots = [&p] (int chain, int target) -> const juce::Array<juce::String>& {
        return p.getParameterIDs().targetSlots[(size_t) (chain * targetsPerChain + target)];
    };

    for (int i = 0; i < slots (from, 1).size(); ++i)
        for (int target = 0; target < targetsPerChain; ++target)
            copyValue (p.getParameterState(), slots (from, target)[i], slots (to, target)[i]);
}

void initializeParameters (SarovinAudioProcessor& processor, bool isAbletonLive)
{
    for (auto* parameter : processor.getParameters())
    {
        if (! isAbletonLive)
            parameter->beginChangeGesture();

        parameter->setValueNotifyingHost (parameter->getDefaultValue());

        if (! isAbletonLive)
            parameter->endChangeGesture();
    }
}

float scaleAfter (ScaleCommand command, float s)
{
    switch (command)
    {
        case scaleUp10:
        case scaleUp25:
        {
            const float t = s + (command == scaleUp10 ? 0.1f : 0.25f);
            return t == 1.0f ? 1.0f : juce::jlimit (preferences::minScale, preferences::maxScale, t);
        }

        case scaleDown10:
        case scaleDown25:
        {
            const float t = s - (command == scaleDown10 ? 0.1f : 0.25f);
            return t > 1.0f ? t : 1.0f;
        }

        case originalSize:
        default: return 1.0f;
    }
}

juce::String scaleCaption (float s) { return "SCALE : " + juce::String ((int) (s * 100.0f)) + "%"; }

juce::String versionCaption() { return (juce::String ("Sarovin") + " " + preferences::versionText).toUpperCase(); }

juce::PopupMenu buildConfigMenu (const SarovinAudioProcessor& processor)
{
    juce::PopupMenu scale;
    scale.addItem (scaleUp10, "+10%");
    scale.addItem (scaleUp25, "+25%");
    scale.addItem (scaleDown10, "-10%");
    scale.addItem (scaleDown25, "-25%");
    scale.addItem (originalSize, "ORIGINAL SIZE");
    scale.addItem (captionItem, scaleCaption (processor.getUIScale()), false);

    static const char* const colourNames[] = { "PURPLE", "BLUE", "GREEN", "YELLOW", "LIME", "ORANGE", "WHITE" };
    juce::PopupMenu scopeMenu;
    scopeMenu.addItem (scopeEnabledItem, "ENABLED", true, (bool) processor.getPreferences()[preferences::scopeEnabled]);
    for (int k = 0; k <= lastScopeColourItem - firstScopeColourItem; ++k)
        scopeMenu.addColouredItem (firstScopeColourItem + k, colourNames[k],
                                   juce::Colour (preferences::scopeColourFor (k)));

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

void handleConfigMenuResult (SarovinAudioProcessor& processor, const ConfigMenuTargets& targets, int result)
{
    switch (result)
    {
        case undoItem: processor.getUndoManager().undo(); break;
        case redoItem: processor.getUndoManager().redo(); break;
        case initializeItem: initializeParameters (processor, targets.isAbletonLive); break;
        case saveDefaultItem:
            presets::saveAsDefaultPreset (parameterTree::copyInCreationOrder (processor.getParameterState()));
            break;
        case mapSaveItem: targets.midiMap.saveMapToFile(); break;
        case mapLoadItem: targets.midiMap.loadMapFromFile(); break;
        case mapClearItem: targets.midiMap.clearMap(); break;
        case newSeedItem: processor.getRandomizer().random.setSeedRandomly(); break;
        case openPresetsItem: presets::getPresetsFolder().revealToUser(); break;
        case crashLogItem: juce::File (crashLog::openCrashLog()).revealToUser(); break;

        case scaleDown10:
        case scaleUp10:
        case scaleUp25:
        case scaleDown25:
        case originalSize: targets.applyScale (scaleAfter ((ScaleCommand) result, processor.getUIScale())); break;

        case scopeEnabledItem:
        {
            const bool enabled = ! (bool) processor.getPreferences()[preferences::scopeEnabled];
            targets.scope.setScopeEnabled (enabled);
            processor.getPreferences().setProperty (preferences::scopeEnabled, enabled, nullptr);
            break;
        }

        default:
            if (result >= firstScopeColourItem && result <= lastScopeColourItem)
            {
                const int index = result - firstScopeColourItem;
                targets.scope.setTraceColour (juce::Colour (preferences::scopeColourFor (index)));
                processor.getPreferences().setProperty (preferences::scopeColour, index, nullptr);
            }
            break;
    }
}

juce::PopupMenu buildChainMenu()
{
    juce::PopupMenu menu;
    menu.addItem (copySettingsItem, "COPY SETTINGS");
    menu.addItem (pasteSettingsItem, "PASTE SETTINGS");
    return menu;
}

void handleChainMenuResult (SarovinAudioProcessor& processor, int chain, int result, int& copySource)
{
    if (result == copySettingsItem)
        copySource = chain;
    else if (result == pasteSettingsItem && copySource >= 0)
        copyChainSettings (processor, copySource, chain);
}

juce::StringArray syncDivisionNames()
{
    juce::StringArray names;
    for (int i = 0; i < tempoDivisions::count; ++i)
        names.add (tempoDivisions::name (i).replace ("Bars", "BARS").replace ("Bar", "BAR"));
    return names;
}

} // namespace crv::editorCommands
