#include "DemoSignal.h"

#include <cmath>

namespace crv
{

namespace
{
struct DemoNote
{
    double startBeat;
    double lengthBeats;
    int midiNote;
    float pan; // -1 left .. 1 right
    float level;
};

constexpr double secondsPerBeat = 0.5; // the phrase is written at 120 BPM
constexpr double phraseSeconds = 4.0;
constexpr float peakLevel = 0.5f; // -6 dBFS, headroom for the effect

constexpr DemoNote phrase[] = {
    // melody
    { 0.0, 1.0, 69, -0.4f, 0.8f },
    { 0.5, 1.0, 72, 0.4f, 0.6f },
    { 1.0, 1.0, 76, -0.2f, 0.7f },
    { 1.5, 1.0, 74, 0.3f, 0.6f },
    { 2.0, 1.0, 72, -0.3f, 0.7f },
    { 2.5, 0.5, 71, 0.4f, 0.5f },
    { 3.0, 1.0, 69, -0.1f, 0.7f },
    { 3.75, 0.5, 67, 0.5f, 0.5f },
    { 4.0, 2.0, 69, 0.0f, 0.9f },
    // bass
    { 0.0, 2.0, 45, 0.0f, 0.9f },
    { 2.0, 1.0, 41, 0.0f, 0.8f },
    { 3.0, 1.0, 43, 0.0f, 0.8f },
    { 4.0, 2.0, 45, 0.0f, 0.9f },
};

// One plucked note: a few harmonics, the higher ones dying away faster, over a decaying noise click.
void addPluck (juce::AudioBuffer<float>& out, double sampleRate, const DemoNote& note, juce::Random& noise)
{
    constexpr int numHarmonics = 6;
    constexpr double baseDecay = 3.0, decayPerHarmonic = 2.0; // 1/s
    constexpr double clickSeconds = 0.01, clickDecaySeconds = 0.0015;
    constexpr double clickLevel = 0.5;
    constexpr double fadeOutSeconds = 0.02; // avoids a click where the note is cut

    const int start = (int) std::lround (note.startBeat * secondsPerBeat * sampleRate);
    const int length = juce::jmin ((int) std::lround (note.lengthBeats * secondsPerBeat * sampleRate),
                                   out.getNumSamples() - start);
    const int fadeOutLength = (int) (fadeOutSeconds * sampleRate);

    const double fundamental = juce::MidiMessage::getMidiNoteInHertz (note.midiNote);
    const float panAngle = (note.pan + 1.0f) * juce::MathConstants<float>::pi * 0.25f;
    const float leftGain = note.level * std::cos (panAngle);
    const float rightGain = note.level * std::sin (panAngle);

    auto* left = out.getWritePointer (0, start);
    auto* right = out.getWritePointer (1, start);

    for (int i = 0; i < length; ++i)
    {
        const double t = i / sampleRate;
        double sample = 0.0;

        for (int k = 1; k <= numHarmonics && fundamental * k < 0.45 * sampleRate; ++k)
            sample += std::exp (-t * (baseDecay + decayPerHarmonic * k)) / k
                      * std::sin (juce::MathConstants<double>::twoPi * fundamental * k * t);

        if (t < clickSeconds)
            sample += clickLevel * std::exp (-t / clickDecaySeconds) * (noise.nextDouble() * 2.0 - 1.0);

        sample *= juce::jmin (1.0, (double) (length - i) / fadeOutLength);

        left[i] += (float) sample * leftGain;
        right[i] += (float) sample * rightGain;
    }
}
} // namespace

juce::AudioBuffer<float> makeDemoPhrase (double sampleRate)
{
    juce::AudioBuffer<float> phraseAudio (2, (int) std::lround (phraseSeconds * sampleRate));
    phraseAudio.clear();

    juce::Random noise { 1234 }; // fixed seed: the same clicks every time

    for (const auto& note : phrase)
        addPluck (phraseAudio, sampleRate, note, noise);

    phraseAudio.applyGain (peakLevel / phraseAudio.getMagnitude (0, phraseAudio.getNumSamples()));
    return phraseAudio;
}

} // namespace crv
