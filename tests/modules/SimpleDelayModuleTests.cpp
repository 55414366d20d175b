#include "helpers/Measure.h"
#include "helpers/ModuleHarness.h"
#include "modules/SimpleDelayModule.h"

#include <gtest/gtest.h>

using namespace testing_helpers;
using Harness = ModuleHarness<crv::SimpleDelayModule>;

namespace
{
/** Indices and values of the samples of one channel above a threshold. */
std::vector<std::pair<int, float>> echoes (const juce::AudioBuffer<float>& out, int channel, float threshold = 0.01f)
{
    std::vector<std::pair<int, float>> found;
    for (int i = 0; i < out.getNumSamples(); ++i)
        if (std::abs (out.getSample (channel, i)) > threshold)
            found.emplace_back (i, out.getSample (channel, i));
    return found;
}
} // namespace

TEST (SimpleDelayModule, ImpulseComesBackOnceAfterTheDelayLessOne)
{
    Harness h (48000.0);
    h.set ("_Time", 120.0f);
    h.set ("_Mix", 100.0f);
    h.settle();

    const auto out = h.run (impulse (12000, 0));
    EXPECT_DOUBLE_EQ (h.module.getLine (0).getTargetDelay(), 5760.0);

    for (int ch = 0; ch < 2; ++ch)
    {
        const auto found = echoes (out, ch);
        ASSERT_EQ (found.size(), 1u);
        EXPECT_EQ (found[0].first, 5759);
        EXPECT_NEAR (found[0].second, 1.0f, 1.0e-5f);
    }
}

TEST (SimpleDelayModule, SyncedTimesFollowTheTempoAndHalveToFit)
{
    struct Case
    {
        int division;
        double expectedMs;
    };
    const Case cases[] = { { 7, 500.0 }, // 1/4 at 120 BPM
                           { 8, 375.0 }, // 1/8d
                           { 0, 2000.0 }, // 8 bars = 16 s, halved three times to fit 4 s
                           { 17, 2000.0 / 128.0 } };

    for (auto& c : cases)
    {
        Harness h (44100.0);
        h.set ("_Sync", 1.0f);
        h.set ("_Synced_Time", (float) c.division);
        h.module.startBlock();
        EXPECT_NEAR (h.module.getLine (0).getTargetDelay(), c.expectedMs * 44.1, 1.0e-6) << c.division;
    }
}

TEST (SimpleDelayModule, TempoOfZeroReadsAsOneBeatPerMinute)
{
    Harness h (44100.0);
    FixedPlayHead stopped;
    stopped.bpm = 0.0;
    h.processor.setPlayHead (&stopped);
    juce::AudioBuffer<float> none (2, 0);
    juce::MidiBuffer midi;
    h.processor.processBlock (none, midi); // reads the tempo

    h.set ("_Sync", 1.0f);
    h.set ("_Synced_Time", 7.0f); // 1/4 of a 240 s bar: 60 s, halved to 3.75 s
    h.module.startBlock();
    EXPECT_DOUBLE_EQ (h.module.getLine (0).getTargetDelay(), 3.75 * 44100.0);
    h.processor.setPlayHead (nullptr);
}

TEST (SimpleDelayModule, FullFeedbackDecaysByItsFactor)
{
    Harness h (44100.0);
    h.set ("_Time", 10.0f);
    h.set ("_Feed", 100.0f);
    h.set ("_Mix", 100.0f);
    h.settle();

    const auto out = h.run (impulse (441 * 6, 0));
    const auto found = echoes (out, 0, 0.1f);
    ASSERT_GE (found.size(), 5u);
    for (size_t k = 0; k < 5; ++k)
    {
        EXPECT_EQ (found[k].first, 440 + (int) k * 441);
        EXPECT_NEAR (found[k].second, std::pow (crv::feedbackLimit, (float) k), 1.0e-4f);
    }
}

TEST (SimpleDelayModule, PingPongAlternatesStartingOnTheRight)
{
    for (float feedback : { 50.0f, 0.0f })
    {
        Harness h (44100.0);
        h.set ("_Time", 10.0f);
        h.set ("_Feed", feedback);
        h.set ("_Mix", 100.0f);
        h.set ("_PingPong", 1.0f);
        h.settle();

        auto input = silence (441 * 5);
        input.setSample (0, 0, 1.0f); // left only
        const auto out = h.run (input);

        std::vector<std::pair<int, int>> sides; // (sample, channel), in time order
        for (int i = 0; i < out.getNumSamples(); ++i)
            for (int ch = 0; ch < 2; ++ch)
                if (std::abs (out.getSample (ch, i)) > 1.0e-3f)
                    sides.emplace_back (i, ch);

        if (feedback == 0.0f)
        {
            ASSERT_EQ (sides.size(), 1u);
            EXPECT_EQ (sides[0].second, 1);
            continue;
        }

        ASSERT_GE (sides.size(), 4u);
        for (size_t k = 0; k < 4; ++k)
            EXPECT_EQ (sides[k].second, k % 2 == 0 ? 1 : 0) << "echo " << k;
    }
}

TEST (SimpleDelayModule, ResetThenSilenceGivesSilence)
{
    for (float pingPong : { 0.0f, 1.0f })
    {
        Harness h (44100.0);
        h.set ("_Time", 10.0f);
        h.set ("_Feed", 90.0f);
        h.set ("_Mix", 100.0f);
        h.set ("_PingPong", pingPong);
        h.run (sine (200.0, 44100.0, 8192));
        h.module.reset();

        const auto out = h.run (silence (8192));
        EXPECT_EQ (out.getMagnitude (0, 8192), 0.0f) << "ping-pong " << pingPong;
    }
}

TEST (SimpleDelayModule, TimeChangeGlidesInsteadOfJumping)
{
    Harness h (48000.0);
    h.set ("_Time", 100.0f);
    h.set ("_Mix", 100.0f);
    h.settle();

    const auto input = sine (100.0, 48000.0, 48000, 0.5f);
    juce::AudioBuffer<float> first (2, 24000), second (2, 24000);
    for (int ch = 0; ch < 2; ++ch)
    {
        first.copyFrom (ch, 0, input, ch, 0, 24000);
        second.copyFrom (ch, 0, input, ch, 24000, 24000);
    }

    const auto a = h.run (first);
    h.set ("_Time", 300.0f);
    const auto b = h.run (second);

    float largestStep = std::abs (b.getSample (0, 0) - a.getSample (0, 23999));
    for (int i = 1; i < 24000; ++i)
        largestStep = std::max (largestStep, std::abs (b.getSample (0, i) - b.getSample (0, i - 1)));

    // A steady 100 Hz sine of 0.5 moves at most 0.0065 a sample; the glide bends its pitch up
    // to about five times that, a jump would step by up to 1.
    EXPECT_LT (largestStep, 0.1f);
    EXPECT_GT (largestStep, 0.01f);
}

TEST (SimpleDelayModule, LowerRateBringsTheLineInsideItsShorterBuffer)
{
    Harness h (96000.0);
    h.set ("_Time", 1000.0f);
    h.set ("_Feed", 90.0f);
    h.set ("_Mix", 100.0f);
    h.run (sine (200.0, 96000.0, 96000 * 2));

    h.module.prepareToPlay (22050.0, 512); // 384000 entries shrink to 88200
    EXPECT_LE (h.module.getLine (0).getCurrentDelay(), h.module.getLine (0).size() - 1);

    const auto out = h.run (sine (200.0, 22050.0, 44100));
    EXPECT_TRUE (allFinite (out));
    EXPECT_DOUBLE_EQ (h.module.getLine (1).getTargetDelay(), 22050.0);
}

TEST (SimpleDelayModule, UnpreparedModuleTakesABlockWithoutHanging)
{
    SarovinAudioProcessor processor; // nothing prepared: the delay lines are empty
    auto& delay = dynamic_cast<crv::SimpleDelayModule&> (*processor.getChain (0).getModule (1));
    setParameter (processor, delay.getName() + "_Time", 120.0f);
    setParameter (processor, delay.getName() + "_Mix", 100.0f);

    // A block of no frames, in a buffer that has some: nothing may be written.
    auto block = impulse (64, 3);
    const auto untouched = block;
    juce::MidiBuffer midi;
    delay.startBlock();
    delay.processBlock (block, midi, 0);
    for (int ch = 0; ch < 2; ++ch)
        for (int i = 0; i < block.getNumSamples(); ++i)
            EXPECT_EQ (block.getSample (ch, i), untouched.getSample (ch, i)) << ch << ", " << i;

    // Prepared afterwards, at the rate it assumed until then, it delays as if that block had
    // never been.
    delay.prepareToPlay (44100.0, 512);
    ASSERT_EQ (delay.getLine (0).size(), 4 * 44100);

    auto process = [&delay, &midi] (juce::AudioBuffer<float> buffer) {
        delay.startBlock();
        delay.processBlock (buffer, midi, buffer.getNumSamples());
        return buffer;
    };
    process (silence (4410)); // lets the time glide settle
    delay.reset();

    const auto out = process (impulse (12000, 0));
    for (int ch = 0; ch < 2; ++ch)
    {
        const auto found = echoes (out, ch);
        ASSERT_EQ (found.size(), 1u) << ch;
        EXPECT_EQ (found[0].first, 5291); // 120 ms at 44.1 kHz, less one
        EXPECT_NEAR (found[0].second, 1.0f, 1.0e-5f);
    }
}
