// Runs the built sarovin-render as a user would, on audio, preset and MIDI files that each test
// writes into a fresh folder, and checks what comes out: files, exit status and messages.

#include "ParameterSettings.h"
#include "persistence/PresetLibrary.h"
#include "processor/SarovinAudioProcessor.h"

#include <juce_audio_formats/juce_audio_formats.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <sys/wait.h>

namespace
{
struct ToolRun
{
    int exitStatus = -1;
    juce::String out;
    juce::String err;

    juce::StringArray errLines() const { return juce::StringArray::fromLines (err.trimEnd()); }
    juce::String lastOutLine() const { return juce::StringArray::fromLines (out.trimEnd()).strings.getLast(); }
};

juce::String shellQuoted (const juce::String& text)
{
    return "'" + text.replace ("'", "'\\''") + "'";
}

juce::AudioBuffer<float> makeTone (int numChannels, int numSamples, double sampleRate)
{
    // A different pitch per channel, so that swapped or merged channels show.
    juce::AudioBuffer<float> tone (numChannels, numSamples);

    for (int ch = 0; ch < numChannels; ++ch)
        for (int i = 0; i < numSamples; ++i)
            tone.setSample (ch, i, 0.5f * (float) std::sin (juce::MathConstants<double>::twoPi
                                                            * 1000.0 * (ch + 1) * i / sampleRate));
    return tone;
}

void writeWav (const juce::File& file, const juce::AudioBuffer<float>& audio, double sampleRate)
{
    file.deleteFile();
    auto stream = file.createOutputStream();
    ASSERT_TRUE (stream != nullptr && stream->openedOk());

    juce::WavAudioFormat wav;
    std::unique_ptr<juce::AudioFormatWriter> writer (wav.createWriterFor (stream.get(), sampleRate,
                                                                          (unsigned int) audio.getNumChannels(),
                                                                          32, {}, 0));
    ASSERT_NE (writer, nullptr);
    stream.release();
    ASSERT_TRUE (writer->writeFromAudioSampleBuffer (audio, 0, audio.getNumSamples()));
}

struct WavContents
{
    juce::AudioBuffer<float> samples;
    double sampleRate = 0.0;
    unsigned int bitsPerSample = 0;
};

WavContents readWav (const juce::File& file)
{
    juce::WavAudioFormat wav;
    std::unique_ptr<juce::AudioFormatReader> reader (wav.createReaderFor (file.createInputStream().release(), true));

    WavContents contents;
    if (reader == nullptr)
    {
        ADD_FAILURE() << "cannot read " << file.getFullPathName();
        return contents;
    }

    contents.samples.setSize ((int) reader->numChannels, (int) reader->lengthInSamples);
    reader->read (&contents.samples, 0, (int) reader->lengthInSamples, 0, true, true);
    contents.sampleRate = reader->sampleRate;
    contents.bitsPerSample = reader->bitsPerSample;
    return contents;
}

// RMS over all channels from firstSample up to endSample (or the end); the ramps of the first few
// milliseconds are skipped by callers.
double rms (const juce::AudioBuffer<float>& audio, int firstSample, int endSample = -1)
{
    if (endSample < 0)
        endSample = audio.getNumSamples();

    double sum = 0.0;
    const int length = endSample - firstSample;

    for (int ch = 0; ch < audio.getNumChannels(); ++ch)
        for (int i = firstSample; i < endSample; ++i)
            sum += juce::square ((double) audio.getSample (ch, i));

    return std::sqrt (sum / (length * audio.getNumChannels()));
}

juce::AudioBuffer<float> difference (const juce::AudioBuffer<float>& a, const juce::AudioBuffer<float>& b)
{
    juce::AudioBuffer<float> result (a);
    for (int ch = 0; ch < result.getNumChannels(); ++ch)
        result.addFrom (ch, 0, b, ch, 0, result.getNumSamples(), -1.0f);
    return result;
}

// Saves a full preset: a fresh plug-in's state with the given settings ("ID=value") applied.
void savePreset (const juce::File& file, const juce::StringArray& settings)
{
    SarovinAudioProcessor processor;
    const auto set = crv::applyParameterSettings (processor, settings);
    ASSERT_TRUE (set.wasOk()) << set.getErrorMessage();
    ASSERT_TRUE (file.getParentDirectory().createDirectory());

    const auto saved = crv::presets::savePreset (processor.getParameterState().copyState(), file);
    ASSERT_TRUE (saved.wasOk()) << saved.getErrorMessage();
}

struct TimedMessage
{
    double seconds;
    juce::MidiMessage message;
};

// A single-track Standard MIDI File at 120 BPM, 960 ticks per quarter note.
void writeMidiFile (const juce::File& file, const std::vector<TimedMessage>& messages)
{
    constexpr int ticksPerQuarter = 960;
    constexpr double ticksPerSecond = ticksPerQuarter * 2.0;

    juce::MidiMessageSequence track;
    track.addEvent (juce::MidiMessage::tempoMetaEvent (500000), 0.0);
    for (const auto& [seconds, message] : messages)
        track.addEvent (message, seconds * ticksPerSecond);

    juce::MidiFile midiFile;
    midiFile.setTicksPerQuarterNote (ticksPerQuarter);
    midiFile.addTrack (track);

    file.deleteFile();
    juce::FileOutputStream stream { file };
    ASSERT_TRUE (stream.openedOk());
    ASSERT_TRUE (midiFile.writeTo (stream));
}

class RenderTool : public testing::Test
{
protected:
    void SetUp() override
    {
        root = juce::File::getSpecialLocation (juce::File::tempDirectory)
                   .getNonexistentChildFile ("sarovin-render-test", {}, false);
        work = root.getChildFile ("work");
        logs = root.getChildFile ("logs");
        home = root.getChildFile ("home");
        ASSERT_TRUE (work.createDirectory() && logs.createDirectory() && home.getChildFile (".config").createDirectory());
    }

    void TearDown() override { root.deleteRecursively(); }

    // Runs the tool with `work` as its current folder, so that relative paths land there, and
    // with `home` as its home folder, empty unless the test puts files there. JUCE 7 on Linux
    // finds the application-data folder as ~/.config, ignoring XDG_CONFIG_HOME in the
    // environment; it is set to the same place all the same.
    ToolRun run (const juce::StringArray& arguments) const
    {
        const auto outFile = logs.getChildFile ("out.txt");
        const auto errFile = logs.getChildFile ("err.txt");

        auto command = "cd " + shellQuoted (work.getFullPathName())
                     + " && HOME=" + shellQuoted (home.getFullPathName())
                     + " XDG_CONFIG_HOME=" + shellQuoted (home.getChildFile (".config").getFullPathName())
                     + " " + shellQuoted (SAROVIN_RENDER_EXECUTABLE);
        for (const auto& argument : arguments)
            command << " " << shellQuoted (argument);
        command << " < /dev/null > " << shellQuoted (outFile.getFullPathName())
                << " 2> " << shellQuoted (errFile.getFullPathName());

        const int status = std::system (command.toRawUTF8());

        ToolRun result;
        result.exitStatus = WIFEXITED (status) ? WEXITSTATUS (status) : -1;
        result.out = outFile.loadFileAsString();
        result.err = errFile.loadFileAsString();
        return result;
    }

    juce::StringArray filesInWork() const
    {
        juce::StringArray names;
        for (const auto& file : work.findChildFiles (juce::File::findFilesAndDirectories, false))
            names.add (file.getFileName());
        names.sort (false);
        return names;
    }

    static constexpr double sampleRate = 44100.0;
    static constexpr int afterRamps = 4410;   // 100 ms: parameter glides are over by then

    // Where the tool, given `home`, looks for MIDI presets.
    juce::File midiPresetsFolder() const
    {
        return home.getChildFile (".config/Corvalis_Omber/Presets/Sarovin/MIDI");
    }

    juce::File root;
    juce::File work;   // the tool's current folder: inputs and outputs
    juce::File logs;   // the tool's stdout and stderr
    juce::File home;   // the tool's home folder, with its application data (presets, preferences)
};

TEST_F (RenderTool, RendersAFileIntoAStereoWavOfTheSameLengthAndSampleRate)
{
    constexpr double fileRate = 48000.0;
    constexpr int length = 24001;   // with blocks of 100, the last one is a single sample
    writeWav (work.getChildFile ("in.wav"), makeTone (2, length, fileRate), fileRate);

    const auto result = run ({ "in.wav", "out.wav", "--block-size", "100" });

    ASSERT_EQ (result.exitStatus, 0) << result.err;
    EXPECT_EQ (result.err, "");   // no progress bar when stderr is not a terminal
    EXPECT_EQ (result.lastOutLine(), work.getChildFile ("out.wav").getFullPathName());

    const auto output = readWav (work.getChildFile ("out.wav"));
    EXPECT_EQ (output.samples.getNumChannels(), 2);
    EXPECT_EQ (output.samples.getNumSamples(), length);
    EXPECT_EQ (output.sampleRate, fileRate);
    EXPECT_EQ (output.bitsPerSample, 32u);
    EXPECT_GT (rms (output.samples, afterRamps), 0.01);
}

// The texts, followed by the further ones.
juce::StringArray toStringArray (const std::vector<const char*>& texts, const juce::StringArray& further = {})
{
    juce::StringArray result;
    for (auto* text : texts)
        result.add (text);
    result.addArray (further);
    return result;
}

//==============================================================================
struct DryRender
{
    const char* name;
    std::vector<const char*> presetSettings;   // saved as dry.svp first, when there are any
    std::vector<const char*> arguments;        // reading in.wav
    const char* output;
    std::vector<const char*> filesAfter;       // in the tool's folder, sorted
};

void PrintTo (const DryRender& render, std::ostream* os) { *os << render.name; }

class RenderToolDry : public RenderTool,
                      public testing::WithParamInterface<DryRender> {};

TEST_P (RenderToolDry, FullyDryRenderGivesBackTheInput)
{
    // At Dry_Wet 0 only the DC blocker acts, which barely touches tones far above its cutoff.
    const auto& render = GetParam();
    const auto input = makeTone (2, (int) sampleRate, sampleRate);
    writeWav (work.getChildFile ("in.wav"), input, sampleRate);
    if (! render.presetSettings.empty())
        savePreset (work.getChildFile ("dry.svp"), toStringArray (render.presetSettings));

    // The plug-in's own start-up sound is far from the input, so the setting makes the difference.
    const auto startUpFile = logs.getChildFile ("start-up.wav");
    const auto startUp = run ({ "in.wav", startUpFile.getFullPathName() });
    ASSERT_EQ (startUp.exitStatus, 0) << startUp.err;
    const double tolerance = 0.05 * rms (input, afterRamps);
    EXPECT_GT (rms (difference (readWav (startUpFile).samples, input), afterRamps), 4.0 * tolerance);

    const auto result = run (toStringArray (render.arguments));
    ASSERT_EQ (result.exitStatus, 0) << result.err;
    EXPECT_EQ (filesInWork(), toStringArray (render.filesAfter));   // no temporary file left behind

    const auto output = readWav (work.getChildFile (render.output));
    ASSERT_EQ (output.samples.getNumSamples(), input.getNumSamples());
    EXPECT_LT (rms (difference (output.samples, input), afterRamps), tolerance);
}

const DryRender dryRenders[] = {
    { "FromTheCommandLineWritingOverTheInput", {}, { "--set", "Dry_Wet=0", "in.wav", "in.wav" }, "in.wav", { "in.wav" } },
    { "FromAPreset", { "Dry_Wet=0" }, { "--preset", "dry.svp", "in.wav", "dry.wav" }, "dry.wav",
      { "dry.svp", "dry.wav", "in.wav" } },
};

INSTANTIATE_TEST_SUITE_P (Settings, RenderToolDry, testing::ValuesIn (dryRenders),
                          [] (const auto& testCase) { return std::string (testCase.param.name); });

//==============================================================================
struct GainRenders
{
    const char* name;
    std::vector<const char*> presetSettings;   // saved as quiet.svp first, when there are any
    std::vector<const char*> quiet;            // options of the run at -12 dB
    std::vector<const char*> loud;             // options of the run at +12 dB
};

void PrintTo (const GainRenders& renders, std::ostream* os) { *os << renders.name; }

class RenderToolGain : public RenderTool,
                       public testing::WithParamInterface<GainRenders> {};

TEST_P (RenderToolGain, OutputGainSetsTheWetLevelInDecibels)
{
    const auto& renders = GetParam();
    writeWav (work.getChildFile ("in.wav"), makeTone (2, (int) sampleRate, sampleRate), sampleRate);
    if (! renders.presetSettings.empty())
        savePreset (work.getChildFile ("quiet.svp"), toStringArray (renders.presetSettings));

    const auto quiet = run (toStringArray (renders.quiet, { "in.wav", "quiet.wav" }));
    const auto loud = run (toStringArray (renders.loud, { "in.wav", "loud.wav" }));
    ASSERT_EQ (quiet.exitStatus, 0) << quiet.err;
    ASSERT_EQ (loud.exitStatus, 0) << loud.err;

    const double quietRms = rms (readWav (work.getChildFile ("quiet.wav")).samples, afterRamps);
    const double loudRms = rms (readWav (work.getChildFile ("loud.wav")).samples, afterRamps);
    ASSERT_GT (quietRms, 0.0);
    EXPECT_NEAR (juce::Decibels::gainToDecibels (loudRms / quietRms), 24.0, 0.5);
}

const GainRenders gainRenders[] = {
    { "FromTheCommandLine", {},
      { "--set", "Dry_Wet=100", "--set", "Global_Gain=-12" },
      { "--set", "Dry_Wet=100", "--set", "Global_Gain=12" } },
    { "OnTopOfAPreset", { "Dry_Wet=100", "Global_Gain=-12" },
      { "--preset", "quiet.svp" },
      { "--set", "Global_Gain=12", "--preset", "quiet.svp" } },
};

INSTANTIATE_TEST_SUITE_P (Settings, RenderToolGain, testing::ValuesIn (gainRenders),
                          [] (const auto& testCase) { return std::string (testCase.param.name); });

//==============================================================================
TEST_F (RenderTool, ProgramChangeInTheMidiFileRecallsAMidiPresetFromThenOn)
{
    // The plug-in's start-up sound until the program change at 0.5 s, then the fully dry
    // preset in the first place of the MIDI presets folder.
    const auto input = makeTone (2, (int) sampleRate, sampleRate);
    writeWav (work.getChildFile ("in.wav"), input, sampleRate);
    savePreset (midiPresetsFolder().getChildFile ("Dry.svp"), { "Dry_Wet=0" });
    writeMidiFile (work.getChildFile ("recall.mid"), { { 0.5, juce::MidiMessage::programChange (1, 0) } });

    const auto result = run ({ "--midi", "recall.mid", "--block-size", "256", "in.wav", "out.wav" });
    ASSERT_EQ (result.exitStatus, 0) << result.err;

    const auto output = readWav (work.getChildFile ("out.wav")).samples;
    const auto change = (int) (0.5 * sampleRate);
    const auto settled = change + (int) (0.3 * sampleRate);   // the dry-wet glide is over by then
    const auto error = difference (output, input);
    const double tolerance = 0.05 * rms (input, afterRamps);

    EXPECT_GT (rms (error, afterRamps, change - 256), 4.0 * tolerance) << "recalled before its time";
    EXPECT_LT (rms (error, settled), tolerance) << "not recalled";
}

TEST_F (RenderTool, WithoutInputRendersTheDemoPhraseIntoTheCurrentFolder)
{
    const auto result = run ({});

    ASSERT_EQ (result.exitStatus, 0) << result.err;
    const auto demoFile = work.getChildFile ("sarovin-demo.wav");
    EXPECT_EQ (result.lastOutLine(), demoFile.getFullPathName());

    const auto demo = readWav (demoFile);
    ASSERT_EQ (demo.samples.getNumChannels(), 2);
    EXPECT_EQ (demo.sampleRate, 44100.0);
    EXPECT_GE (demo.samples.getNumSamples(), (int) (2 * sampleRate));
    EXPECT_GT (demo.samples.getRMSLevel (0, 0, demo.samples.getNumSamples()), 0.01f);
    EXPECT_GT (demo.samples.getRMSLevel (1, 0, demo.samples.getNumSamples()), 0.01f);

    auto sideSignal = demo.samples;
    sideSignal.addFrom (0, 0, demo.samples, 1, 0, demo.samples.getNumSamples(), -1.0f);
    EXPECT_GT (sideSignal.getRMSLevel (0, 0, demo.samples.getNumSamples()), 0.001f) << "left and right are the same";
}

TEST_F (RenderTool, ListsParametersWithTheirRanges)
{
    const auto result = run ({ "--list-parameters" });

    ASSERT_EQ (result.exitStatus, 0) << result.err;
    const auto lines = juce::StringArray::fromLines (result.out);

    const auto lineFor = [&lines] (const juce::String& id)
    {
        for (const auto& line : lines)
            if (line.upToFirstOccurrenceOf (" ", false, false) == id)
                return line;
        return juce::String();
    };

    EXPECT_TRUE (lineFor ("Dry_Wet").contains ("0 to 100 %")) << result.out;
    EXPECT_TRUE (lineFor ("Global_Gain").contains ("-12 to 12 dB")) << result.out;
}

//==============================================================================
enum class Input { none, stereo, mono, threeChannels, zeroLength, notAudio, lengthBeyondFile };

struct TextFile
{
    const char* name;
    const char* text;
};

struct BadInvocation
{
    const char* name;
    Input input;                           // written to in.wav
    std::vector<const char*> arguments;
    std::vector<const char*> errorMentions;
    std::vector<TextFile> otherFiles = {}; // written beside in.wav
};

void PrintTo (const BadInvocation& invocation, std::ostream* os) { *os << invocation.name; }

class RenderToolRejects : public RenderTool,
                          public testing::WithParamInterface<BadInvocation>
{
protected:
    void writeInput (Input kind) const
    {
        const auto file = work.getChildFile ("in.wav");

        switch (kind)
        {
            case Input::none:          break;
            case Input::stereo:        writeWav (file, makeTone (2, 4410, sampleRate), sampleRate); break;
            case Input::mono:          writeWav (file, makeTone (1, 4410, sampleRate), sampleRate); break;
            case Input::threeChannels: writeWav (file, makeTone (3, 4410, sampleRate), sampleRate); break;
            case Input::zeroLength:    writeWav (file, makeTone (2, 0, sampleRate), sampleRate); break;
            case Input::notAudio:      file.replaceWithText ("RIFF? no, just some text\n"); break;
            case Input::lengthBeyondFile:
            {
                // The data chunk announces about 2 GB of audio in a file of a few kilobytes.
                writeWav (file, makeTone (2, 4410, sampleRate), sampleRate);
                juce::MemoryBlock bytes;
                file.loadFileAsData (bytes);
                const auto* begin = static_cast<const char*> (bytes.getData());
                const auto* end = begin + bytes.getSize();
                const char tag[] = "data";
                const auto data = std::search (begin, end, tag, tag + 4) - begin;
                ASSERT_LT (data + 8, (long) bytes.getSize());
                const juce::uint32 announced = 0x7ffffff0;
                bytes.copyFrom (&announced, (size_t) data + 4, 4);
                file.replaceWithData (bytes.getData(), bytes.getSize());
                break;
            }
        }
    }
};

TEST_P (RenderToolRejects, WithOneLineErrorAndNoOutputFile)
{
    const auto& invocation = GetParam();
    writeInput (invocation.input);
    for (const auto& [name, text] : invocation.otherFiles)
        ASSERT_TRUE (work.getChildFile (name).replaceWithText (text));
    const auto filesBefore = filesInWork();

    juce::StringArray arguments;
    for (auto* argument : invocation.arguments)
        arguments.add (argument);

    const auto result = run (arguments);

    EXPECT_NE (result.exitStatus, 0);
    EXPECT_EQ (result.out, "");
    ASSERT_EQ (result.errLines().size(), 1) << result.err;
    EXPECT_TRUE (result.err.startsWith ("sarovin-render: ")) << result.err;
    for (auto* mention : invocation.errorMentions)
        EXPECT_TRUE (result.err.contains (mention)) << "expected \"" << mention << "\" in: " << result.err;

    EXPECT_EQ (filesInWork(), filesBefore);   // neither the output nor a temporary file left behind
}

const BadInvocation badInvocations[] = {
    { "MissingInput",     Input::none,          { "in.wav", "out.wav" },                            { "in.wav" } },
    { "NotAudio",         Input::notAudio,      { "in.wav", "out.wav" },                            { "in.wav" } },
    { "MonoInput",        Input::mono,          { "in.wav", "out.wav" },                            { "1 channel" } },
    { "ThreeChannels",    Input::threeChannels, { "in.wav", "out.wav" },                            { "3 channels" } },
    { "ZeroLength",       Input::zeroLength,    { "in.wav", "out.wav" },                            { "in.wav" } },
    { "LengthBeyondFile", Input::lengthBeyondFile, { "in.wav", "out.wav" },                         { "in.wav", "damaged" } },
    { "UnknownParameter", Input::stereo,        { "--set", "No_Such_Knob=1", "in.wav", "out.wav" }, { "No_Such_Knob" } },
    { "ValueOutOfRange",  Input::stereo,        { "--set", "Dry_Wet=150", "in.wav", "out.wav" },   { "Dry_Wet", "0 to 100" } },
    { "ValueNotANumber",  Input::stereo,        { "--set", "Dry_Wet=half", "in.wav", "out.wav" },  { "Dry_Wet", "0 to 100" } },
    { "BlockSizeZero",    Input::stereo,        { "--block-size", "0", "in.wav", "out.wav" },       { "--block-size" } },
    { "NoOutputFolder",   Input::stereo,        { "in.wav", "missing/out.wav" },                    { "missing" } },
    { "MissingPreset",    Input::stereo,        { "--preset", "none.svp", "in.wav", "out.wav" },    { "none.svp" } },
    { "PresetNotXml",     Input::stereo,        { "--preset", "text.svp", "in.wav", "out.wav" },    { "text.svp", "preset" },
                          { { "text.svp", "Dry_Wet=0\n" } } },
    { "PresetOtherXml",   Input::stereo,        { "--preset", "other.svp", "in.wav", "out.wav" },   { "other.svp", "preset" },
                          { { "other.svp", "<?xml version=\"1.0\"?>\n<Session><PARAM id=\"Dry_Wet\" value=\"0\"/></Session>\n" } } },
    { "MissingMidi",      Input::stereo,        { "--midi", "none.mid", "in.wav", "out.wav" },      { "none.mid" } },
    { "MidiNotMidi",      Input::stereo,        { "--midi", "text.mid", "in.wav", "out.wav" },      { "text.mid", "MIDI" },
                          { { "text.mid", "MThd? no, just some text\n" } } },
};

INSTANTIATE_TEST_SUITE_P (BadInput, RenderToolRejects, testing::ValuesIn (badInvocations),
                          [] (const auto& testCase) { return std::string (testCase.param.name); });
} // namespace
