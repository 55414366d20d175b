#include "helpers/ProcessorHarness.h"
#include "modulation/LFOModulator.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

using namespace testing_helpers;

namespace
{
struct LfoFixture
{
    explicit LfoFixture (double rate) { lfo.prepareToPlay (rate, 512); }

    void set (const juce::String& suffix, float value) { setParameter (processor, "LFO_1" + suffix, value); }

    /** Values of n ticks, after a block start. */
    std::vector<float> run (int n)
    {
        processor.getMatrix().prepareBlock();
        std::vector<float> values;
        for (int i = 0; i < n; ++i)
            values.push_back (lfo.tick());
        return values;
    }

    SarovinAudioProcessor processor;
    crv::LFOModulator& lfo = dynamic_cast<crv::LFOModulator&> (processor.getMatrix().getSource (0));
};
} // namespace

TEST (LFOModulator, RateSyncAndHighRateSetTheIncrement)
{
    struct Case
    {
        double sampleRate;
        float rate;
        bool sync;
        float division;
        bool high;
        float highRate;
        float increment;
    };
    const Case cases[] = {
        { 48000.0, 1.0f, false, 3.0f, false, 60.0f, 1.0f / 48000.0f },
        { 48000.0, 1.0f, true, 7.0f, false, 60.0f, 2.0f / 48000.0f }, // 1/4 at 120 BPM: 2 Hz
        { 44100.0, 1.0f, false, 3.0f, true, 1000.0f, 1000.0f / 44100.0f }, // about 0.0227
        { 44100.0, 20.0f, true, 3.0f, true, 1000.0f, 0.5f / 44100.0f }, // sync wins: 1 bar at 120 BPM
    };

    for (auto& c : cases)
    {
        LfoFixture f (c.sampleRate);
        f.set ("_Rate", c.rate);
        f.set ("_Sync", c.sync ? 1.0f : 0.0f);
        f.set ("_Synced_Rate", c.division);
        f.set ("_High_Rate_Enable", c.high ? 1.0f : 0.0f);
        f.set ("_High_Rate", c.highRate);
        f.run (0);
        EXPECT_NEAR (f.lfo.getIncrement(), c.increment, c.increment * 1.0e-5f);
    }

    LfoFixture f (48000.0);
    const auto values = f.run (12001);
    EXPECT_NEAR (values[12000], 1.0f, 1.0e-4f); // a quarter of a 1 Hz sine cycle
}

TEST (LFOModulator, ContinuousShapesAtQuarterCycles)
{
    struct Case
    {
        int wave;
        float atZero, atQuarter, atHalf, atThreeQuarters;
    };
    const Case cases[] = {
        { crv::LFOModulator::sine, 0.5f, 1.0f, 0.5f, 0.0f },
        { crv::LFOModulator::square, 1.0f, 1.0f, 0.0f, 0.0f },
        { crv::LFOModulator::sawUp, 0.0f, 0.25f, 0.5f, 0.75f },
        { crv::LFOModulator::sawDown, 1.0f, 0.75f, 0.5f, 0.25f },
        { crv::LFOModulator::triangle, 0.0f, 0.5f, 1.0f, 0.5f },
    };

    for (auto& c : cases)
    {
        LfoFixture f (48000.0);
        f.set ("_Wave", (float) c.wave);
        f.set ("_High_Rate_Enable", 1.0f);
        f.set ("_High_Rate", 375.0f); // 1/128 of a cycle per sample, exactly
        const auto v = f.run (128);

        EXPECT_NEAR (v[0], c.atZero, 1.0e-5f) << crv::LFOModulator::waveName (c.wave);
        EXPECT_NEAR (v[32], c.atQuarter, 1.0e-5f) << crv::LFOModulator::waveName (c.wave);
        EXPECT_NEAR (v[64], c.atHalf, 1.0e-5f) << crv::LFOModulator::waveName (c.wave);
        EXPECT_NEAR (v[96], c.atThreeQuarters, 1.0e-5f) << crv::LFOModulator::waveName (c.wave);
    }
}

TEST (LFOModulator, RandomShapesStepOncePerCycleAndRepeatAfter1024)
{
    for (int wave : { (int) crv::LFOModulator::random, (int) crv::LFOModulator::smoothRandom })
    {
        LfoFixture f (48000.0);
        f.set ("_Wave", (float) wave);
        f.set ("_High_Rate_Enable", 1.0f);
        f.set ("_High_Rate", 375.0f); // 128 samples a cycle

        const auto v = f.run (128 * 1030);
        int changesInsideCycles = 0;
        for (size_t i = 1; i < v.size(); ++i)
            if (i % 128 != 1 && v[i] != v[i - 1]) // the level moves on the sample after a wrap
                ++changesInsideCycles;

        EXPECT_EQ (changesInsideCycles, 0) << crv::LFOModulator::waveName (wave);
        for (size_t cycle = 1; cycle < 6; ++cycle)
            EXPECT_EQ (v[cycle * 128 + 5], v[(cycle + 1024) * 128 + 5]) << crv::LFOModulator::waveName (wave);

        std::set<float> levels (v.begin(), v.begin() + 128 * 64);
        EXPECT_GT (levels.size(), 8u);
    }
}

TEST (LFOModulator, TheSlowestRatesKeepTheirCycleLength)
{
    // A rising saw reads the phase directly: after t seconds at r Hz it stands at the fraction of
    // t * r. Checked once a minute over ten minutes.
    struct Case
    {
        double sampleRate;
        float rate;
    };
    for (auto c : { Case { 192000.0, 0.001f }, Case { 48000.0, 0.001f } })
    {
        LfoFixture f (c.sampleRate);
        f.set ("_Wave", (float) crv::LFOModulator::sawUp);
        f.set ("_Rate", c.rate);
        f.run (0);

        const auto samplesPerMinute = (long long) (c.sampleRate * 60.0);
        long long ticks = 0;
        float previous = -1.0f;
        for (int minute = 1; minute <= 10; ++minute)
        {
            float value = 0.0f;
            for (; ticks < minute * samplesPerMinute; ++ticks)
                value = f.lfo.tick();

            const double cycles = std::fmod ((double) (ticks - 1) / c.sampleRate * (double) c.rate, 1.0);
            EXPECT_GT (value, previous) << c.sampleRate << " Hz, minute " << minute;
            EXPECT_NEAR (value, cycles, cycles * 1.0e-3) << c.sampleRate << " Hz, minute " << minute;
            previous = value;
        }
    }
}

TEST (LFOModulator, SkippedTicksEndWhereTickingEnds)
{
    // An LFO that no target reads skips whole blocks at once; it must come out of them at the
    // phase, value and cycle count that ticking would have reached.
    const int blockSizes[] = { 1, 2, 7, 64, 333, 512, 4096 };

    // Deferred skips (skipUnread) catch up when next read: at a tick, or when the rate changes
    // at a block start, as here every 50 blocks. A block rendered at once (renderTicks), every
    // other block here with deferred skips between, gives the ticks' values exactly.
    for (int wave : { (int) crv::LFOModulator::sine, (int) crv::LFOModulator::sawUp })
    {
        LfoFixture ticked (44100.0), skipped (44100.0), deferred (44100.0), rendered (44100.0);
        const auto setAll = [&] (const juce::String& suffix, float value) {
            for (auto* f : { &ticked, &skipped, &deferred, &rendered })
                f->set (suffix, value);
        };
        setAll ("_Wave", (float) wave);
        setAll ("_High_Rate_Enable", 1.0f);
        setAll ("_High_Rate", 997.0f);

        for (int block = 0; block < 300; ++block)
        {
            if (block % 50 == 0)
            {
                setAll ("_High_Rate", 997.0f - (float) block);
                for (auto* f : { &ticked, &skipped, &deferred, &rendered })
                    f->run (0);
            }

            const int n = blockSizes[block % (int) std::size (blockSizes)];
            std::vector<float> values;
            for (int i = 0; i < n; ++i)
                values.push_back (ticked.lfo.tick());
            const float value = values.back();
            skipped.lfo.skip (n);
            deferred.lfo.skipUnread (n);

            if (block % 2 == 0)
            {
                std::vector<float> renderedValues ((size_t) n);
                rendered.lfo.renderTicks (renderedValues.data(), n);
                ASSERT_EQ (renderedValues, values) << crv::LFOModulator::waveName (wave) << ", block " << block;
            }
            else
            {
                rendered.lfo.skipUnread (block % 10 == 9 ? n + 1 : n);
            }

            ASSERT_NEAR (skipped.lfo.getValue(), value, 1.0e-6)
                << crv::LFOModulator::waveName (wave) << ", block " << block;

            if (block % 10 == 9)
            {
                const float next = ticked.lfo.tick();
                skipped.lfo.tick();
                ASSERT_NEAR (deferred.lfo.tick(), next, 1.0e-6)
                    << crv::LFOModulator::waveName (wave) << ", block " << block;
            }
        }
    }

    // The random shapes step once per cycle whether the cycles are ticked or skipped: 128 samples
    // a cycle, and the same level 1024 cycles later.
    LfoFixture f (48000.0);
    f.set ("_Wave", (float) crv::LFOModulator::random);
    f.set ("_High_Rate_Enable", 1.0f);
    f.set ("_High_Rate", 375.0f);
    f.run (0);

    long long ticks = 0;
    const auto valueAfter = [&] (long long total) {
        while (ticks < total)
        {
            // Deferred skips until the last, which brings the value up to date.
            const int n = (int) std::min<long long> (total - ticks, blockSizes[ticks % 7]);
            if (ticks + n < total)
                f.lfo.skipUnread (n);
            else
                f.lfo.skip (n);
            ticks += n;
        }
        return f.lfo.getValue();
    };

    std::vector<float> firstLevels;
    for (long long cycle = 1; cycle <= 6; ++cycle)
        firstLevels.push_back (valueAfter (cycle * 128 + 5));
    for (long long cycle = 1025; cycle <= 1030; ++cycle)
        EXPECT_EQ (valueAfter (cycle * 128 + 5), firstLevels[(size_t) (cycle - 1025)]) << "cycle " << cycle;
    EXPECT_GT (std::set<float> (firstLevels.begin(), firstLevels.end()).size(), 3u);
}

TEST (LFOModulator, WaveStepsGiveTheWaveOfEveryValue)
{
    // The wave of a drive's value: the set wave moved towards the last one by the limited amount,
    // truncated. Each case is swept over the values an LFO gives (0 to 2, and past them), and at
    // every change of wave the floats on either side of the change are checked, so that a step
    // off by the least amount shows.
    struct Case
    {
        float setWave, halfDepth;
    };
    const Case cases[] = { { 0.0f, 0.2f }, { 2.0f, 0.35f }, { 1.5f, 0.5f }, { 6.0f, 0.5f },
                           { 0.0f, 0.0f }, { 3.3f, 0.01f }, { 0.0f, 0.5f }, { 4.0f, 0.125f } };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (juce::String (c.setWave) + " wave, " + juce::String (c.halfDepth) + " half depth");
        const crv::TowardsTop<float> law (c.setWave, (float) (crv::LFOModulator::numWaves - 1));
        const auto waveOf = [&] (float value) {
            const float amount = std::min (std::max (value * c.halfDepth, 0.0f), 1.0f);
            return juce::jlimit (0, crv::LFOModulator::numWaves - 1, (int) law (amount));
        };

        crv::LFOModulator::WaveSteps steps;
        steps.take (law, c.halfDepth);

        int checked = 0;
        for (float value = -0.5f; value < 2.5f; value += 1.0f / 4096.0f)
        {
            ASSERT_EQ (steps.waveAt (value), waveOf (value)) << value;
            const float next = value + 1.0f / 4096.0f;
            if (waveOf (next) == waveOf (value))
                continue;

            // The change lies between value and next: find the first float of the new wave.
            float below = value, reaches = next;
            while (std::nextafter (below, reaches) != reaches)
            {
                const float middle = below + (reaches - below) * 0.5f;
                (waveOf (middle) == waveOf (value) ? below : reaches) = middle;
            }
            EXPECT_EQ (steps.waveAt (below), waveOf (below)) << below;
            EXPECT_EQ (steps.waveAt (reaches), waveOf (reaches)) << reaches;
            ++checked;
        }
        EXPECT_EQ (steps.waveAt (0.0f), waveOf (0.0f));
        EXPECT_EQ (steps.waveAt (2.0f), waveOf (2.0f));
        if (waveOf (2.0f) != waveOf (0.0f))
        {
            EXPECT_GT (checked, 0) << "the sweep crosses a change of wave";
        }
    }

    // Taken again for another law, the steps follow it.
    crv::LFOModulator::WaveSteps steps;
    steps.take (crv::TowardsTop<float> (0.0f, 6.0f), 0.5f);
    steps.take (crv::TowardsTop<float> (3.0f, 6.0f), 0.5f);
    EXPECT_EQ (steps.waveAt (0.0f), 3);
    EXPECT_EQ (steps.waveAt (2.0f), 6);
}
