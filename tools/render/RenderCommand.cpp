#include "RenderCommand.h"

#include "AudioFileIO.h"
#include "DemoSignal.h"
#include "MidiFileInput.h"
#include "ParameterSettings.h"
#include "PresetFile.h"
#include "RenderOptions.h"
#include "Renderer.h"
#include "TerminalProgressBar.h"
#include "processor/SarovinAudioProcessor.h"

#include <optional>

namespace crv
{

namespace
{
constexpr int exitSuccess = 0, exitFailure = 1, exitBadOptions = 2;

int reportFailure (std::ostream& err, const juce::String& message, int exitStatus)
{
    err << "sarovin-render: " << message.replaceCharacters ("\r\n", "  ") << '\n';
    return exitStatus;
}

juce::File defaultOutputFile (const RenderOptions& options)
{
    if (options.rendersDemo())
        return juce::File::getCurrentWorkingDirectory().getChildFile ("sarovin-demo.wav");

    return options.input.getSiblingFile (options.input.getFileNameWithoutExtension() + "-sarovin.wav");
}

int render (const RenderOptions& options, std::ostream& out, std::ostream& err, bool showProgress)
{
    auto processor = std::make_unique<SarovinAudioProcessor>();

    if (options.listParameters)
    {
        out << describeParameters (*processor);
        return exitSuccess;
    }

    // The preset first, so that --set adjusts what it loaded.
    if (options.preset != juce::File())
        if (const auto loaded = loadPresetFile (options.preset, processor->getParameterState()); loaded.failed())
            return reportFailure (err, loaded.getErrorMessage(), exitFailure);

    if (const auto set = applyParameterSettings (*processor, options.parameterSettings); set.failed())
        return reportFailure (err, set.getErrorMessage(), exitBadOptions);

    juce::MidiMessageSequence midiMessages;

    if (options.midi != juce::File())
        if (const auto read = readMidiFile (options.midi, midiMessages); read.failed())
            return reportFailure (err, read.getErrorMessage(), exitFailure);

    StereoAudio audio;

    if (options.rendersDemo())
    {
        audio.samples = makeDemoPhrase (options.demoSampleRate);
        audio.sampleRate = options.demoSampleRate;
    }
    else if (const auto read = readStereoAudioFile (options.input, audio); read.failed())
    {
        return reportFailure (err, read.getErrorMessage(), exitFailure);
    }

    // The input is fully in memory from here on, so the output may even replace it.
    const auto outputFile = options.output != juce::File() ? options.output : defaultOutputFile (options);

    if (const auto checked = checkOutputLocation (outputFile); checked.failed())
        return reportFailure (err, checked.getErrorMessage(), exitFailure);

    {
        std::optional<TerminalProgressBar> progressBar;
        if (showProgress)
            progressBar.emplace (err);

        renderInPlace (*processor, audio.samples, { audio.sampleRate, options.blockSize, options.tempoBpm },
                       placeAtSamplePositions (midiMessages, audio.sampleRate, audio.samples.getNumSamples()),
                       [&progressBar] (double fractionDone)
                       {
                           if (progressBar.has_value())
                               progressBar->update (fractionDone);
                       });
    }

    if (const auto written = writeWavFile (outputFile, audio.samples, audio.sampleRate); written.failed())
        return reportFailure (err, written.getErrorMessage(), exitFailure);

    out << outputFile.getFullPathName() << '\n';
    return exitSuccess;
}
} // namespace

int runRenderCommand (const juce::StringArray& arguments, std::ostream& out, std::ostream& err, bool showProgress)
{
    RenderOptions options;

    if (const auto parsed = parseRenderOptions (arguments, options); parsed.failed())
        return reportFailure (err, parsed.getErrorMessage(), exitBadOptions);

    if (options.showHelp)
    {
        out << renderUsage();
        return exitSuccess;
    }

    try
    {
        return render (options, out, err, showProgress);
    }
    catch (const std::exception& e)
    {
        // Above all, running out of memory for a very long file.
        return reportFailure (err, juce::String ("render failed: ") + e.what(), exitFailure);
    }
}

} // namespace crv
