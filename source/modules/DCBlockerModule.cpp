#include "DCBlockerModule.h"

namespace crv
{

DCBlockerModule::DCBlockerModule (const juce::String& instanceName, int channels)
    : AudioEffectModule (instanceName, channels), states ((size_t) channels)
{}

void DCBlockerModule::prepareToPlay (double newSampleRate, int)
{
    updateSampleRate (newSampleRate);

    for (auto& s : states)
        s = { 0.0, 0.0, 1.0 - 126.0 / sampleRate };
}

void DCBlockerModule::processBlock (juce::AudioBuffer<float>& buffer, juce::MidiBuffer&, int numSamples)
{
    const int channels = juce::jmin (buffer.getNumChannels(), (int) states.size());
    numSamples = juce::jmin (numSamples, buffer.getNumSamples());

    if (channels == 2)
    {
        // Both channels in one pass: two independent recursions that the processor can overlap.
        auto* left = buffer.getWritePointer (0);
        auto* right = buffer.getWritePointer (1);
        auto l = states[0];
        auto r = states[1];

        for (int i = 0; i < numSamples; ++i)
        {
            left[i] = l.step (left[i]);
            right[i] = r.step (right[i]);
        }

        states[0] = l;
        states[1] = r;
        return;
    }

    for (int c = 0; c < channels; ++c)
    {
        auto* samples = buffer.getWritePointer (c); // also marks the buffer as not clear
        auto& s = states[(size_t) c];

        for (int i = 0; i < numSamples; ++i)
            samples[i] = s.step (samples[i]);
    }
}

float DCBlockerModule::processSample (float sample, int channel)
{
    if (! juce::isPositiveAndBelow (channel, (int) states.size()))
        return sample;

    return states[(size_t) channel].step (sample);
}

void DCBlockerModule::reset()
{
    for (auto& s : states)
    {
        s.x1 = 0.0;
        s.y1 = 0.0;
    }
}

} // namespace crv
