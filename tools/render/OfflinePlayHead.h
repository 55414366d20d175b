#pragma once

#include <juce_audio_basics/juce_audio_basics.h>

namespace crv
{

/** The transport an offline render reports to the plug-in: playing from sample 0 at a fixed
    tempo in 4/4. The renderer moves it to each block's first sample before processing the block. */
class OfflinePlayHead : public juce::AudioPlayHead
{
public:
    OfflinePlayHead (double sampleRate, double tempoBpm);

    void setTimeInSamples (juce::int64 firstSampleOfBlock) noexcept { timeInSamples = firstSampleOfBlock; }

    juce::Optional<PositionInfo> getPosition() const override;

private:
    double sampleRate;
    double tempoBpm;
    juce::int64 timeInSamples = 0;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (OfflinePlayHead)
};

} // namespace crv
