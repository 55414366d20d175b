#pragma once

#include "midi/CCMapper.h"
#include "MIDITarget.h"

namespace crv
{

/** The editor's side of MIDI learn: serves the assign and clear requests of the learnable
    controls, shows on each the controller that drives it, and loads, saves and clears the map
    through MIDI-map files ("svcc"). */
class CCMapperUIManager : public juce::ChangeListener
{
public:
    explicit CCMapperUIManager (CCMapper& mapper);
    ~CCMapperUIManager() override = default;

    /** One request per call, assignment first. */
    void changeListenerCallback (juce::ChangeBroadcaster* source) override;

    /** Serves the control's requests and shows its controller from now on. */
    void track (MIDITarget& target);
    /** Shows on every tracked control the controller the map gives its parameter (the editor's
        timer calls it, so a map loaded or restored by the host shows too). */
    void showMappings();

    /** Asks for a map file ("LOAD MIDI MAP", *.svcc) and loads it; nothing is reported. */
    void loadMapFromFile();
    /** Asks where to save the map ("SAVE MIDI MAP", *.svcc, warning before overwriting). */
    void saveMapToFile();
    void clearMap();

    /** Loads a map file; a file that is not a map leaves the map unchanged. */
    bool loadMapFrom (const juce::File& file);
    /** Writes the map as a map file under the name given, with the map extension appended when the
        name lacks it (file dialogs on Linux add none), so that "LOAD MIDI MAP" lists it. */
    bool saveMapTo (const juce::File& file) const;
    /** The file saveMapTo writes for a chosen name. */
    static juce::File mapFileFor (const juce::File& chosen);

    static juce::String getMapFileExtension() { return "svcc"; }

private:
    CCMapper& mapper;
    std::vector<juce::WeakReference<MIDITarget>> targets;
    std::unique_ptr<juce::FileChooser> chooser;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (CCMapperUIManager)
};

} // namespace crv
