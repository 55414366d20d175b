#include "RenderOptions.h"

#include "core/NumberText.h"

#include <cmath>
#include <optional>

namespace crv
{

namespace
{
juce::String rangeText (double minimum, double maximum)
{
    return formatNumber (minimum) + " to " + formatNumber (maximum);
}

juce::Result readNumber (const juce::String& option, const juce::String& text, double minimum, double maximum,
                         bool wholeNumber, double& result)
{
    const auto value = parseNumber (text);

    if (! value.has_value() || *value < minimum || *value > maximum || (wholeNumber && std::floor (*value) != *value))
    {
        return juce::Result::fail (option + " takes " + (wholeNumber ? "a whole number" : "a number") + " from "
                                   + rangeText (minimum, maximum) + ", not \"" + text + "\"");
    }

    result = *value;
    return juce::Result::ok();
}

juce::File resolvePath (const juce::String& path)
{
    return juce::File::getCurrentWorkingDirectory().getChildFile (path);
}

const juce::String outputSuffix = "-sarovin";

juce::Result readTail (const juce::String& text, TailLength& tail)
{
    if (text == "auto")
    {
        tail = { true, 0.0 };
        return juce::Result::ok();
    }

    double seconds = 0.0;
    if (readNumber ("--tail", text, 0.0, RenderOptions::maxTailSeconds, false, seconds).failed())
        return juce::Result::fail ("--tail takes auto or a number of seconds from "
                                   + rangeText (0.0, RenderOptions::maxTailSeconds) + ", not \"" + text + "\"");

    tail = { false, seconds };
    return juce::Result::ok();
}

// Files without an option name the input and the output as before when there are at most two
// in all; three or more, two or more -i, or an output folder make every one an input.
juce::Result assignFiles (const juce::StringArray& positional, int numInputOptions, RenderOptions& options)
{
    for (const auto& name : positional)
        if (name.isEmpty())
            return juce::Result::fail ("empty file name");

    const bool severalInputs = options.outputFolder != juce::File() || numInputOptions > 1
                               || numInputOptions + positional.size() > 2;

    if (severalInputs)
    {
        for (const auto& name : positional)
            options.inputs.add (resolvePath (name));

        if (options.output != juce::File() && options.outputFolder != juce::File())
            return juce::Result::fail ("--output and --output-dir cannot be used together");

        if (options.output != juce::File() && options.inputs.size() > 1)
            return juce::Result::fail ("--output names the result of a single input; "
                                       "give several inputs an --output-dir, or none to write each beside its input");

        return juce::Result::ok();
    }

    auto remaining = positional;

    if (options.inputs.isEmpty() && ! remaining.isEmpty())
    {
        options.inputs.add (resolvePath (remaining[0]));
        remaining.remove (0);
    }

    if (options.output == juce::File() && ! remaining.isEmpty())
    {
        options.output = resolvePath (remaining[0]);
        remaining.remove (0);
    }

    if (! remaining.isEmpty())
        return juce::Result::fail ("unexpected argument \"" + remaining[0] + "\" (see --help)");

    return juce::Result::ok();
}

// The output format from --format and --bits where given, else from the output file's extension
// (.flac or anything else for WAV), with 32-bit float for WAV and 24 bits for FLAC by default.
juce::Result resolveOutputFormat (const juce::String& formatName, const juce::String& bitsText, RenderOptions& options)
{
    const auto extension = options.output.getFileExtension().toLowerCase();
    const auto fileName = options.output.getFileName();
    auto& format = options.outputFormat;

    if (formatName.isNotEmpty())
    {
        if (formatName != "wav" && formatName != "flac")
            return juce::Result::fail ("--format takes wav or flac, not \"" + formatName + "\"");

        format.type = formatName == "flac" ? OutputFormat::Type::flac : OutputFormat::Type::wav;

        if ((extension == ".wav" || extension == ".flac") && extension != format.getFileExtension())
            return juce::Result::fail ("--format " + formatName + " does not match the output file name " + fileName);
    }
    else if (extension == ".flac")
    {
        format.type = OutputFormat::Type::flac;
    }

    for (const auto* unwritable : { ".aif", ".aiff", ".ogg", ".mp3" })
        if (extension == unwritable)
            return juce::Result::fail ("cannot write " + fileName
                                       + ": the output is a WAV or FLAC file (see --format)");

    const bool isFlac = format.type == OutputFormat::Type::flac;

    if (bitsText.isEmpty())
        format.bitsPerSample = isFlac ? 24 : 32;
    else if (bitsText == "16" || bitsText == "24" || bitsText == "32f")
        format.bitsPerSample = bitsText.getIntValue();
    else
        return juce::Result::fail ("--bits takes 16, 24 or 32f, not \"" + bitsText + "\"");

    if (isFlac && format.bitsPerSample == 32)
        return juce::Result::fail ("FLAC holds 16- or 24-bit samples; --bits 32f needs a WAV output");

    return juce::Result::ok();
}
} // namespace

juce::Result parseRenderOptions (const juce::StringArray& arguments, RenderOptions& options)
{
    juce::StringArray positional;
    bool optionsEnded = false;
    int numInputOptions = 0;
    juce::String formatName, bitsText;

    for (int i = 0; i < arguments.size(); ++i)
    {
        auto argument = arguments[i];

        if (optionsEnded || argument == "-" || ! argument.startsWithChar ('-'))
        {
            positional.add (argument);
            continue;
        }

        if (argument == "--")
        {
            optionsEnded = true;
            continue;
        }

        // "--name=value" and "--name value" mean the same.
        std::optional<juce::String> attachedValue;
        if (argument.startsWith ("--") && argument.containsChar ('='))
        {
            attachedValue = argument.fromFirstOccurrenceOf ("=", false, false);
            argument = argument.upToFirstOccurrenceOf ("=", false, false);
        }

        const auto is = [&argument] (const char* shortName, const char* longName) {
            return argument == shortName || argument == longName;
        };

        juce::String value;
        const auto takeValue = [&] (const char* valueName) {
            if (attachedValue.has_value())
            {
                value = *attachedValue;
                return juce::Result::ok();
            }

            if (i + 1 >= arguments.size())
                return juce::Result::fail (argument + " needs a " + valueName);

            value = arguments[++i];
            return juce::Result::ok();
        };

        // For options given once at most.
        const auto takeOnce = [&] (const char* valueName, bool alreadyGiven) {
            auto result = takeValue (valueName);

            if (result.wasOk() && alreadyGiven)
                result = juce::Result::fail (argument + " is given twice");
            else if (result.wasOk() && value.isEmpty())
                result = juce::Result::fail (argument + " needs a " + valueName);

            return result;
        };

        juce::Result result = juce::Result::ok();

        if (is ("-h", "--help"))
        {
            options.showHelp = true;
        }
        else if (is ("-l", "--list-parameters"))
        {
            options.listParameters = true;
        }
        else if (is ("-i", "--input"))
        {
            result = takeOnce ("file name", false);
            if (result.wasOk())
            {
                options.inputs.add (resolvePath (value));
                ++numInputOptions;
            }
        }
        else if (is ("-o", "--output") || is ("-p", "--preset") || is ("-m", "--midi") || is ("-d", "--output-dir"))
        {
            const bool isFolder = is ("-d", "--output-dir");
            auto& target = is ("-o", "--output")   ? options.output
                           : is ("-p", "--preset") ? options.preset
                           : is ("-m", "--midi")   ? options.midi
                                                   : options.outputFolder;

            result = takeOnce (isFolder ? "folder name" : "file name", target != juce::File());
            if (result.wasOk())
                target = resolvePath (value);
        }
        else if (is ("-f", "--format") || argument == "--bits")
        {
            auto& text = argument == "--bits" ? bitsText : formatName;
            result = takeOnce (argument == "--bits" ? "sample size (16, 24 or 32f)" : "format (wav or flac)",
                               text.isNotEmpty());
            if (result.wasOk())
                text = value;
        }
        else if (is ("-s", "--set"))
        {
            result = takeValue ("setting ID=VALUE");
            if (result.wasOk())
                options.parameterSettings.add (value);
        }
        else if (is ("-b", "--block-size") || is ("-j", "--jobs"))
        {
            const bool isJobs = is ("-j", "--jobs");
            double number = 0.0;
            result = takeValue (isJobs ? "number of renders" : "number of samples");
            if (result.wasOk())
                result = isJobs ? readNumber ("--jobs", value, 1, RenderOptions::maxJobs, true, number)
                                : readNumber ("--block-size", value, RenderOptions::minBlockSize,
                                              RenderOptions::maxBlockSize, true, number);
            if (result.wasOk())
                (isJobs ? options.jobs : options.blockSize) = (int) number;
        }
        else if (argument == "--tail")
        {
            result = takeValue ("length in seconds, or auto");
            if (result.wasOk())
                result = readTail (value, options.tail);
        }
        else if (is ("-t", "--tempo"))
        {
            result = takeValue ("tempo in BPM");
            if (result.wasOk())
                result = readNumber ("--tempo", value, RenderOptions::minTempo, RenderOptions::maxTempo, false,
                                     options.tempoBpm);
        }
        else if (is ("-r", "--sample-rate"))
        {
            result = takeValue ("sample rate in Hz");
            if (result.wasOk())
                result = readNumber ("--sample-rate", value, RenderOptions::minSampleRate, RenderOptions::maxSampleRate,
                                     false, options.demoSampleRate);
            options.sampleRateGiven = true;
        }
        else
        {
            result = juce::Result::fail ("unknown option " + argument + " (see --help)");
        }

        if (result.failed())
            return result;
    }

    if (const auto assigned = assignFiles (positional, numInputOptions, options); assigned.failed())
        return assigned;

    if (options.sampleRateGiven && ! options.rendersDemo())
        return juce::Result::fail ("--sample-rate applies to the demo only; a file keeps its own sample rate");

    return resolveOutputFormat (formatName, bitsText, options);
}

juce::File defaultOutputFile (const RenderOptions& options, const juce::File& input)
{
    const auto extension = options.outputFormat.getFileExtension();
    const auto folder = options.outputFolder != juce::File() ? options.outputFolder
                        : input != juce::File()              ? input.getParentDirectory()
                                                             : juce::File::getCurrentWorkingDirectory();

    if (input == juce::File())
        return folder.getChildFile ("sarovin-demo" + extension);

    return folder.getChildFile (input.getFileNameWithoutExtension() + outputSuffix + extension);
}

juce::String renderUsage()
{
    return "Usage: sarovin-render [options] [INPUT] [OUTPUT]\n"
           "       sarovin-render [options] INPUT INPUT INPUT...\n"
           "       sarovin-render [options] --output-dir FOLDER INPUT...\n"
           "\n"
           "Runs the Sarovin effect offline over audio files (WAV, AIFF, FLAC, Ogg Vorbis or MP3;\n"
           "mono or stereo) and writes each result as a stereo WAV or FLAC file at the input's\n"
           "sample rate. A mono input feeds the same signal to both inputs of the effect. The\n"
           "render goes on after the input ends until the echoes have died away (see --tail).\n"
           "Without an input it renders a built-in demo phrase instead. The audio is streamed\n"
           "through the effect, so that a file of any length takes little memory. An output may\n"
           "replace its input: it is written to a temporary file beside it first, which takes the\n"
           "input's place only once the render has succeeded.\n"
           "\n"
           "One or two files name the input and the output; with three or more, with -i given more\n"
           "than once, or with --output-dir, every file is an input. Each result is then written as\n"
           "NAME-sarovin.wav (NAME-sarovin.flac for FLAC) beside its input, or into the output\n"
           "folder. Several inputs are rendered at the same time, one per processor core, each\n"
           "through its own instance of the effect (one after another when the MIDI file holds\n"
           "program changes, which are recalled at their exact time only so); a line is printed\n"
           "as each file is done, then a summary with the speed. A file that fails is reported on\n"
           "a line of its own and the others are still rendered.\n"
           "\n"
           "Options:\n"
           "  -i, --input FILE        audio file to process (may be given more than once)\n"
           "  -o, --output FILE       where to write the result of a single input; by default\n"
           "                          INPUT-sarovin.wav beside the input, or sarovin-demo.wav in\n"
           "                          the current folder for the demo. A .flac name writes FLAC\n"
           "  -d, --output-dir DIR    write every result into this existing folder, named as above\n"
           "  -f, --format FORMAT     wav or flac (default: from the output's name, else wav)\n"
           "      --bits BITS         sample size of the output: 16, 24 or 32f (32-bit float, WAV\n"
           "                          only); default 32f for WAV, 24 for FLAC\n"
           "      --tail SECONDS      render this much longer than the input, feeding the effect\n"
           "                          silence, so that echoes ring out; 0 keeps the input's length.\n"
           "                          auto (the default) goes on until the output has stayed below\n"
           "                          -90 dBFS for 200 ms, at most 60 s. The tail's length is printed\n"
           "  -p, --preset FILE       load a Sarovin preset (.svp) before rendering; --set applies on top\n"
           "  -s, --set ID=VALUE      set a parameter in its own unit before rendering (repeatable),\n"
           "                          e.g. --set Dry_Wet=50 --set Global_Gain=-3\n"
           "  -m, --midi FILE         play a Standard MIDI File (.mid) into the effect with the audio:\n"
           "                          program changes, controllers and other channel messages reach\n"
           "                          it at their times under the file's own tempo map; events after\n"
           "                          the end of the input are dropped\n"
           "  -b, --block-size N      samples per processing block, "
           + rangeText (RenderOptions::minBlockSize, RenderOptions::maxBlockSize)
           + " (default 512)\n"
             "  -t, --tempo BPM         host tempo reported to the effect, "
           + rangeText (RenderOptions::minTempo, RenderOptions::maxTempo)
           + " (default 120)\n"
             "  -r, --sample-rate HZ    sample rate of the demo, "
           + rangeText (RenderOptions::minSampleRate, RenderOptions::maxSampleRate)
           + " (default 44100);\n"
             "                          a file is processed at its own rate\n"
             "  -j, --jobs N            how many inputs to render at the same time, 1 to "
           + juce::String (RenderOptions::maxJobs)
           + "\n"
             "                          (default: one per processor core)\n"
             "  -l, --list-parameters   print each parameter's ID, name, range and default, then exit\n"
             "  -h, --help              print this help, then exit\n"
             "\n"
             "With one input, a progress bar is drawn on stderr when it is a terminal; then the tail's\n"
             "length, the speed (e.g. \"3:00 of audio in 1.4 s, 128x real time\") and, last, the output\n"
             "file's absolute path are printed. With several, each file's line gives its output's path.\n"
             "Exit status: 0 on success, 1 when reading, checking or writing fails (with several\n"
             "inputs: when any of them failed), 2 for bad options.\n";
}

} // namespace crv
