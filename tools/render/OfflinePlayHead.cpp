#include "OfflinePlayHead.h"

#include <cmath>

namespace crv
{

namespace
{
constexpr int beatsPerBar = 4;
}

OfflinePlayHead::OfflinePlayHead (double sampleRateToUse, double tempo) : sampleRate (sampleRateToUse), tempoBpm (tempo)
{}

juce::Optional<juce::AudioPlayHead::PositionInfo> OfflinePlayHead::getPosition() const
{
    const double seconds = (double) timeInSamples / sampleRate;
    const double quarterNotes = seconds * tempoBpm / 60.0;
    const double bars = std::floor (quarterNotes / beatsPerBar);

    PositionInfo position;
    position.setIsPlaying (true);
    position.setBpm (tempoBpm);
    position.setTimeSignature (TimeSignature { beatsPerBar, 4 });
    position.setTimeInSamples (timeInSamples);
    position.setTimeInSeconds (seconds);
    position.setPpqPosition (quarterNotes);
    position.setPpqPositionOfLastBarStart (bars * beatsPerBar);
    position.setBarCount ((juce::int64) bars);
    return position;
}

} // namespace crv
