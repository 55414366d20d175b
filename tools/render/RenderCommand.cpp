#include "RenderCommand.h"

#include "FileRender.h"
#include "MidiFileInput.h"
#include "ParallelJobs.h"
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

double secondsSince (double startMs) { return (juce::Time::getMillisecondCounterHiRes() - startMs) / 1000.0; }

// A processor as the options set it up: the preset first, so that --set adjusts what it loaded.
// On failure, the message and the exit status it calls for.
std::unique_ptr<SarovinAudioProcessor> makeProcessor (const RenderOptions& options, juce::String& problem,
                                                      int& exitStatus)
{
    auto processor = std::make_unique<SarovinAudioProcessor>();

    if (options.preset != juce::File())
    {
        if (const auto loaded = loadPresetFile (options.preset, processor->getParameterState()); loaded.failed())
        {
            problem = loaded.getErrorMessage();
            exitStatus = exitFailure;
            return nullptr;
        }
    }

    if (const auto set = applyParameterSettings (*processor, options.parameterSettings); set.failed())
    {
        problem = set.getErrorMessage();
        exitStatus = exitBadOptions;
        return nullptr;
    }

    return processor;
}

RenderJob makeJob (const RenderOptions& options, const juce::File& input, const juce::MidiMessageSequence& midi)
{
    RenderJob job;
    job.input = input;
    job.demoSampleRate = options.demoSampleRate;
    job.format = options.outputFormat;
    job.settings.blockSize = options.blockSize;
    job.settings.tempoBpm = options.tempoBpm;
    job.tail = options.tail;
    job.midi = &midi;
    return job;
}

int renderOne (const RenderOptions& options, SarovinAudioProcessor& processor, const juce::MidiMessageSequence& midi,
               std::ostream& out, std::ostream& err, bool showProgress)
{
    const auto input = options.rendersDemo() ? juce::File() : options.inputs.getFirst();
    AudioFileOutput output { options.output != juce::File() ? options.output : defaultOutputFile (options, input) };

    const auto started = juce::Time::getMillisecondCounterHiRes();
    RenderOutcome outcome;

    {
        std::optional<TerminalProgressBar> progressBar;
        if (showProgress)
            progressBar.emplace (err);

        outcome = renderJob (processor, makeJob (options, input, midi), output, [&progressBar] (double fractionDone) {
            if (progressBar.has_value())
                progressBar->update (fractionDone);
        });
    }

    if (outcome.status.failed())
        return reportFailure (err, outcome.status.getErrorMessage(), exitFailure);

    out << "Tail: " << renderReport::describeTail (outcome, options.tail) << '\n'
        << renderReport::describeSpeed (outcome.getAudioSeconds(), secondsSince (started)) << '\n'
        << output.getTarget().getFullPathName() << '\n';
    return exitSuccess;
}

// One input of several: where its result goes and, while it renders, its processor and output.
struct BatchFile
{
    juce::File input, output;
    juce::String problem; // found before rendering
    std::unique_ptr<SarovinAudioProcessor> processor;
    std::unique_ptr<AudioFileOutput> writer;
    RenderOutcome outcome;
};

// Two inputs must not share an output, nor may one's output be another's input.
void checkOutputsApart (std::vector<BatchFile>& files)
{
    for (size_t i = 0; i < files.size(); ++i)
    {
        auto& file = files[i];

        for (size_t j = 0; j < files.size() && file.problem.isEmpty(); ++j)
        {
            if (file.output == files[j].input)
                file.problem = "cannot render " + file.input.getFullPathName() + ": its output "
                               + file.output.getFullPathName() + " is an input of this run";
            else if (j < i && file.output == files[j].output)
                file.problem = "cannot render " + file.input.getFullPathName() + ": its output "
                               + file.output.getFullPathName() + " is already that of "
                               + files[j].input.getFullPathName();
        }
    }
}

bool holdsProgramChanges (const juce::MidiMessageSequence& midi)
{
    for (const auto* event : midi)
        if (event->message.isProgramChange())
            return true;

    return false;
}

int renderSeveral (const RenderOptions& options, const juce::MidiMessageSequence& midi, std::ostream& out,
                   std::ostream& err)
{
    std::vector<BatchFile> files ((size_t) options.inputs.size());
    for (size_t i = 0; i < files.size(); ++i)
    {
        files[i].input = options.inputs[(int) i];
        files[i].output = defaultOutputFile (options, files[i].input);
    }

    checkOutputsApart (files);

    // The processor recalls a program change at once only on the message thread, this one.
    const int numWorkers = holdsProgramChanges (midi) ? 1
                           : options.jobs > 0         ? options.jobs
                                                      : juce::SystemStats::getNumCpus();
    const auto numFiles = (int) files.size();
    const auto started = juce::Time::getMillisecondCounterHiRes();
    int numFailed = 0;
    double audioSeconds = 0.0;

    // Processors and output files are made and dropped here, on the message thread; workers render.
    const auto startFile = [&] (int index) -> std::function<void()> {
        auto& file = files[(size_t) index];

        if (file.problem.isEmpty())
        {
            try
            {
                int unusedExitStatus = 0;
                file.processor = makeProcessor (options, file.problem, unusedExitStatus);
                file.writer = std::make_unique<AudioFileOutput> (file.output);
            }
            catch (const std::exception& e)
            {
                file.problem = "cannot render " + file.input.getFullPathName() + ": " + e.what();
            }
        }

        if (file.problem.isNotEmpty())
            return nullptr;

        return [&file, job = makeJob (options, file.input, midi)] {
            try
            {
                file.outcome = renderJob (*file.processor, job, *file.writer);
            }
            catch (const std::exception& e)
            {
                file.outcome.status = juce::Result::fail ("cannot render " + file.input.getFullPathName() + ": "
                                                          + e.what());
            }
        };
    };

    const auto finishFile = [&] (int index) {
        auto& file = files[(size_t) index];
        file.processor.reset();
        file.writer.reset();

        if (file.problem.isEmpty() && file.outcome.status.failed())
            file.problem = file.outcome.status.getErrorMessage();

        if (file.problem.isNotEmpty())
        {
            ++numFailed;
            reportFailure (err, file.problem, exitFailure);
            return;
        }

        audioSeconds += file.outcome.getAudioSeconds();
        out << "[" << (index + 1) << "/" << numFiles << "] " << file.output.getFullPathName() << ": "
            << renderReport::formatDuration (file.outcome.getAudioSeconds()) << " of audio, tail "
            << renderReport::describeTail (file.outcome, options.tail) << '\n'
            << std::flush;
    };

    runParallelJobs (numFiles, numWorkers, startFile, finishFile);

    out << "Rendered " << (numFailed > 0 ? juce::String (numFiles - numFailed) + " of " : juce::String()) << numFiles
        << " files" << (numFailed > 0 ? " (" + juce::String (numFailed) + " failed)" : juce::String()) << ": "
        << renderReport::describeSpeed (audioSeconds, secondsSince (started)) << '\n';

    return numFailed > 0 ? exitFailure : exitSuccess;
}

int render (const RenderOptions& options, std::ostream& out, std::ostream& err, bool showProgress)
{
    juce::String problem;
    int exitStatus = exitSuccess;

    if (options.listParameters)
    {
        out << describeParameters (*std::make_unique<SarovinAudioProcessor>());
        return exitSuccess;
    }

    // Also checks the preset and the settings once for all inputs.
    auto processor = makeProcessor (options, problem, exitStatus);
    if (processor == nullptr)
        return reportFailure (err, problem, exitStatus);

    juce::MidiMessageSequence midiMessages;

    if (options.midi != juce::File())
        if (const auto read = readMidiFile (options.midi, midiMessages); read.failed())
            return reportFailure (err, read.getErrorMessage(), exitFailure);

    if (options.outputFolder != juce::File() && ! options.outputFolder.isDirectory())
        return reportFailure (err, "output folder " + options.outputFolder.getFullPathName() + " does not exist",
                              exitFailure);

    if (! options.rendersBatch())
        return renderOne (options, *processor, midiMessages, out, err, showProgress);

    processor.reset();
    return renderSeveral (options, midiMessages, out, err);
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
