// Whatever the parameter values, no stage of the plug-in may turn a finite input into NaN or
// infinity.

#include "helpers/Measure.h"
#include "helpers/ProcessorHarness.h"

#include <gtest/gtest.h>

using namespace testing_helpers;

TEST (ModuleRobustness, ExtremeAndRandomSettingsKeepTheOutputFinite)
{
    juce::Random random (20261213);

    for (int trial = 0; trial < 40; ++trial)
    {
        SarovinAudioProcessor processor;
        const double rate = trial % 2 == 0 ? 44100.0 : 22050.0;
        processor.prepareToPlay (rate, 512);

        // Trial 0 takes every parameter at its minimum, trial 1 at its maximum, the rest at random.
        for (auto* p : processor.getParameters())
            p->setValueNotifyingHost (trial == 0 ? 0.0f : trial == 1 ? 1.0f : random.nextFloat());

        juce::AudioBuffer<float> buffer (2, 4096);
        for (int ch = 0; ch < 2; ++ch)
            for (int i = 0; i < buffer.getNumSamples(); ++i)
                buffer.setSample (ch, i, (random.nextFloat() * 2.0f - 1.0f) * (trial % 3 == 0 ? 1000.0f : 1.0f));

        const auto out = render (processor, buffer, 1 + random.nextInt (700));
        ASSERT_TRUE (allFinite (out)) << "trial " << trial;
    }
}
