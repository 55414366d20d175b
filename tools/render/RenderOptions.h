#pragma once

#include "AudioFileOutput.h"
#include "Renderer.h"

#include <juce_core/juce_core.h>

namespace crv
{

/** What one run of sarovin-render is asked to do, read from its command line. Numbers are
    checked for form and range here; parameter settings are checked later, against the plug-in. */
struct RenderOptions
{
    static constexpr int minBlockSize = 1, maxBlockSize = 65536;
    static constexpr double minTempo = 1.0, maxTempo = 999.0; // BPM
    static constexpr double minSampleRate = 8000.0, maxSampleRate = 384000.0; // Hz, demo only
    static constexpr double maxTailSeconds = 3600.0;
    static constexpr int maxJobs = 256;

    juce::Array<juce::File> inputs; // none: render the built-in demo phrase
    juce::File output; // none: the default beside the input, or in the current folder
    juce::File outputFolder; // none: each output beside its input (the demo's in the current folder)
    juce::File preset; // none: the plug-in's fresh state
    juce::File midi; // none: no MIDI reaches the plug-in
    OutputFormat outputFormat; // from --format and --bits, else from the output's extension
    TailLength tail { true, 0.0 }; // --tail auto
    int blockSize = 512;
    double tempoBpm = 120.0;
    double demoSampleRate = 44100.0;
    bool sampleRateGiven = false;
    int jobs = 0; // renders at once for several inputs; 0: one per processor core
    juce::StringArray parameterSettings; // "ID=value" in command-line order, over the preset; a later one wins
    bool listParameters = false;
    bool showHelp = false;

    bool rendersDemo() const { return inputs.isEmpty(); }
    bool rendersBatch() const { return inputs.size() > 1; }
};

/** Reads the arguments that follow the program name. Relative paths resolve against the
    current working directory. On failure the message is one line, ready to print. */
juce::Result parseRenderOptions (const juce::StringArray& arguments, RenderOptions& options);

/** Where an input's result goes when no output file is named: NAME-sarovin.wav (or .flac)
    beside the input, or in the output folder when one is given. */
juce::File defaultOutputFile (const RenderOptions& options, const juce::File& input);

/** The text printed by --help. */
juce::String renderUsage();

} // namespace crv
