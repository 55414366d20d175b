#include "Renderer.h"

#include <gtest/gtest.h>

namespace
{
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
        bool midiIsEmpty;
    };

    RecordingProcessor()
        : AudioProcessor (BusesProperties().withInput ("Input", juce::AudioChannelSet::stereo())
                                           .withOutput ("Output", juce::AudioChannelSet::stereo()))
    {
    }

    void prepareToPlay (double sampleRate, int maximumBlockSize) override
    {
        preparedSampleRate = sampleRate;
        preparedBlockSize = maximumBlockSize;
    }

    void releaseResources() override { released = true; }

    void processBlock (juce::AudioBuffer<float>& buffer, juce::MidiBuffer& midi) override
    {
        const auto position = getPlayHead()->getPosition();

        blocks.push_back ({ buffer.getNumChannels(), buffer.getNumSamples(),
                            position->getTimeInSamples().orFallback (-1),
                            position->getPpqPosition().orFallback (-1.0),
                            position->getBpm().orFallback (0.0),
                            position->getIsPlaying(), midi.isEmpty() });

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

class RendererBlockLoop : public testing::TestWithParam<BlockLoopCase> {};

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
        EXPECT_TRUE (block.midiIsEmpty);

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
                          testing::Values (BlockLoopCase { 1000, 1 },      // one sample per block
                                           BlockLoopCase { 1000, 7 },      // last block shorter
                                           BlockLoopCase { 1000, 500 },    // exact multiple
                                           BlockLoopCase { 300, 512 }));   // shorter than one block
} // namespace
