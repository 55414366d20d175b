#include "modules/DCBlockerModule.h"

#include <gtest/gtest.h>

TEST (DCBlockerModule, ConstantInputDecaysWithThePole)
{
    crv::DCBlockerModule dc ("DC", 2);
    dc.prepareToPlay (44100.0, 512);
    const double r = 1.0 - 126.0 / 44100.0;

    for (int n = 0; n < 2000; ++n)
    {
        const float y = dc.processSample (1.0f, 0);
        if (n % 250 == 0)
        {
            EXPECT_NEAR (y, std::pow (r, n), 1.0e-6) << n;
        }
    }
}

TEST (DCBlockerModule, ResetSilencesAndBlockFormMatchesSampleForm)
{
    crv::DCBlockerModule perSample ("DC", 2), perBlock ("DC", 2);
    perSample.prepareToPlay (48000.0, 64);
    perBlock.prepareToPlay (48000.0, 64);

    juce::AudioBuffer<float> buffer (3, 64); // a third channel has no state: left alone
    juce::MidiBuffer midi;
    for (int ch = 0; ch < 3; ++ch)
        for (int i = 0; i < 64; ++i)
            buffer.setSample (ch, i, 0.5f + 0.01f * (float) (i * (ch + 1)));

    juce::AudioBuffer<float> original (buffer);
    perBlock.processBlock (buffer, midi, 64);

    for (int ch = 0; ch < 2; ++ch)
        for (int i = 0; i < 64; ++i)
            EXPECT_EQ (buffer.getSample (ch, i), perSample.processSample (original.getSample (ch, i), ch));

    for (int i = 0; i < 64; ++i)
        EXPECT_EQ (buffer.getSample (2, i), original.getSample (2, i));

    perBlock.reset();
    EXPECT_EQ (perBlock.processSample (0.0f, 0), 0.0f);
    EXPECT_EQ (perBlock.processSample (0.0f, 1), 0.0f);
    EXPECT_EQ (perBlock.processSample (1.0f, 5), 1.0f); // no such channel: passed through
}
