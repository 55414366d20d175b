#include "helpers/Measure.h"
#include "helpers/ModuleHarness.h"
#include "modules/SVFSingleOutModule.h"

#include <gtest/gtest.h>

using namespace testing_helpers;
using Harness = ModuleHarness<crv::SVFSingleOutModule>;

TEST (SVFSingleOutModule, ResonanceSetsQAlongASquareLaw)
{
    struct Case
    {
        float resonance;
        double q;
    };
    for (auto c : { Case { 0.0f, 0.5 }, Case { 50.0f, 2.875 }, Case { 100.0f, 10.0 } })
    {
        Harness h (44100.0);
        h.set ("_Res", c.resonance);
        h.settle();
        h.module.startBlock();
        EXPECT_NEAR (h.module.getState (0).r, 1.0 / (2.0 * c.q), 1.0e-4 / c.q) << c.resonance; // after the glide
    }

    Harness h (44100.0);
    h.set ("_Cut", 18000.0f);
    h.settle();
    h.module.startBlock();
    EXPECT_NEAR (h.module.getState (1).g, std::tan (juce::MathConstants<double>::pi * 18000.0 / 44100.0), 1.0e-3);
    EXPECT_NEAR (h.module.getState (1).g, 3.37, 0.01);
}

TEST (SVFSingleOutModule, DefaultIsLowPassAt11kHzWithQOfOneHalf)
{
    Harness h (44100.0);
    h.module.startBlock();
    EXPECT_NEAR (h.module.getState (0).g, std::tan (juce::MathConstants<double>::pi * 11000.0 / 44100.0), 1.0e-9);
    EXPECT_DOUBLE_EQ (h.module.getState (0).r, 1.0);

    const auto out = h.run (sine (20000.0, 44100.0, 8192, 0.1f));
    EXPECT_LT (toneAmplitude (out.getReadPointer (0, 4096), 4096, 20000.0, 44100.0), 0.03);
}

TEST (SVFSingleOutModule, EachModePassesAndStopsItsBands)
{
    struct Case
    {
        float rawMode;
        double frequency;
        double minGain, maxGain;
    };
    const Case cases[] = {
        { 0.0f, 100.0, 0.9, 1.1 },     { 0.0f, 10000.0, 0.0, 0.05 }, // low-pass at 1 kHz
        { 1.0f, 10000.0, 0.9, 1.1 },   { 1.0f, 100.0, 0.0, 0.05 }, // high-pass
        { 2.0f, 1000.0, 0.4, 0.6 },    { 2.0f, 100.0, 0.0, 0.12 },
        { 2.0f, 10000.0, 0.0, 0.12 }, // band-pass, peak Q
        { 3.0f, 1000.0, 0.0, 0.05 },   { 3.0f, 100.0, 0.45, 0.55 },
        { 3.0f, 10000.0, 0.45, 0.55 }, // notch: half-level sides
        { 1.4f, 10000.0, 0.9, 1.1 },   { 1.6f, 1000.0, 0.4, 0.6 }, // the raw mode rounds
    };

    for (auto& c : cases)
    {
        Harness h (44100.0);
        h.set ("_Cut", 1000.0f);
        h.settle();
        h.processor.getParameterState().getRawParameterValue ("Filter_Mode")->store (c.rawMode);

        const auto out = h.run (sine (c.frequency, 44100.0, 16384, 0.1f));
        const double gain = toneAmplitude (out.getReadPointer (0, 8192), 8192, c.frequency, 44100.0) / 0.1;
        EXPECT_GE (gain, c.minGain) << "mode " << c.rawMode << " at " << c.frequency << " Hz";
        EXPECT_LE (gain, c.maxGain) << "mode " << c.rawMode << " at " << c.frequency << " Hz";
    }
}

TEST (SVFSingleOutModule, BandPassNeverLeavesUnitRange)
{
    Harness h (44100.0);
    h.set ("_Mode", 2.0f);
    h.set ("_Res", 100.0f);
    h.set ("_Cut", 700.0f);
    h.settle();

    for (float level : { 1.0f, 30.0f, 1.0e4f })
    {
        const auto out = h.run (sine (700.0, 44100.0, 8192, level));
        EXPECT_LE (out.getMagnitude (0, 8192), 1.0f) << level;
    }
}

TEST (SVFSingleOutModule, TopCutoffStaysStableAtEverySupportedRate)
{
    juce::Random random (7);

    for (double rate : { 22050.0, 32000.0, 44100.0, 48000.0, 88200.0, 96000.0, 192000.0 })
    {
        for (float resonance : { 0.0f, 100.0f })
        {
            for (float mode : { 0.0f, 1.0f, 2.0f, 3.0f })
            {
                Harness h (rate);
                h.set ("_Cut", 18000.0f);
                h.set ("_Res", resonance);
                h.set ("_Mode", mode);

                juce::AudioBuffer<float> noise (2, (int) rate / 4);
                for (int ch = 0; ch < 2; ++ch)
                    for (int i = 0; i < noise.getNumSamples(); ++i)
                        noise.setSample (ch, i, random.nextFloat() * 2.0f - 1.0f);

                const auto out = h.run (noise);
                EXPECT_TRUE (allFinite (out));
                EXPECT_LT (out.getMagnitude (0, out.getNumSamples()), 50.0f)
                    << rate << " Hz, res " << resonance << ", mode " << mode;
                EXPECT_LT (h.module.getState (0).g, std::tan (juce::MathConstants<double>::pi * 0.451)) << rate;
            }
        }
    }
}

TEST (SVFSingleOutModule, LowCutoffsWithResonanceRingOutInsteadOfOscillating)
{
    struct Case
    {
        float cutoff, resonance;
    };
    for (auto c : { Case { 80.0f, 20.0f }, Case { 150.0f, 30.0f }, Case { 300.0f, 48.0f }, Case { 80.0f, 100.0f },
                    Case { 1000.0f, 100.0f } })
    {
        for (float mode : { 0.0f, 2.0f })
        {
            Harness h (44100.0);
            h.set ("_Cut", c.cutoff);
            h.set ("_Res", c.resonance);
            h.set ("_Mode", mode);
            h.settle();

            const auto out = h.run (impulse (44100 * 4, 0));
            EXPECT_LT (out.getMagnitude (0, 44100 * 3, 44100), 1.0e-3f)
                << c.cutoff << " Hz, res " << c.resonance << ", mode " << mode;
        }
    }
}

TEST (SVFSingleOutModule, ResetThenSilenceGivesSilence)
{
    Harness h (44100.0);
    h.set ("_Res", 90.0f);
    h.run (sine (300.0, 44100.0, 4096));
    h.module.reset();
    EXPECT_EQ (h.run (silence (4096)).getMagnitude (0, 4096), 0.0f);
}
