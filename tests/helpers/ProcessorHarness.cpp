#include "ProcessorHarness.h"

namespace testing_helpers
{

juce::RangedAudioParameter& parameter (juce::AudioProcessor& processor, const juce::String& id)
{
    for (auto* p : processor.getParameters())
        if (auto* ranged = dynamic_cast<juce::RangedAudioParameter*> (p))
            if (ranged->getParameterID() == id)
                return *ranged;

    throw std::runtime_error ("no parameter " + id.toStdString());
}

void setParameter (juce::AudioProcessor& processor, const juce::String& id, float plainValue)
{
    auto& p = parameter (processor, id);
    p.setValueNotifyingHost (p.convertTo0to1 (plainValue));
}

float getParameter (juce::AudioProcessor& processor, const juce::String& id)
{
    auto& p = parameter (processor, id);
    return p.convertFrom0to1 (p.getValue());
}

juce::StringArray parameterIDs (juce::AudioProcessor& processor)
{
    juce::StringArray ids;

    for (auto* p : processor.getParameters())
        if (auto* ranged = dynamic_cast<juce::RangedAudioParameter*> (p))
            ids.add (ranged->getParameterID());

    return ids;
}

juce::AudioBuffer<float> stereo (const std::vector<float>& samples)
{
    juce::AudioBuffer<float> buffer (2, (int) samples.size());

    for (int ch = 0; ch < 2; ++ch)
        for (int i = 0; i < (int) samples.size(); ++i)
            buffer.setSample (ch, i, samples[(size_t) i]);

    return buffer;
}

juce::AudioBuffer<float> silence (int numSamples)
{
    juce::AudioBuffer<float> buffer (2, numSamples);
    buffer.clear();
    return buffer;
}

juce::AudioBuffer<float> impulse (int numSamples, int position, float height)
{
    auto buffer = silence (numSamples);
    buffer.setSample (0, position, height);
    buffer.setSample (1, position, height);
    return buffer;
}

juce::AudioBuffer<float> render (juce::AudioProcessor& processor, juce::AudioBuffer<float> input, int blockSize)
{
    juce::MidiBuffer midi;

    for (int start = 0; start < input.getNumSamples(); start += blockSize)
    {
        const int n = juce::jmin (blockSize, input.getNumSamples() - start);
        juce::AudioBuffer<float> block (input.getArrayOfWritePointers(), input.getNumChannels(), start, n);
        processor.processBlock (block, midi);
    }

    return input;
}

juce::Optional<juce::AudioPlayHead::PositionInfo> FixedPlayHead::getPosition() const
{
    if (! hasPosition)
        return {};

    PositionInfo info;
    if (bpm.has_value())
        info.setBpm (*bpm);
    return info;
}

} // namespace testing_helpers
