#include "RenderCommand.h"

#include "FileRender.h"
#include "MidiFileInput.h"
#include "ParameterSettings.h"
#include "PresetFile.h"
#include "RenderOptions.h"
#include "RenderReport.h"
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

double secondsSince (double startMs)
{
    return (juce::Time::getMillisecondCounterHiRes() - startMs) / 1000.0;
}

juce::File defaultOutputFile (const RenderOptions& options)
{
    if (options.rendersDemo())
        return juce::File::getCurrentWorkingDirectory().getChildFile ("sarovin-demo" + options.outputFormat.getFileExtension());

    return options.input.getSiblingFile (options.input.getFileNameWithoutExtension() + "-sarovin"
                                         + options.outputFormat.getFileExtension());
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
        if (const auto loaded = loadPresetFile (options.preset, processor->parameters); loaded.failed())
            return reportFailure (err, loaded.getErrorMessage(), exitFailure);

    if (const auto set = applyParameterSettings (*processor, options.parameterSettings); set.failed())
        return reportFailure (err, set.getErrorMessage(), exitBadOptions);

    juce::MidiMessageSequence midiMessages;

    if (options.midi != juce::File())
        if (const auto read = readMidiFile (options.midi, midiMessages); read.failed())
            return reportFailure (err, read.getErrorMessage(), exitFailure);

    RenderJob job;
    job.input = options.input;
    job.demoSampleRate = options.demoSampleRate;
    job.format = options.outputFormat;
    job.tail = options.tail;
    job.settings.blockSize = options.blockSize;
    job.settings.tempoBpm = options.tempoBpm;
    job.midi = &midiMessages;

    const auto outputFile = options.output != juce::File() ? options.output : defaultOutputFile (options);
    AudioFileOutput output { outputFile };
    const auto started = juce::Time::getMillisecondCounterHiRes();
    RenderOutcome outcome;

    {
        std::optional<TerminalProgressBar> progressBar;
        if (showProgress)
            progressBar.emplace (err);

        outcome = renderJob (*processor, job, output,
                             [&progressBar] (double fractionDone)
                             {
                                 if (progressBar.has_value())
                                     progressBar->update (fractionDone);
                             });
    }

    if (outcome.status.failed())
        return reportFailure (err, outcome.status.getErrorMessage(), exitFailure);

    out << "Tail: " << renderReport::describeTail (outcome, options.tail) << '\n'
        << renderReport::describeSpeed (outcome.getAudioSeconds(), secondsSince (started)) << '\n'
        << outputFile.getFullPathName() << '\n';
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
        // Above all, running out of memory.
        return reportFailure (err, juce::String ("render failed: ") + e.what(), exitFailure);
    }
}

} // namespace crv
