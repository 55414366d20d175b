#include "helpers/Measure.h"
#include "helpers/ModuleHarness.h"
#include "core/ConstantPowerMix.h"
#include "core/Avx2Form.h"
#include "modules/PitchShifterModule.h"

#include <gtest/gtest.h>

using namespace testing_helpers;
using Harness = ModuleHarness<crv::PitchShifterModule>;

namespace
{
const float closedSide = crv::cosApprox (crv::mixAngle (1.0f)); // 4.77e-6

struct ShiftCase
{
    int semitones;
    double ratio;
};
void PrintTo (const ShiftCase& c, std::ostream* os) { *os << c.semitones << " semitones"; }
class PitchShift : public ::testing::TestWithParam<ShiftCase>
{};
} // namespace

TEST_P (PitchShift, MovesASineByTheRatio)
{
    const auto [semitones, ratio] = GetParam();
    Harness h (44100.0);
    h.set ("_Pitch", (float) semitones);
    h.set ("_Size", 100.0f); // longer grains: their lines lie closer around the new pitch
    h.settle();

    const double in = 441.0;
    const auto out = h.run (sine (in, 44100.0, 3 * 32768));
    EXPECT_DOUBLE_EQ (h.module.getVoice (0).getRatio(), ratio);

    // The shifted grains spread the tone into lines a grain rate apart around the new pitch.
    const double found = dominantFrequency (out.getReadPointer (0, 32768), 2 * 32768, 44100.0);
    EXPECT_NEAR (found, in * ratio, in * ratio * 0.03);
}

INSTANTIATE_TEST_SUITE_P (PitchShifterModule, PitchShift,
                          ::testing::Values (ShiftCase { 12, 2.0 }, ShiftCase { -12, 0.5 },
                                             ShiftCase { 7, std::pow (2.0, 7.0 / 12.0) }, ShiftCase { 0, 1.0 }));

TEST (PitchShifterModule, WindowLengthFollowsSizeAndRate)
{
    struct Case
    {
        double rate;
        float sizeMs;
        double expected;
    };
    const Case cases[] = {
        { 44100.0, 10.0f, 441.0 }, { 44100.0, 200.0f, 8820.0 }, { 48000.0, 30.0f, 1440.0 }, { 4.0, 200.0f, 1.0 }
    }; // a store of one entry: never below one sample

    for (auto& c : cases)
    {
        Harness h (c.rate);
        h.set ("_Size", c.sizeMs);
        const auto out = h.run (sine (1.0, c.rate, 64, 1.0f));
        EXPECT_DOUBLE_EQ (h.module.getVoice (1).getWindowLength(), c.expected)
            << c.rate << " Hz, " << c.sizeMs << " ms";
        EXPECT_TRUE (allFinite (out));
    }

    // Prepared again at another rate, with the knob where it was.
    Harness h (44100.0);
    h.set ("_Size", 30.0f);
    h.run (sine (1.0, 44100.0, 64, 1.0f));
    h.module.prepareToPlay (96000.0, 512);
    h.run (sine (1.0, 96000.0, 64, 1.0f));
    EXPECT_DOUBLE_EQ (h.module.getVoice (0).getWindowLength(), 2880.0);
}

TEST (PitchShifterModule, FedBackSignalStaysBoundedWhateverTheLevel)
{
    Harness h (44100.0);
    h.set ("_Feedback", 100.0f);
    h.set ("_Pitch", 5.0f);
    h.module.startBlock();
    EXPECT_FLOAT_EQ (h.module.getFeedback(), crv::feedbackLimit);

    auto loud = sine (300.0, 44100.0, 22050, 50.0f);
    h.run (loud);

    // Once the loud input has left the 30 ms window, only fed-back terms (each within +-1)
    // remain: four taps, weights summing to about 2, times 0.45.
    const auto after = h.run (silence (44100));
    const float* tail = after.getReadPointer (0, 2 * 1323);
    EXPECT_LE (std::abs (tail[peakIndex (tail, 44100 - 2 * 1323)]), 0.95f);
    EXPECT_TRUE (allFinite (after));
}

TEST (PitchShifterModule, MixWeighsWetAndDryAtConstantPower)
{
    const auto input = sine (523.0, 44100.0, 4096, 0.4f);
    const auto render = [&] (float mix) {
        Harness h (44100.0);
        h.set ("_Mix", mix);
        h.set ("_Pitch", 3.0f);
        h.settle();
        return h.run (input);
    };

    const auto wetOnly = render (100.0f), half = render (50.0f), dryOnly = render (0.0f);

    for (int i = 0; i < 4096; i += 97)
    {
        const float x = input.getSample (0, i);
        const float wet = wetOnly.getSample (0, i) - closedSide * x;
        EXPECT_NEAR (half.getSample (0, i), 0.7077f * (wet + x), 1.0e-3f);
        EXPECT_NEAR (dryOnly.getSample (0, i), x + closedSide * wet, 1.0e-5f);
    }
}

TEST (PitchShifterModule, ResetThenSilenceGivesSilence)
{
    Harness h (44100.0);
    h.set ("_Feedback", 80.0f);
    h.run (sine (200.0, 44100.0, 8192));
    h.module.reset();

    const auto out = h.run (silence (8192));
    EXPECT_EQ (out.getMagnitude (0, 8192), 0.0f);
}

TEST (PitchShifterModule, ResetSilencesWhatEveryWindowSizeWrote)
{
    // The store is cleared as far as anything was written into it since the last clear: the
    // cases write within one window, wrap round it, and leave entries beyond a window that then
    // shrinks, which a longer window reads again after the reset.
    struct Case
    {
        const char* name;
        float firstSize;
        int firstSamples;
        float secondSize;
        int secondSamples;
        float sizeAfterReset;
    };
    const Case cases[] = {
        { "a few samples", 200.0f, 100, 200.0f, 0, 200.0f },
        { "wrapped", 30.0f, 8192, 30.0f, 0, 30.0f },
        { "then shrunk", 200.0f, 20000, 10.0f, 1000, 200.0f },
        { "then grown", 10.0f, 1000, 200.0f, 3000, 200.0f },
    };

    for (const auto& c : cases)
    {
        for (const bool reset : { false, true })
        {
            Harness h (44100.0);
            h.set ("_Feedback", 80.0f);
            h.set ("_Mix", 100.0f);
            h.set ("_Size", c.firstSize);
            h.run (sine (200.0, 44100.0, c.firstSamples));
            h.set ("_Size", c.secondSize);
            if (c.secondSamples > 0)
                h.run (sine (300.0, 44100.0, c.secondSamples));

            if (reset)
                h.module.reset();

            h.set ("_Size", c.sizeAfterReset);
            const auto out = h.run (silence (20000));
            if (reset)
                EXPECT_EQ (out.getMagnitude (0, 20000), 0.0f) << c.name;
            else
                EXPECT_GT (out.getMagnitude (0, 20000), 0.0f) << c.name << ": the store should hold the writes";
        }
    }
}

TEST (PitchShifterModule, EachChannelKeepsToItsOwnSignalInEveryForm)
{
    // The two channels share one store; each must hear only its own input and its own feedback,
    // sample by sample as well as a block at a time.
    const int length = 8192;
    auto left = sine (330.0, 44100.0, length, 0.5f), right = sine (523.0, 44100.0, length, 0.3f);
    juce::AudioBuffer<float> both (2, length);
    both.copyFrom (0, 0, left, 0, 0, length);
    both.copyFrom (1, 0, right, 1, 0, length);

    const auto render = [] (const juce::AudioBuffer<float>& input, bool blockwise) {
        Harness h (44100.0);
        h.set ("_Pitch", 5.0f);
        h.set ("_Feedback", 60.0f);
        h.set ("_Mix", 100.0f);
        h.settle();
        if (! blockwise)
            return h.run (input);

        auto output = input;
        juce::MidiBuffer midi;
        for (int start = 0; start < length; start += 512)
        {
            h.module.startBlock();
            juce::AudioBuffer<float> block (output.getArrayOfWritePointers(), 2, start, 512);
            h.module.processBlock (block, midi, 512);
        }
        return output;
    };

    const auto leftAlone = render (left, false), rightAlone = render (right, false);
    for (const bool blockwise : { false, true })
    {
        const auto out = render (both, blockwise);
        for (int i = 0; i < length; ++i)
        {
            ASSERT_EQ (out.getSample (0, i), leftAlone.getSample (0, i)) << "left " << i << " blockwise " << blockwise;
            ASSERT_EQ (out.getSample (1, i), rightAlone.getSample (1, i))
                << "right " << i << " blockwise " << blockwise;
        }
    }
}

TEST (PitchShifterModule, EveryFormFollowsAShrinkingWindowAlike)
{
    // Once the window has shrunk, the taps wrap into it the slow way for a while. Frame by frame,
    // in blocks, and in blocks in the kernels' AVX2 form (where the processor has it), the same
    // samples, to the bit.
    const int length = 16384;
    auto input = sine (330.0, 44100.0, length, 0.5f);
    for (int i = 0; i < length; ++i)
        input.setSample (1, i, input.getSample (1, i) * (i % 7 == 0 ? -0.5f : 0.8f)); // the channels differ

    const auto render = [&input] (bool blockwise, bool avx2) {
        crv::avx2Form::setOn (avx2);
        Harness h (44100.0);
        h.set ("_Pitch", 7.0f);
        h.set ("_Feedback", 40.0f);
        h.set ("_Size", 100.0f);
        h.settle();

        auto output = input;
        juce::MidiBuffer midi;
        for (int start = 0; start < length; start += 512)
        {
            if (start == length / 2)
                h.set ("_Size", 20.0f);
            h.module.startBlock();
            if (blockwise)
            {
                juce::AudioBuffer<float> block (output.getArrayOfWritePointers(), 2, start, 512);
                h.module.processBlock (block, midi, 512);
            }
            else
                for (int i = start; i < start + 512; ++i)
                {
                    h.module.tick();
                    h.module.processFrame (output.getWritePointer (0)[i], output.getWritePointer (1)[i]);
                }
        }
        return output;
    };

    const auto frameByFrame = render (false, false);
    for (const bool avx2 : { false, true })
    {
        const auto blockwise = render (true, avx2);
        for (int ch = 0; ch < 2; ++ch)
            for (int i = 0; i < length; ++i)
                ASSERT_EQ (blockwise.getSample (ch, i), frameByFrame.getSample (ch, i))
                    << "channel " << ch << ", frame " << i << (avx2 ? ", AVX2 form" : "");
    }
    crv::avx2Form::setOn (true);
}
