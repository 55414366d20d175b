#include "MidiFileInput.h"
#include "Renderer.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace
{
// A MIDI message as the processor saw it: its offset in the block and its bytes.
struct ReceivedMessage
{
    int offset;
    std::vector<juce::uint8> bytes;

    bool operator== (const ReceivedMessage& other) const { return offset == other.offset && bytes == other.bytes; }
};

void PrintTo (const ReceivedMessage& message, std::ostream* os)
{
    *os << "{ offset " << message.offset << ":";
    for (auto byte : message.bytes)
        *os << " " << (int) byte;
    *os << " }";
}

// Stands in for the plug-in: notes what each block looks like from inside processBlock and
// doubles every sample, so that a skipped or repeated stretch of the buffer shows in the output.
class RecordingProcessor : public juce::AudioProcessor
{
public:
    struct Block
    {
        int numChannels;
        int numSamples;
        juce::int64 timeInSamples;
        double ppqPosition;
        double bpm;
        bool isPlaying;
        std::vector<ReceivedMessage> midi;
    };

    RecordingProcessor()
        : AudioProcessor (BusesProperties()
                              .withInput ("Input", juce::AudioChannelSet::stereo())
                              .withOutput ("Output", juce::AudioChannelSet::stereo()))
    {}

    void prepareToPlay (double sampleRate, int maximumBlockSize) override
    {
        preparedSampleRate = sampleRate;
        preparedBlockSize = maximumBlockSize;
    }

    void releaseResources() override { released = true; }

    void processBlock (juce::AudioBuffer<float>& buffer, juce::MidiBuffer& midi) override
    {
        const auto position = getPlayHead()->getPosition();

        std::vector<ReceivedMessage> received;
        for (const auto message : midi)
            received.push_back ({ message.samplePosition, { message.data, message.data + message.numBytes } });

        blocks.push_back ({ buffer.getNumChannels(), buffer.getNumSamples(),
                            position->getTimeInSamples().orFallback (-1), position->getPpqPosition().orFallback (-1.0),
                            position->getBpm().orFallback (0.0), position->getIsPlaying(), std::move (received) });

        buffer.applyGain (2.0f);
    }

    using AudioProcessor::processBlock;

    const juce::String getName() const override { return "Recording"; }
    double getTailLengthSeconds() const override { return 0.0; }
    bool acceptsMidi() const override { return true; }
    bool producesMidi() const override { return false; }
    juce::AudioProcessorEditor* createEditor() override { return nullptr; }
    bool hasEditor() const override { return false; }
    int getNumPrograms() override { return 1; }
    int getCurrentProgram() override { return 0; }
    void setCurrentProgram (int) override {}
    const juce::String getProgramName (int) override { return {}; }
    void changeProgramName (int, const juce::String&) override {}
    void getStateInformation (juce::MemoryBlock&) override {}
    void setStateInformation (const void*, int) override {}

    double preparedSampleRate = 0.0;
    int preparedBlockSize = 0;
    bool released = false;
    std::vector<Block> blocks;
};

struct BlockLoopCase
{
    int numSamples;
    int blockSize;
};

class RendererBlockLoop : public testing::TestWithParam<BlockLoopCase>
{};

TEST_P (RendererBlockLoop, FeedsEverySampleOnceInBlocksWithThePlayHeadAtEachBlockStart)
{
    const auto [numSamples, blockSize] = GetParam();
    const crv::RenderSettings settings { 48000.0, blockSize, 93.0 };

    juce::AudioBuffer<float> audio (2, numSamples);
    for (int ch = 0; ch < 2; ++ch)
        for (int i = 0; i < numSamples; ++i)
            audio.setSample (ch, i, (float) (i + 1) * (ch == 0 ? 1.0f : -1.0f));

    RecordingProcessor processor;
    crv::renderInPlace (processor, audio, settings);

    EXPECT_EQ (processor.preparedSampleRate, settings.sampleRate);
    EXPECT_EQ (processor.preparedBlockSize, blockSize);
    EXPECT_TRUE (processor.released);
    ASSERT_FALSE (processor.blocks.empty());

    juce::int64 expectedStart = 0;
    for (size_t b = 0; b < processor.blocks.size(); ++b)
    {
        const auto& block = processor.blocks[b];
        const bool isLast = b + 1 == processor.blocks.size();

        SCOPED_TRACE ("block " + std::to_string (b));
        EXPECT_EQ (block.numChannels, 2);
        EXPECT_EQ (block.numSamples, isLast ? numSamples - expectedStart : blockSize);
        EXPECT_EQ (block.timeInSamples, expectedStart);
        EXPECT_NEAR (block.ppqPosition, (double) expectedStart / settings.sampleRate * settings.tempoBpm / 60.0, 1e-9);
        EXPECT_EQ (block.bpm, settings.tempoBpm);
        EXPECT_TRUE (block.isPlaying);
        EXPECT_TRUE (block.midi.empty());

        expectedStart += block.numSamples;
    }

    EXPECT_EQ (expectedStart, numSamples);

    for (int i = 0; i < numSamples; ++i)
    {
        ASSERT_EQ (audio.getSample (0, i), 2.0f * (float) (i + 1)) << "sample " << i;
        ASSERT_EQ (audio.getSample (1, i), -2.0f * (float) (i + 1)) << "sample " << i;
    }
}

INSTANTIATE_TEST_SUITE_P (BlockSizes, RendererBlockLoop,
                          testing::Values (BlockLoopCase { 1000, 1 }, // one sample per block
                                           BlockLoopCase { 1000, 7 }, // last block shorter
                                           BlockLoopCase { 1000, 500 }, // exact multiple
                                           BlockLoopCase { 300, 512 })); // shorter than one block
//==============================================================================
// Each in-range message as (block index, offset in that block); messages are told apart by
// their controller number, which is their index in the timeline.
struct PlacedMessage
{
    int block;
    int offset;
};

struct MidiPlacementCase
{
    int blockSize;
    std::vector<PlacedMessage> expected;
};

void PrintTo (const MidiPlacementCase& testCase, std::ostream* os) { *os << "blocks of " << testCase.blockSize; }

class RendererMidiPlacement : public testing::TestWithParam<MidiPlacementCase>
{};

TEST_P (RendererMidiPlacement, DeliversEachMessageOnceInItsBlockAtItsOffsetAndNothingPastTheEnd)
{
    constexpr int numSamples = 1000;
    // Two at the very start (their order must hold), around sample 100 and 512, on the last
    // sample, then on the first sample after the end and far beyond it.
    const int positions[] = { 0, 0, 99, 100, 101, 511, 512, 999, 1000, 5000 };

    juce::MidiBuffer timeline;
    for (int i = 0; i < (int) std::size (positions); ++i)
        timeline.addEvent (juce::MidiMessage::controllerEvent (1, i, 64), positions[i]);

    juce::AudioBuffer<float> audio (2, numSamples);
    audio.clear();

    const auto& [blockSize, expected] = GetParam();
    RecordingProcessor processor;
    crv::renderInPlace (processor, audio, { 48000.0, blockSize, 120.0 }, timeline);

    std::vector<std::vector<ReceivedMessage>> expectedPerBlock (processor.blocks.size());
    for (int i = 0; i < (int) expected.size(); ++i)
    {
        const auto message = juce::MidiMessage::controllerEvent (1, i, 64);
        ASSERT_LT (expected[(size_t) i].block, (int) expectedPerBlock.size());
        expectedPerBlock[(size_t) expected[(size_t) i].block].push_back (
            { expected[(size_t) i].offset, { message.getRawData(), message.getRawData() + message.getRawDataSize() } });
    }

    for (size_t b = 0; b < processor.blocks.size(); ++b)
        EXPECT_EQ (processor.blocks[b].midi, expectedPerBlock[b]) << "block " << b;
}

INSTANTIATE_TEST_SUITE_P (
    BlockSizes, RendererMidiPlacement,
    testing::Values (
        MidiPlacementCase { 100,
                            { { 0, 0 }, { 0, 0 }, { 0, 99 }, { 1, 0 }, { 1, 1 }, { 5, 11 }, { 5, 12 }, { 9, 99 } } },
        MidiPlacementCase {
            512, { { 0, 0 }, { 0, 0 }, { 0, 99 }, { 0, 100 }, { 0, 101 }, { 0, 511 }, { 1, 0 }, { 1, 487 } } },
        MidiPlacementCase { 7,
                            { { 0, 0 }, { 0, 0 }, { 14, 1 }, { 14, 2 }, { 14, 3 }, { 73, 0 }, { 73, 1 }, { 142, 5 } } },
        MidiPlacementCase {
            1, { { 0, 0 }, { 0, 0 }, { 99, 0 }, { 100, 0 }, { 101, 0 }, { 511, 0 }, { 512, 0 }, { 999, 0 } } },
        MidiPlacementCase {
            4096, { { 0, 0 }, { 0, 0 }, { 0, 99 }, { 0, 100 }, { 0, 101 }, { 0, 511 }, { 0, 512 }, { 0, 999 } } }),
    [] (const auto& testCase) { return "Blocks" + std::to_string (testCase.param.blockSize); });

//==============================================================================
// A two-track Standard MIDI File at 960 ticks per quarter note: 120 BPM (25 samples per tick at
// 48 kHz) up to tick 960, then 60 BPM (50 samples per tick).
TEST (RendererMidiFile, MessagesReachTheBlocksAtTheirTimesUnderTheFilesTempoMap)
{
    constexpr double sampleRate = 48000.0;
    constexpr int numSamples = 60000, blockSize = 512;

    juce::MidiMessageSequence tempoTrack;
    tempoTrack.addEvent (juce::MidiMessage::textMetaEvent (3, "tempo map"), 0.0);
    tempoTrack.addEvent (juce::MidiMessage::tempoMetaEvent (500000), 0.0); // 120 BPM
    tempoTrack.addEvent (juce::MidiMessage::tempoMetaEvent (1000000), 960.0); // 60 BPM

    const juce::uint8 sysExData[] = { 0x7d, 0x01, 0x02 };

    struct TimedMessage
    {
        double tick;
        juce::MidiMessage message;
    };

    const TimedMessage messages[] = {
        { 0.0, juce::MidiMessage::programChange (1, 5) },
        { 100.0, juce::MidiMessage::createSysExMessage (sysExData, (int) sizeof (sysExData)) }, // left out
        { 480.0, juce::MidiMessage::controllerEvent (1, 7, 100) },
        { 960.0, juce::MidiMessage::controllerEvent (1, 1, 64) },
        { 1000.0, juce::MidiMessage::noteOn (2, 60, (juce::uint8) 100) },
        { 1440.0, juce::MidiMessage::controllerEvent (1, 1, 65) },
        { 2000.0, juce::MidiMessage::controllerEvent (1, 1, 66) }, // 76000: after the end
    };

    juce::MidiMessageSequence eventTrack;
    for (const auto& [tick, message] : messages)
        eventTrack.addEvent (message, tick);

    juce::MidiFile midiFile;
    midiFile.setTicksPerQuarterNote (960);
    midiFile.addTrack (tempoTrack);
    midiFile.addTrack (eventTrack);

    const juce::TemporaryFile file { ".mid" };
    {
        juce::FileOutputStream stream { file.getFile() };
        ASSERT_TRUE (stream.openedOk());
        ASSERT_TRUE (midiFile.writeTo (stream));
    }

    juce::MidiMessageSequence read;
    const auto result = crv::readMidiFile (file.getFile(), read);
    ASSERT_TRUE (result.wasOk()) << result.getErrorMessage();

    juce::AudioBuffer<float> audio (2, numSamples);
    audio.clear();
    RecordingProcessor processor;
    crv::renderInPlace (processor, audio, { sampleRate, blockSize, 120.0 },
                        crv::placeAtSamplePositions (read, sampleRate, numSamples));

    struct Arrival
    {
        size_t block;
        int offset;
        juce::MidiMessage message;
    };

    const Arrival expected[] = {
        { 0, 0, juce::MidiMessage::programChange (1, 5) }, // sample 0
        { 23, 224, juce::MidiMessage::controllerEvent (1, 7, 100) }, // 12000
        { 46, 448, juce::MidiMessage::controllerEvent (1, 1, 64) }, // 24000, at the tempo change
        { 50, 400, juce::MidiMessage::noteOn (2, 60, (juce::uint8) 100) }, // 24000 + 40 ticks * 50
        { 93, 384, juce::MidiMessage::controllerEvent (1, 1, 65) }, // 24000 + 480 ticks * 50
    };

    std::vector<std::vector<ReceivedMessage>> expectedPerBlock (processor.blocks.size());
    for (const auto& [block, offset, message] : expected)
    {
        ASSERT_LT (block, expectedPerBlock.size());
        expectedPerBlock[block].push_back (
            { offset, { message.getRawData(), message.getRawData() + message.getRawDataSize() } });
    }

    ASSERT_EQ (processor.blocks.size(), (size_t) (numSamples + blockSize - 1) / blockSize);
    for (size_t b = 0; b < processor.blocks.size(); ++b)
        EXPECT_EQ (processor.blocks[b].midi, expectedPerBlock[b]) << "block " << b;
}

//==============================================================================
// The stream a render reads from and writes to, with a record of how it was used: the input is
// i + 1 in the left channel and -(i + 1) in the right for sample i, and the output is checked
// as it arrives against what the recording processor makes of that (twice the input).
struct CountingStreams
{
    juce::int64 read = 0, written = 0;
    int largestRead = 0;
    juce::int64 mostHeldBack = 0; // read but not yet written
    juce::int64 firstWrongSample = -1;

    crv::RenderStreams streams()
    {
        crv::RenderStreams result;

        result.readInput = [this] (juce::AudioBuffer<float>& block, int numSamples) {
            for (int i = 0; i < numSamples; ++i)
            {
                block.setSample (0, i, (float) (read + i + 1));
                block.setSample (1, i, -(float) (read + i + 1));
            }

            read += numSamples;
            largestRead = std::max (largestRead, numSamples);
            mostHeldBack = std::max (mostHeldBack, read - written);
            return juce::Result::ok();
        };

        result.writeOutput = [this] (const juce::AudioBuffer<float>& block, int numSamples) {
            for (int i = 0; i < numSamples && firstWrongSample < 0; ++i)
                if (block.getSample (0, i) != 2.0f * (float) (written + i + 1)
                    || block.getSample (1, i) != -2.0f * (float) (written + i + 1))
                    firstWrongSample = written + i;

            written += numSamples;
            return juce::Result::ok();
        };

        return result;
    }
};

class RendererStreaming : public testing::TestWithParam<int>
{};

// Input is read a stretch at a time and each stretch written before much more is read: what
// the renderer holds stays the same whether the input is a second or a minute long.
TEST_P (RendererStreaming, ReadsAndWritesInStretchesThatDoNotGrowWithTheLength)
{
    const int numSamples = GetParam();
    constexpr int bound = 65536; // far below the longer input

    RecordingProcessor processor;
    CountingStreams counting;
    crv::RenderedLength rendered;
    const auto result = crv::renderStream (processor, numSamples, counting.streams(), { 48000.0, 100, 120.0 }, {}, {},
                                           nullptr, rendered);

    ASSERT_TRUE (result.wasOk()) << result.getErrorMessage();
    EXPECT_EQ (counting.read, numSamples);
    EXPECT_EQ (counting.written, numSamples);
    EXPECT_EQ (counting.firstWrongSample, -1);
    EXPECT_LE (counting.largestRead, bound);
    EXPECT_LE (counting.mostHeldBack, bound);
    EXPECT_EQ (rendered.inputSamples, numSamples);
    EXPECT_EQ (rendered.tailSamples, 0);
}

INSTANTIATE_TEST_SUITE_P (Lengths, RendererStreaming, testing::Values (48000, 60 * 48000));

TEST (RendererStreaming, AFailedReadOrWriteEndsTheRenderWithItsMessage)
{
    for (const bool failRead : { true, false })
    {
        RecordingProcessor processor;
        CountingStreams counting;
        auto streams = counting.streams();
        int calls = 0;

        // The second stretch fails.
        if (failRead)
            streams.readInput = [&calls, read = streams.readInput] (juce::AudioBuffer<float>& block, int numSamples) {
                return ++calls == 2 ? juce::Result::fail ("disk gone") : read (block, numSamples);
            };
        else
            streams.writeOutput = [&calls, write = streams.writeOutput] (const juce::AudioBuffer<float>& block,
                                                                         int numSamples) {
                return ++calls == 2 ? juce::Result::fail ("disk gone") : write (block, numSamples);
            };

        crv::RenderedLength rendered;
        const auto result = crv::renderStream (processor, 48000, streams, { 48000.0, 512, 120.0 }, {}, {}, nullptr,
                                               rendered);

        SCOPED_TRACE (failRead ? "read" : "write");
        EXPECT_EQ (result.getErrorMessage(), "disk gone");
        EXPECT_LT (counting.written, 48000 / 2);
        EXPECT_TRUE (processor.released);
    }
}

//==============================================================================
// Gives back its input late by a set delay, plus a constant offset: its output stops sounding
// at a known sample after the input ends, or (with an offset) never.
class DelayingProcessor : public RecordingProcessor
{
public:
    DelayingProcessor (int delaySamples, float offsetToAdd) : delayed (2, delaySamples + 1), offset (offsetToAdd)
    {
        delayed.clear();
    }

    using AudioProcessor::processBlock;
    void processBlock (juce::AudioBuffer<float>& buffer, juce::MidiBuffer&) override
    {
        const int length = delayed.getNumSamples();

        for (int i = 0; i < buffer.getNumSamples(); ++i, position = (position + 1) % length)
        {
            for (int ch = 0; ch < 2; ++ch)
            {
                delayed.setSample (ch, position, buffer.getSample (ch, i));
                buffer.setSample (ch, i, delayed.getSample (ch, (position + 1) % length) + offset);
            }
        }
    }

private:
    juce::AudioBuffer<float> delayed;
    float offset;
    int position = 0;
};

struct TailCase
{
    const char* name;
    crv::TailLength tail;
    int delaySamples;
    float offset;
    juce::int64 expectedTail;
    bool cutAtLimit = false;
};

void PrintTo (const TailCase& testCase, std::ostream* os) { *os << testCase.name; }

class RendererTail : public testing::TestWithParam<TailCase>
{};

TEST_P (RendererTail, GoesOnAfterTheInputAsLongAsAskedOrUntilTheOutputFallsSilent)
{
    constexpr double sampleRate = 48000.0;
    constexpr juce::int64 inputSamples = 10000;
    const auto& testCase = GetParam();

    DelayingProcessor processor { testCase.delaySamples, testCase.offset };
    juce::AudioBuffer<float> output (2, (int) (inputSamples + 61 * sampleRate));
    int written = 0;
    crv::RenderStreams streams;

    streams.readInput = [] (juce::AudioBuffer<float>& block, int numSamples) {
        for (int ch = 0; ch < 2; ++ch)
            juce::FloatVectorOperations::fill (block.getWritePointer (ch), 0.5f, numSamples);
        return juce::Result::ok();
    };

    streams.writeOutput = [&output, &written] (const juce::AudioBuffer<float>& block, int numSamples) {
        for (int ch = 0; ch < 2; ++ch)
            output.copyFrom (ch, written, block, ch, 0, numSamples);
        written += numSamples;
        return juce::Result::ok();
    };

    crv::RenderedLength rendered;
    const auto result = crv::renderStream (processor, inputSamples, streams, { sampleRate, 512, 120.0 }, testCase.tail,
                                           {}, nullptr, rendered);

    ASSERT_TRUE (result.wasOk()) << result.getErrorMessage();
    EXPECT_EQ (rendered.inputSamples, inputSamples);
    EXPECT_EQ (rendered.tailSamples, testCase.expectedTail);
    EXPECT_EQ (rendered.tailCutAtLimit, testCase.cutAtLimit);
    ASSERT_EQ (written, inputSamples + testCase.expectedTail);

    // What the processor gives back reaches the output, tail included, up to where it ends.
    if (testCase.delaySamples < written)
    {
        const auto lastSounding = juce::jmin (written, (int) inputSamples + testCase.delaySamples) - 1;
        EXPECT_EQ (output.getSample (0, testCase.delaySamples), 0.5f + testCase.offset);
        EXPECT_EQ (output.getSample (1, lastSounding), 0.5f + testCase.offset);
    }
}

constexpr int samplesOfSilence = 9600; // 200 ms at 48 kHz
constexpr crv::TailLength untilSilent { true, 0.0 };

INSTANTIATE_TEST_SUITE_P (
    Tails, RendererTail,
    testing::Values (TailCase { "None", { false, 0.0 }, 0, 0.0f, 0 },
                     TailCase { "NoneWhileStillSounding", { false, 0.0 }, 3000, 0.0f, 0 },
                     TailCase { "FixedSeconds", { false, 0.25 }, 3000, 0.0f, 12000 },
                     TailCase { "FixedLongerThanAStretch", { false, 1.5 }, 3000, 0.0f, 72000 },
                     TailCase { "UntilSilentAtOnce", untilSilent, 0, 0.0f, samplesOfSilence },
                     TailCase { "UntilSilentAfterEcho", untilSilent, 8000, 0.0f, 8000 + samplesOfSilence },
                     // Silence of 200 ms after the input ends is the end, even with an echo still to come.
                     TailCase { "UntilSilentBeforeALateEcho", untilSilent, 30000, 0.0f, samplesOfSilence },
                     TailCase { "UntilSilentNeverSilent", untilSilent, 0, 1.0e-3f, 60 * 48000, true }),
    [] (const auto& testCase) { return std::string (testCase.param.name); });
} // namespace
