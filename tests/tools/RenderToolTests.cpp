// Runs the built sarovin-render as a user would, on audio, preset and MIDI files that each test
// writes into a fresh folder, and checks what comes out: files, exit status and messages.

#include "AudioCodecs.h"
#include "ParameterSettings.h"
#include "persistence/PresetLibrary.h"
#include "processor/SarovinAudioProcessor.h"
#include "helpers/TestEnvironment.h"

#include <juce_audio_formats/juce_audio_formats.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <set>
#include <sys/wait.h>
#include <thread>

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

juce::String shellQuoted (const juce::String& text) { return "'" + text.replace ("'", "'\\''") + "'"; }

juce::AudioBuffer<float> makeTone (int numChannels, int numSamples, double sampleRate)
{
    // A different pitch per channel, so that swapped or merged channels show.
    juce::AudioBuffer<float> tone (numChannels, numSamples);

    for (int ch = 0; ch < numChannels; ++ch)
        for (int i = 0; i < numSamples; ++i)
            tone.setSample (
                ch, i,
                0.5f * (float) std::sin (juce::MathConstants<double>::twoPi * 1000.0 * (ch + 1) * i / sampleRate));
    return tone;
}

// The writer for the file's extension: WAV, AIFF, FLAC or Ogg Vorbis.
std::unique_ptr<juce::AudioFormat> formatFor (const juce::File& file)
{
    const auto extension = file.getFileExtension();

    if (extension == ".flac")
        return crv::audioCodecs::createFlacFormat();
    if (extension == ".ogg")
        return crv::audioCodecs::createOggVorbisFormat();
    if (extension == ".aiff")
        return std::make_unique<juce::AiffAudioFormat>();

    return std::make_unique<juce::WavAudioFormat>();
}

// bitsPerSample 32 is float for WAV; Ogg Vorbis ignores it.
void writeAudio (const juce::File& file, const juce::AudioBuffer<float>& audio, double sampleRate,
                 int bitsPerSample = 32)
{
    file.deleteFile();
    auto stream = file.createOutputStream();
    ASSERT_TRUE (stream != nullptr && stream->openedOk());

    const auto format = formatFor (file);
    std::unique_ptr<juce::AudioFormatWriter> writer (format->createWriterFor (
        stream.get(), sampleRate, (unsigned int) audio.getNumChannels(), bitsPerSample, {}, 5));
    ASSERT_NE (writer, nullptr) << file.getFileName();
    stream.release();
    ASSERT_TRUE (writer->writeFromAudioSampleBuffer (audio, 0, audio.getNumSamples()));
}

void writeWav (const juce::File& file, const juce::AudioBuffer<float>& audio, double sampleRate)
{
    writeAudio (file, audio, sampleRate);
}

struct AudioContents
{
    juce::AudioBuffer<float> samples;
    double sampleRate = 0.0;
    unsigned int bitsPerSample = 0;
    bool floatingPoint = false;
    juce::String formatName;
};

// Reads what the tool writes, WAV or FLAC, whatever the file's name.
AudioContents readAudio (const juce::File& file)
{
    juce::WavAudioFormat wav;
    const auto flac = crv::audioCodecs::createFlacFormat();
    std::unique_ptr<juce::AudioFormatReader> reader;

    for (auto* format : { static_cast<juce::AudioFormat*> (&wav), flac.get() })
        if (reader == nullptr)
            reader.reset (format->createReaderFor (file.createInputStream().release(), true));

    AudioContents contents;
    if (reader == nullptr)
    {
        ADD_FAILURE() << "cannot read " << file.getFullPathName();
        return contents;
    }

    contents.samples.setSize ((int) reader->numChannels, (int) reader->lengthInSamples);
    reader->read (&contents.samples, 0, (int) reader->lengthInSamples, 0, true, true);
    contents.sampleRate = reader->sampleRate;
    contents.bitsPerSample = reader->bitsPerSample;
    contents.floatingPoint = reader->usesFloatingPointData;
    contents.formatName = reader->getFormatName();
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
    EXPECT_EQ (a.getNumSamples(), b.getNumSamples());
    juce::AudioBuffer<float> result (a);
    for (int ch = 0; ch < result.getNumChannels(); ++ch)
        result.addFrom (ch, 0, b, ch, 0, juce::jmin (a.getNumSamples(), b.getNumSamples()), -1.0f);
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
        root = testing_helpers::createUniqueTemporaryFolder ("sarovin-render-test");
        work = root.getChildFile ("work");
        logs = root.getChildFile ("logs");
        home = root.getChildFile ("home");
        ASSERT_TRUE (work.createDirectory() && logs.createDirectory()
                     && home.getChildFile (".config").createDirectory());
    }

    void TearDown() override { root.deleteRecursively(); }

    // Runs the tool with `work` as its current folder, so that relative paths land there, and
    // with `home` as its home folder, empty unless the test puts files there. JUCE 7 on Linux
    // finds the application-data folder as ~/.config, ignoring XDG_CONFIG_HOME in the
    // environment; it is set to the same place all the same.
    // shellSetup runs first in the same shell, e.g. to set limits.
    ToolRun run (const juce::StringArray& arguments, const juce::String& shellSetup = {}) const
    {
        const auto outFile = logs.getChildFile ("out.txt");
        const auto errFile = logs.getChildFile ("err.txt");

        auto command = "cd " + shellQuoted (work.getFullPathName())
                       + (shellSetup.isNotEmpty() ? " && " + shellSetup : juce::String())
                       + " && HOME=" + shellQuoted (home.getFullPathName())
                       + " XDG_CONFIG_HOME=" + shellQuoted (home.getChildFile (".config").getFullPathName()) + " "
                       + shellQuoted (SAROVIN_RENDER_EXECUTABLE);
        for (const auto& argument : arguments)
            command << " " << shellQuoted (argument);
        command << " < /dev/null > " << shellQuoted (outFile.getFullPathName()) << " 2> "
                << shellQuoted (errFile.getFullPathName());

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
    static constexpr int afterRamps = 4410; // 100 ms: parameter glides are over by then

    // Where the tool, given `home`, looks for MIDI presets.
    juce::File midiPresetsFolder() const { return home.getChildFile (".config/Corvalis_Omber/Presets/Sarovin/MIDI"); }

    juce::File root;
    juce::File work; // the tool's current folder: inputs and outputs
    juce::File logs; // the tool's stdout and stderr
    juce::File home; // the tool's home folder, with its application data (presets, preferences)
};

// CTest runs these tests in parallel processes; each must have a work folder of its own.
TEST (RenderToolFolders, FoldersMadeAtTheSameTimeAreAllDistinct)
{
    constexpr int threads = 4, foldersEach = 100;
    std::vector<std::vector<juce::File>> made (threads);
    std::vector<std::thread> makers;
    for (auto& folders : made)
        makers.emplace_back ([&folders] {
            for (int i = 0; i < foldersEach; ++i)
                folders.push_back (testing_helpers::createUniqueTemporaryFolder ("sarovin-render-test"));
        });
    for (auto& maker : makers)
        maker.join();

    std::set<juce::String> names;
    for (const auto& folders : made)
        for (const auto& folder : folders)
        {
            EXPECT_TRUE (folder.isDirectory());
            names.insert (folder.getFullPathName());
            folder.deleteRecursively();
        }
    EXPECT_EQ (names.size(), (size_t) threads * foldersEach);
}

TEST_F (RenderTool, RendersAFileIntoAStereoWavOfTheSameLengthAndSampleRate)
{
    constexpr double fileRate = 48000.0;
    constexpr int length = 24001; // with blocks of 100, the last one is a single sample
    writeWav (work.getChildFile ("in.wav"), makeTone (2, length, fileRate), fileRate);

    const auto result = run ({ "in.wav", "out.wav", "--block-size", "100", "--tail", "0" });

    ASSERT_EQ (result.exitStatus, 0) << result.err;
    EXPECT_EQ (result.err, ""); // no progress bar when stderr is not a terminal
    const auto lines = juce::StringArray::fromLines (result.out.trimEnd());
    ASSERT_EQ (lines.size(), 3) << result.out;
    EXPECT_EQ (lines[0], "Tail: 0 s");
    EXPECT_TRUE (lines[1].startsWith ("0:01 of audio in ") && lines[1].endsWith ("x real time")) << lines[1];
    EXPECT_EQ (lines[2], work.getChildFile ("out.wav").getFullPathName());

    const auto output = readAudio (work.getChildFile ("out.wav"));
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
    std::vector<const char*> presetSettings; // saved as dry.svp first, when there are any
    std::vector<const char*> arguments; // reading in.wav
    const char* output;
    std::vector<const char*> filesAfter; // in the tool's folder, sorted
};

void PrintTo (const DryRender& render, std::ostream* os) { *os << render.name; }

class RenderToolDry : public RenderTool, public testing::WithParamInterface<DryRender>
{};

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
    const auto startUp = run ({ "--tail", "0", "in.wav", startUpFile.getFullPathName() });
    ASSERT_EQ (startUp.exitStatus, 0) << startUp.err;
    const double tolerance = 0.05 * rms (input, afterRamps);
    EXPECT_GT (rms (difference (readAudio (startUpFile).samples, input), afterRamps), 4.0 * tolerance);

    const auto result = run (toStringArray (render.arguments));
    ASSERT_EQ (result.exitStatus, 0) << result.err;
    EXPECT_EQ (filesInWork(), toStringArray (render.filesAfter)); // no temporary file left behind

    const auto output = readAudio (work.getChildFile (render.output));
    ASSERT_EQ (output.samples.getNumSamples(), input.getNumSamples());
    EXPECT_LT (rms (difference (output.samples, input), afterRamps), tolerance);
}

const DryRender dryRenders[] = {
    { "FromTheCommandLineWritingOverTheInput",
      {},
      { "--set", "Dry_Wet=0", "--tail", "0", "in.wav", "in.wav" },
      "in.wav",
      { "in.wav" } },
    { "FromAPreset",
      { "Dry_Wet=0" },
      { "--preset", "dry.svp", "--tail", "0", "in.wav", "dry.wav" },
      "dry.wav",
      { "dry.svp", "dry.wav", "in.wav" } },
};

INSTANTIATE_TEST_SUITE_P (Settings, RenderToolDry, testing::ValuesIn (dryRenders),
                          [] (const auto& testCase) { return std::string (testCase.param.name); });

//==============================================================================
struct GainRenders
{
    const char* name;
    std::vector<const char*> presetSettings; // saved as quiet.svp first, when there are any
    std::vector<const char*> quiet; // options of the run at -12 dB
    std::vector<const char*> loud; // options of the run at +12 dB
};

void PrintTo (const GainRenders& renders, std::ostream* os) { *os << renders.name; }

class RenderToolGain : public RenderTool, public testing::WithParamInterface<GainRenders>
{};

TEST_P (RenderToolGain, OutputGainSetsTheWetLevelInDecibels)
{
    const auto& renders = GetParam();
    writeWav (work.getChildFile ("in.wav"), makeTone (2, (int) sampleRate, sampleRate), sampleRate);
    if (! renders.presetSettings.empty())
        savePreset (work.getChildFile ("quiet.svp"), toStringArray (renders.presetSettings));

    const auto quiet = run (toStringArray (renders.quiet, { "--tail", "0", "in.wav", "quiet.wav" }));
    const auto loud = run (toStringArray (renders.loud, { "--tail", "0", "in.wav", "loud.wav" }));
    ASSERT_EQ (quiet.exitStatus, 0) << quiet.err;
    ASSERT_EQ (loud.exitStatus, 0) << loud.err;

    const double quietRms = rms (readAudio (work.getChildFile ("quiet.wav")).samples, afterRamps);
    const double loudRms = rms (readAudio (work.getChildFile ("loud.wav")).samples, afterRamps);
    ASSERT_GT (quietRms, 0.0);
    EXPECT_NEAR (juce::Decibels::gainToDecibels (loudRms / quietRms), 24.0, 0.5);
}

const GainRenders gainRenders[] = {
    { "FromTheCommandLine",
      {},
      { "--set", "Dry_Wet=100", "--set", "Global_Gain=-12" },
      { "--set", "Dry_Wet=100", "--set", "Global_Gain=12" } },
    { "OnTopOfAPreset",
      { "Dry_Wet=100", "Global_Gain=-12" },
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

    const auto result = run ({ "--midi", "recall.mid", "--block-size", "256", "--tail", "0", "in.wav", "out.wav" });
    ASSERT_EQ (result.exitStatus, 0) << result.err;

    const auto output = readAudio (work.getChildFile ("out.wav")).samples;
    const auto change = (int) (0.5 * sampleRate);
    const auto settled = change + (int) (0.3 * sampleRate); // the dry-wet glide is over by then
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

    const auto demo = readAudio (demoFile);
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

    const auto lineFor = [&lines] (const juce::String& id) {
        for (const auto& line : lines)
            if (line.upToFirstOccurrenceOf (" ", false, false) == id)
                return line;
        return juce::String();
    };

    EXPECT_TRUE (lineFor ("Dry_Wet").contains ("0 to 100 %")) << result.out;
    EXPECT_TRUE (lineFor ("Global_Gain").contains ("-12 to 12 dB")) << result.out;
}

//==============================================================================
struct FormatCase
{
    const char* name;
    const char* input; // written by the test in the format of its extension (MP3: the ready-made tone)
    int inputBits;
    std::vector<const char*> arguments; // output and options
    const char* output;
    const char* outputFormat; // as JUCE's reader names it
    unsigned int outputBits;
    bool outputFloat;
    double tolerance; // RMS difference from the WAV path's result, relative to its RMS
};

void PrintTo (const FormatCase& testCase, std::ostream* os) { *os << testCase.name; }

class RenderToolFormats : public RenderTool, public testing::WithParamInterface<FormatCase>
{};

// The same tone (1 kHz left, 2 kHz right, half scale, 0.5 s) in every format renders to what the
// 32-bit float WAV path gives, within what the formats lose.
TEST_P (RenderToolFormats, ReadsEveryInputFormatAndWritesTheAskedOutput)
{
    const auto& testCase = GetParam();
    constexpr int length = 22050;
    const auto tone = makeTone (2, length, sampleRate);
    const bool isMp3 = juce::String (testCase.input).endsWith (".mp3");

    writeAudio (work.getChildFile ("reference.wav"), tone, sampleRate);
    const auto reference = run ({ "--tail", "0", "reference.wav", "reference-out.wav" });
    ASSERT_EQ (reference.exitStatus, 0) << reference.err;
    const auto expected = readAudio (work.getChildFile ("reference-out.wav")).samples;

    if (isMp3)
        ASSERT_TRUE (
            juce::File (SAROVIN_RENDER_TEST_DATA_FOLDER "/tone.mp3").copyFileTo (work.getChildFile (testCase.input)));
    else
        writeAudio (work.getChildFile (testCase.input), tone, sampleRate, testCase.inputBits);

    juce::StringArray arguments { "--tail", "0", testCase.input };
    for (auto* argument : testCase.arguments)
        arguments.add (argument);

    const auto result = run (arguments);
    ASSERT_EQ (result.exitStatus, 0) << result.err;
    EXPECT_EQ (result.lastOutLine(), work.getChildFile (testCase.output).getFullPathName());

    const auto output = readAudio (work.getChildFile (testCase.output));
    EXPECT_EQ (output.formatName, testCase.outputFormat);
    EXPECT_EQ (output.bitsPerSample, testCase.outputBits);
    EXPECT_EQ (output.floatingPoint, testCase.outputFloat);
    EXPECT_EQ (output.sampleRate, sampleRate);
    ASSERT_EQ (output.samples.getNumChannels(), 2);

    if (isMp3)
    {
        // The decoder's delay and the encoder's padding lengthen it by a few frames of 1152 samples.
        EXPECT_GE (output.samples.getNumSamples(), length);
        EXPECT_LE (output.samples.getNumSamples(), length + 4 * 1152);
        EXPECT_NEAR (
            juce::Decibels::gainToDecibels (rms (output.samples, afterRamps, length) / rms (expected, afterRamps)), 0.0,
            1.0);
        return;
    }

    ASSERT_EQ (output.samples.getNumSamples(), length);
    EXPECT_LT (rms (difference (output.samples, expected), 0), testCase.tolerance * rms (expected, 0));
}

constexpr double lossless = 1.0e-3; // 16-bit steps, well below the signal

const FormatCase formatCases[] = {
    { "Wav16ToFloatWav", "in.wav", 16, { "out.wav" }, "out.wav", "WAV file", 32, true, lossless },
    { "Wav24To24BitWav", "in.wav", 24, { "out.wav", "--bits", "24" }, "out.wav", "WAV file", 24, false, lossless },
    { "AiffTo16BitWav", "in.aiff", 16, { "out.wav", "--bits", "16" }, "out.wav", "WAV file", 16, false, lossless },
    { "FlacTo24BitFlac", "in.flac", 16, { "out.flac" }, "out.flac", "FLAC file", 24, false, lossless },
    { "Flac24ToFloatWav", "in.flac", 24, { "out.wav" }, "out.wav", "WAV file", 32, true, lossless },
    { "OggTo16BitFlac", "in.ogg", 16, { "out.flac", "--bits", "16" }, "out.flac", "FLAC file", 16, false, 0.1 },
    { "Mp3ToFloatWav", "in.mp3", 0, { "out.wav" }, "out.wav", "WAV file", 32, true, 0.0 },
    { "FormatOptionOverName",
      "in.wav",
      32,
      { "--format", "flac", "--bits", "16", "out.data" },
      "out.data",
      "FLAC file",
      16,
      false,
      lossless },
};

INSTANTIATE_TEST_SUITE_P (Formats, RenderToolFormats, testing::ValuesIn (formatCases),
                          [] (const auto& testCase) { return std::string (testCase.param.name); });

TEST_F (RenderTool, MonoInputFeedsBothInputsOfTheEffectAndComesOutStereo)
{
    const auto mono = makeTone (1, (int) sampleRate, sampleRate);
    juce::AudioBuffer<float> dualMono (2, mono.getNumSamples());
    for (int ch = 0; ch < 2; ++ch)
        dualMono.copyFrom (ch, 0, mono, 0, 0, mono.getNumSamples());

    writeWav (work.getChildFile ("mono.wav"), mono, sampleRate);
    writeWav (work.getChildFile ("dual.wav"), dualMono, sampleRate);

    const auto fromMono = run ({ "mono.wav", "mono-out.wav" });
    const auto fromDual = run ({ "dual.wav", "dual-out.wav" });
    const auto dry = run ({ "--set", "Dry_Wet=0", "mono.wav", "dry-out.wav" });
    ASSERT_EQ (fromMono.exitStatus, 0) << fromMono.err;
    ASSERT_EQ (fromDual.exitStatus, 0) << fromDual.err;
    ASSERT_EQ (dry.exitStatus, 0) << dry.err;

    const auto monoOut = readAudio (work.getChildFile ("mono-out.wav")).samples;
    const auto dualOut = readAudio (work.getChildFile ("dual-out.wav")).samples;
    ASSERT_EQ (monoOut.getNumChannels(), 2);
    ASSERT_EQ (monoOut.getNumSamples(), dualOut.getNumSamples());
    EXPECT_EQ (rms (difference (monoOut, dualOut), 0), 0.0);

    const auto dryOut = readAudio (work.getChildFile ("dry-out.wav")).samples;
    ASSERT_EQ (dryOut.getNumChannels(), 2);
    EXPECT_GT (rms (dryOut, afterRamps), 0.1);
    for (int i = 0; i < dryOut.getNumSamples(); ++i)
        ASSERT_EQ (dryOut.getSample (0, i), dryOut.getSample (1, i)) << "sample " << i;
}

//==============================================================================
struct ToolTailCase
{
    const char* name;
    std::vector<const char*> arguments;
    double fixedSeconds; // < 0: until silent
    const char* printed; // the start of the line about the tail
};

void PrintTo (const ToolTailCase& testCase, std::ostream* os) { *os << testCase.name; }

class RenderToolTail : public RenderTool, public testing::WithParamInterface<ToolTailCase>
{};

// A short burst into the echo of the Simple_Delay_BPF preset, which rings for seconds.
TEST_P (RenderToolTail, KeepsTheInputsLengthAddsTheAskedSecondsOrRendersUntilTheEchoesDie)
{
    const auto& testCase = GetParam();
    constexpr int length = 13230; // 0.3 s
    writeWav (work.getChildFile ("in.wav"), makeTone (2, length, sampleRate), sampleRate);

    juce::StringArray arguments { "--preset", SAROVIN_FACTORY_PRESETS_FOLDER "/Simple_Delay_BPF.svp", "in.wav",
                                  "out.wav" };
    for (auto* argument : testCase.arguments)
        arguments.add (argument);

    const auto result = run (arguments);
    ASSERT_EQ (result.exitStatus, 0) << result.err;
    EXPECT_TRUE (result.out.startsWith (testCase.printed)) << result.out;

    const auto output = readAudio (work.getChildFile ("out.wav")).samples;
    const int tail = output.getNumSamples() - length;

    if (testCase.fixedSeconds >= 0.0)
    {
        EXPECT_EQ (tail, (int) std::lround (testCase.fixedSeconds * sampleRate));
        return;
    }

    // Silent for the last 200 ms, sounding just before: the render stopped as soon as it could.
    const auto silence = juce::Decibels::decibelsToGain (-90.0f);
    const int silentLength = (int) (0.2 * sampleRate);
    ASSERT_GT (tail, silentLength + (int) sampleRate) << "the echoes ring for more than a second";
    EXPECT_LT (output.getMagnitude (output.getNumSamples() - silentLength, silentLength), silence);
    EXPECT_GE (output.getMagnitude (output.getNumSamples() - silentLength - 1, 1), silence);
    EXPECT_GT (rms (output, length, length + (int) sampleRate), 1.0e-3) << "the first second of the tail holds echoes";
    EXPECT_TRUE (result.out.contains ("until the output stayed below -90 dBFS for 200 ms")) << result.out;
}

const ToolTailCase toolTailCases[] = {
    { "Zero", { "--tail", "0" }, 0.0, "Tail: 0 s\n" },
    { "Seconds", { "--tail", "1.5" }, 1.5, "Tail: 1.5 s\n" },
    { "AutoByDefault", {}, -1.0, "Tail: " },
    { "Auto", { "--tail", "auto" }, -1.0, "Tail: " },
};

INSTANTIATE_TEST_SUITE_P (Tails, RenderToolTail, testing::ValuesIn (toolTailCases),
                          [] (const auto& testCase) { return std::string (testCase.param.name); });

// Writing over the input that fails half-way (here: a file-size limit, as a full disk would)
// leaves the input as it was and no temporary file behind.
TEST_F (RenderTool, AFailedRenderOverTheInputLeavesTheInputUntouched)
{
    const auto input = work.getChildFile ("in.wav");
    writeAudio (input, makeTone (2, (int) sampleRate, sampleRate), sampleRate, 16); // 176 kB in, 353 kB out
    juce::MemoryBlock before;
    ASSERT_TRUE (input.loadFileAsData (before));

    // At most 100 to 200 kB per file (the shell counts in blocks of 512 or 1024 bytes); with
    // SIGXFSZ ignored, a write past it fails instead of ending the program.
    const auto result = run ({ "in.wav", "in.wav" }, "ulimit -f 200 && trap '' XFSZ");

    EXPECT_EQ (result.exitStatus, 1);
    ASSERT_EQ (result.errLines().size(), 1) << result.err;
    EXPECT_TRUE (result.err.contains ("cannot write") && result.err.contains ("in.wav")) << result.err;

    juce::MemoryBlock after;
    ASSERT_TRUE (input.loadFileAsData (after));
    EXPECT_TRUE (after == before);
    EXPECT_EQ (filesInWork(), juce::StringArray ("in.wav"));
}

//==============================================================================
struct BatchCase
{
    const char* name;
    std::vector<const char*> arguments;
    std::vector<const char*> outputs; // expected in work, as "folder/name"
    std::vector<const char*> failures; // inputs expected to fail, each with a line of its own
};

void PrintTo (const BatchCase& testCase, std::ostream* os) { *os << testCase.name; }

class RenderToolBatch : public RenderTool, public testing::WithParamInterface<BatchCase>
{};

TEST_P (RenderToolBatch, RendersEveryGoodInputAndReportsEachBadOne)
{
    const auto& testCase = GetParam();
    constexpr int length = 8820; // 0.2 s
    writeAudio (work.getChildFile ("a.wav"), makeTone (2, length, sampleRate), sampleRate);
    writeAudio (work.getChildFile ("a.flac"), makeTone (2, length, sampleRate), sampleRate, 16);
    writeAudio (work.getChildFile ("b.flac"), makeTone (2, length, sampleRate), sampleRate, 24);
    writeAudio (work.getChildFile ("m.wav"), makeTone (1, length, sampleRate), sampleRate);
    ASSERT_TRUE (work.getChildFile ("bad.mp3").replaceWithText ("ID3? no, just some text\n"));
    ASSERT_TRUE (work.getChildFile ("out").createDirectory());
    auto expectedFiles = filesInWork();

    juce::StringArray arguments { "--jobs", "2", "--tail", "0" };
    for (auto* argument : testCase.arguments)
        arguments.add (argument);

    const auto result = run (arguments);

    EXPECT_EQ (result.exitStatus, testCase.failures.empty() ? 0 : 1) << result.err;
    ASSERT_EQ (result.errLines().size(), (int) testCase.failures.size()) << result.err;
    for (size_t i = 0; i < testCase.failures.size(); ++i)
    {
        const auto failed = work.getChildFile (testCase.failures[i]).getFullPathName();
        EXPECT_TRUE (result.err.contains (failed)) << "no line about " << failed << " in: " << result.err;
    }

    for (const auto& line : result.errLines())
        EXPECT_TRUE (line.startsWith ("sarovin-render: ")) << line;

    const auto outLines = juce::StringArray::fromLines (result.out.trimEnd());
    ASSERT_EQ (outLines.size(), (int) testCase.outputs.size() + 1) << result.out; // a line each, then the summary
    EXPECT_TRUE (outLines.strings.getLast().startsWith ("Rendered ")) << result.out;

    for (auto* name : testCase.outputs)
    {
        const auto file = work.getChildFile (name);
        EXPECT_TRUE (result.out.contains ("] " + file.getFullPathName() + ": ")) << result.out;

        if (! juce::String (name).startsWith ("out/"))
            expectedFiles.add (name);

        const auto output = readAudio (file);
        EXPECT_EQ (output.samples.getNumChannels(), 2) << name;
        EXPECT_EQ (output.samples.getNumSamples(), length) << name;
    }

    expectedFiles.sort (false);
    EXPECT_EQ (filesInWork(), expectedFiles);
}

const BatchCase batchCases[] = {
    { "BesideEachInput",
      { "a.wav", "b.flac", "bad.mp3", "m.wav" },
      { "a-sarovin.wav", "b-sarovin.wav", "m-sarovin.wav" },
      { "bad.mp3" } },
    { "IntoAFolderAsFlac",
      { "--output-dir", "out", "--format", "flac", "a.wav", "b.flac" },
      { "out/a-sarovin.flac", "out/b-sarovin.flac" },
      {} },
    { "InputOptionTwice", { "-i", "a.wav", "-i", "m.wav" }, { "a-sarovin.wav", "m-sarovin.wav" }, {} },
    { "MissingInput", { "a.wav", "none.wav", "m.wav" }, { "a-sarovin.wav", "m-sarovin.wav" }, { "none.wav" } },
    { "TwoInputsOneOutput", { "a.wav", "a.flac", "m.wav" }, { "a-sarovin.wav", "m-sarovin.wav" }, { "a.flac" } },
};

INSTANTIATE_TEST_SUITE_P (Batches, RenderToolBatch, testing::ValuesIn (batchCases),
                          [] (const auto& testCase) { return std::string (testCase.param.name); });

// Each input of a batch goes through a processor of its own: the results are those of single
// renders, in parallel, and one after another where a program change must be recalled in time.
class RenderToolBatchAsAlone : public RenderTool, public testing::WithParamInterface<std::vector<const char*>>
{};

TEST_P (RenderToolBatchAsAlone, InputsRenderedTogetherComeOutAsWhenRenderedAlone)
{
    // Of different lengths and pitches (the tone written as if at another rate).
    const juce::StringArray names { "a.wav", "b.wav", "c.wav" };
    for (int i = 0; i < names.size(); ++i)
        writeWav (work.getChildFile (names[i]), makeTone (2, (int) sampleRate / (i + 1), sampleRate * (i + 1) / 2),
                  sampleRate);

    savePreset (midiPresetsFolder().getChildFile ("Dry.svp"), { "Dry_Wet=0" });
    writeMidiFile (work.getChildFile ("recall.mid"), { { 0.25, juce::MidiMessage::programChange (1, 0) } });

    juce::StringArray options { "--preset", SAROVIN_FACTORY_PRESETS_FOLDER "/PingPong_Eighths.svp" };
    for (auto* argument : GetParam())
        options.add (argument);

    auto together = options;
    together.addArray (names);
    const auto renderedTogether = run (together);
    ASSERT_EQ (renderedTogether.exitStatus, 0) << renderedTogether.err;

    for (const auto& name : names)
    {
        auto alone = options;
        alone.addArray ({ name, "alone.wav" });
        const auto renderedAlone = run (alone);
        ASSERT_EQ (renderedAlone.exitStatus, 0) << renderedAlone.err;

        const auto expected = readAudio (work.getChildFile ("alone.wav")).samples;
        const auto batchOutput =
            readAudio (work.getChildFile (name.upToLastOccurrenceOf (".", false, false) + "-sarovin.wav")).samples;
        ASSERT_EQ (batchOutput.getNumSamples(), expected.getNumSamples()) << name;
        EXPECT_EQ (rms (difference (batchOutput, expected), 0), 0.0) << name;
    }
}

INSTANTIATE_TEST_SUITE_P (Batches, RenderToolBatchAsAlone,
                          testing::Values (std::vector<const char*> { "--jobs", "3" },
                                           std::vector<const char*> { "--jobs", "3", "--midi", "recall.mid" }),
                          [] (const auto& testCase) {
                              return testCase.param.size() > 2 ? "ProgramChange" : "Parallel";
                          });

//==============================================================================
enum class Input { none, stereo, threeChannels, zeroLength, notAudio, lengthBeyondFile };

struct TextFile
{
    const char* name;
    const char* text;
};

struct BadInvocation
{
    const char* name;
    Input input; // written to in.wav
    std::vector<const char*> arguments;
    std::vector<const char*> errorMentions;
    std::vector<TextFile> otherFiles = {}; // written beside in.wav
};

void PrintTo (const BadInvocation& invocation, std::ostream* os) { *os << invocation.name; }

class RenderToolRejects : public RenderTool, public testing::WithParamInterface<BadInvocation>
{
protected:
    void writeInput (Input kind) const
    {
        const auto file = work.getChildFile ("in.wav");

        switch (kind)
        {
            case Input::none: break;
            case Input::stereo: writeWav (file, makeTone (2, 4410, sampleRate), sampleRate); break;
            case Input::threeChannels: writeWav (file, makeTone (3, 4410, sampleRate), sampleRate); break;
            case Input::zeroLength: writeWav (file, makeTone (2, 0, sampleRate), sampleRate); break;
            case Input::notAudio: file.replaceWithText ("RIFF? no, just some text\n"); break;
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

    EXPECT_EQ (filesInWork(), filesBefore); // neither the output nor a temporary file left behind
}

const BadInvocation badInvocations[] = {
    { "MissingInput", Input::none, { "in.wav", "out.wav" }, { "in.wav" } },
    { "NotAudio", Input::notAudio, { "in.wav", "out.wav" }, { "in.wav" } },
    { "ThreeChannels", Input::threeChannels, { "in.wav", "out.wav" }, { "3 channels", "mono or stereo" } },
    { "ZeroLength", Input::zeroLength, { "in.wav", "out.wav" }, { "in.wav" } },
    { "LengthBeyondFile", Input::lengthBeyondFile, { "in.wav", "out.wav" }, { "in.wav", "damaged" } },
    { "UnknownParameter", Input::stereo, { "--set", "No_Such_Knob=1", "in.wav", "out.wav" }, { "No_Such_Knob" } },
    { "ValueOutOfRange", Input::stereo, { "--set", "Dry_Wet=150", "in.wav", "out.wav" }, { "Dry_Wet", "0 to 100" } },
    { "ValueNotANumber", Input::stereo, { "--set", "Dry_Wet=half", "in.wav", "out.wav" }, { "Dry_Wet", "0 to 100" } },
    { "BlockSizeZero", Input::stereo, { "--block-size", "0", "in.wav", "out.wav" }, { "--block-size" } },
    { "FormatAgainstName", Input::stereo, { "--format", "flac", "in.wav", "out.wav" }, { "--format", "out.wav" } },
    { "UnknownFormat", Input::stereo, { "--format", "mp3", "in.wav", "out.mp3" }, { "--format", "mp3" } },
    { "UnwritableName", Input::stereo, { "in.wav", "out.mp3" }, { "out.mp3", "WAV or FLAC" } },
    { "FloatFlac", Input::stereo, { "--bits", "32f", "in.wav", "out.flac" }, { "FLAC", "32f" } },
    { "UnknownBits", Input::stereo, { "--bits", "20", "in.wav", "out.wav" }, { "--bits", "20" } },
    { "NegativeTail", Input::stereo, { "--tail", "-1", "in.wav", "out.wav" }, { "--tail", "auto" } },
    { "JobsZero", Input::stereo, { "--jobs", "0", "in.wav", "a.wav", "b.wav" }, { "--jobs" } },
    { "OutputOfSeveral", Input::stereo, { "-o", "out.wav", "-i", "in.wav", "-i", "in.wav" }, { "--output" } },
    { "NoOutputDir", Input::stereo, { "--output-dir", "missing", "in.wav" }, { "missing" } },
    { "NoOutputFolder", Input::stereo, { "in.wav", "missing/out.wav" }, { "missing" } },
    { "MissingPreset", Input::stereo, { "--preset", "none.svp", "in.wav", "out.wav" }, { "none.svp" } },
    { "PresetNotXml",
      Input::stereo,
      { "--preset", "text.svp", "in.wav", "out.wav" },
      { "text.svp", "preset" },
      { { "text.svp", "Dry_Wet=0\n" } } },
    { "PresetOtherXml",
      Input::stereo,
      { "--preset", "other.svp", "in.wav", "out.wav" },
      { "other.svp", "preset" },
      { { "other.svp", "<?xml version=\"1.0\"?>\n<Session><PARAM id=\"Dry_Wet\" value=\"0\"/></Session>\n" } } },
    { "MissingMidi", Input::stereo, { "--midi", "none.mid", "in.wav", "out.wav" }, { "none.mid" } },
    { "MidiNotMidi",
      Input::stereo,
      { "--midi", "text.mid", "in.wav", "out.wav" },
      { "text.mid", "MIDI" },
      { { "text.mid", "MThd? no, just some text\n" } } },
};

INSTANTIATE_TEST_SUITE_P (BadInput, RenderToolRejects, testing::ValuesIn (badInvocations),
                          [] (const auto& testCase) { return std::string (testCase.param.name); });
} // namespace
