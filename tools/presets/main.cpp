// sarovin-make-presets: writes Sarovin's factory presets into a folder, one .svp file each.
//
//   sarovin-make-presets OUTPUT_FOLDER
//
// Each preset starts from a fresh plug-in (chain 1 alone, chains 2 and 3 bypassed), changes the
// settings listed below and is saved as a full dump of the state tree, so that loading it sets
// every parameter. The plug-in reads and writes per-user files; they go to a temporary home and
// application-data folder that is removed at exit, never to the user's own.

#include "ParameterSettings.h"
#include "persistence/ExternalText.h"
#include "persistence/ParameterTree.h"
#include "persistence/PresetLibrary.h"
#include "processor/SarovinAudioProcessor.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <cstdlib>
#include <iostream>

namespace
{
struct FactoryPreset
{
    const char* name;
    std::vector<const char*> settings; // "ID=value", in the parameter's own unit
};

// Synced delay times and LFO rates are indices into the tempo divisions:
// 2 = 2 bars, 3 = 1 bar, 6 = 1/4d, 7 = 1/4, 8 = 1/8d, 9 = 1/8.
// Filter modes: 0 low-pass, 1 high-pass, 2 band-pass, 3 notch. Pans: 0 left, 50 centre, 100 right.
const FactoryPreset factoryPresets[] = {
    // A dotted-eighth echo with the dry signal passing the pitch shifter, through a resonant
    // band-pass: a telephone-like echo blended under the dry signal.
    { "Simple_Delay_BPF",
      { "Pitch_Shifter_1_Mix=0", "Delay_1_Sync=1", "Delay_1_Synced_Time=8", "Delay_1_Time=350", "Delay_1_Feed=35",
        "Delay_1_Mix=35", "Filter_Mode=2", "Filter_Cut=1500", "Filter_Res=35", "Global_Gain=3", "Dry_Wet=65" } },

    // Chain 2 after chain 1: an octave-up shifter feeding back on itself into a long dotted
    // quarter delay, for a rising halo behind the notes.
    { "Octave_Shimmer", { "Pitch_Shifter_1_Mix=0",   "Delay_1_Sync=1",
                          "Delay_1_Synced_Time=7",   "Delay_1_Feed=25",
                          "Delay_1_Mix=25",          "Chain_Bypass_1=0",
                          "Chain2_Serial_Mode=1",    "Pitch_Shifter_2_Pitch=12",
                          "Pitch_Shifter_2_Size=80", "Pitch_Shifter_2_Feedback=45",
                          "Pitch_Shifter_2_Mix=45",  "Delay_2_Sync=1",
                          "Delay_2_Synced_Time=6",   "Delay_2_Feed=55",
                          "Delay_2_Mix=45",          "Gainer_2_Gain=0",
                          "Filter_Mode=0",           "Filter_Cut=9000",
                          "Filter_Res=10",           "Dry_Wet=50" } },

    // Eighth-note echoes bouncing between left and right, slightly darkened.
    { "PingPong_Eighths",
      { "Pitch_Shifter_1_Mix=0", "Delay_1_Sync=1", "Delay_1_Synced_Time=9", "Delay_1_Feed=50", "Delay_1_Mix=45",
        "Delay_1_PingPong=1", "Filter_Mode=0", "Filter_Cut=7000", "Filter_Res=10", "Dry_Wet=60" } },

    // Three parallel chains: the dry signal in the centre, a quiet octave up on the left and a
    // quiet octave down on the right, each a few milliseconds late, for width.
    { "Detune_Wide",
      { "Pitch_Shifter_1_Mix=0", "Gainer_1_Gain=-3", "Chain_Bypass_1=0", "Pitch_Shifter_2_Pitch=12",
        "Pitch_Shifter_2_Size=40", "Pitch_Shifter_2_Mix=30", "Delay_2_Time=11", "Delay_2_Mix=60", "Gainer_2_Gain=-8",
        "Panner_2_Pan=10", "Chain_Bypass_2=0", "Pitch_Shifter_3_Pitch=-12", "Pitch_Shifter_3_Size=40",
        "Pitch_Shifter_3_Mix=30", "Delay_3_Time=17", "Delay_3_Mix=60", "Gainer_3_Gain=-8", "Panner_3_Pan=90",
        "Dry_Wet=70" } },

    // A resonant low-pass opened by a slow sine LFO, one sweep per bar, over a light echo. The
    // modulation only raises the cutoff; resonance stays below where the filter starts to ring
    // on its own at the lowest cutoff.
    { "LFO_Filter_Sweep",
      { "Pitch_Shifter_1_Mix=0", "Delay_1_Sync=1", "Delay_1_Synced_Time=9", "Delay_1_Feed=20", "Delay_1_Mix=20",
        "LFO_1_Wave=0", "LFO_1_Sync=1", "LFO_1_Synced_Rate=3", "LFO_1_Rate=0.5", "Matrix_LFO_1_to_Filter_Cut=60",
        "Filter_Mode=0", "Filter_Cut=400", "Filter_Res=40", "Global_Gain=3", "Dry_Wet=85" } },

    // Macro 1 throws a long dotted-quarter echo in: at 0 % the delay is silent, at 100 % it is
    // fully on. Saved half-way up.
    { "Macro_Delay_Throw",
      { "Pitch_Shifter_1_Mix=0", "Delay_1_Sync=1", "Delay_1_Synced_Time=6", "Delay_1_Feed=55", "Delay_1_Mix=0",
        "Macro_1_Offset=50", "Matrix_Macro_1_to_Delay_1_Mix=100", "Filter_Mode=0", "Filter_Cut=8000", "Dry_Wet=100" } },

    // An octave down blended in, into a quarter-note delay and a warm low-pass: dub bass echoes.
    { "Low_Octave_Dub",
      { "Pitch_Shifter_1_Pitch=-12", "Pitch_Shifter_1_Size=60", "Pitch_Shifter_1_Mix=40", "Delay_1_Sync=1",
        "Delay_1_Synced_Time=7", "Delay_1_Feed=55", "Delay_1_Mix=40", "Filter_Mode=0", "Filter_Cut=1200",
        "Filter_Res=30", "Global_Gain=2", "Dry_Wet=55" } },
};

int fail (const juce::String& message)
{
    std::cerr << "sarovin-make-presets: " << message << '\n';
    return 1;
}

// Moves the per-user folders into a fresh temporary folder for the whole run, and removes it at
// the end. JUCE 7 on Linux takes the application-data folder from ~/.config, with "~" from HOME,
// and ignores XDG_CONFIG_HOME in the environment; both are set, to the same place.
struct TemporaryUserFolder
{
    TemporaryUserFolder()
    {
        folder.getChildFile (".config").createDirectory();
        setenv ("HOME", folder.getFullPathName().toRawUTF8(), 1);
        setenv ("XDG_CONFIG_HOME", folder.getChildFile (".config").getFullPathName().toRawUTF8(), 1);
    }

    ~TemporaryUserFolder() { folder.deleteRecursively(); }

    const juce::File folder = juce::File::getSpecialLocation (juce::File::tempDirectory)
                                  .getNonexistentChildFile ("sarovin-make-presets", {}, false);
};

juce::Result writePreset (const FactoryPreset& preset, const juce::File& folder)
{
    SarovinAudioProcessor processor;

    juce::StringArray settings;
    for (auto* setting : preset.settings)
        settings.add (setting);

    if (const auto set = crv::applyParameterSettings (processor, settings); set.failed())
        return juce::Result::fail (juce::String (preset.name) + ": " + set.getErrorMessage());

    const auto file = folder.getChildFile (preset.name).withFileExtension (crv::presets::getPresetFileExtension());

    // The copy takes over the values just set, which the tree would otherwise only get later.
    if (const auto saved = crv::presets::savePreset (
            crv::parameterTree::copyInCreationOrder (processor.getParameterState()), file);
        saved.failed())
        return juce::Result::fail (file.getFullPathName() + ": " + saved.getErrorMessage());

    std::cout << file.getFullPathName() << '\n';
    return juce::Result::ok();
}
} // namespace

int main (int argc, char* argv[])
{
    if (argc != 2 || juce::String (argv[1]).startsWithChar ('-'))
    {
        std::cerr << "usage: sarovin-make-presets OUTPUT_FOLDER\n";
        return 2;
    }

    const auto outputFolder = juce::File::getCurrentWorkingDirectory().getChildFile (
        crv::externalText::fromArgument (argv[1]));

    if (! outputFolder.createDirectory())
        return fail ("cannot create folder " + outputFolder.getFullPathName());

    // Before any processor exists: the plug-in looks up its folders as it is built.
    const TemporaryUserFolder userFolder;
    const juce::ScopedJuceInitialiser_GUI juceRuntime;

    for (const auto& preset : factoryPresets)
        if (const auto written = writePreset (preset, outputFolder); written.failed())
            return fail (written.getErrorMessage());

    return 0;
}
