#pragma once

#include "processor/SarovinAudioProcessor.h"

#include <cstddef>
#include <cstdint>
#include <vector>

/** What the fuzz targets share: a private user folder and JUCE's message facilities set up once,
    a prepared processor, the output check and the comparison of states. A broken expectation
    aborts with a line on stderr, which libFuzzer (or the replay driver) reports with the input. */
namespace fuzzing
{

/** The largest output sample the plug-in can produce from input within [-1, 1]: the product of
    its stages' worst-case gains (three chains in series, the filter, +12 dB output gain). */
constexpr float outputBound = 1.1e8f;

void initialise();

/** Aborts, naming what was expected. */
[[noreturn]] void fail (const char* expectation);
inline void expect (bool condition, const char* expectation)
{
    if (! condition)
        fail (expectation);
}

/** A processor prepared at 44.1 kHz with blocks of 256 samples and every chain on. */
std::unique_ptr<SarovinAudioProcessor> makeProcessor();

/** Runs blocks (of 128 samples unless told) of a bounded test signal, with the given MIDI in the first; aborts
    when an output sample is not finite or beyond outputBound. */
void processAndCheck (SarovinAudioProcessor& processor, int blocks, const juce::MidiBuffer& midi = {},
                      int blockSize = 128);

/** What a restore can change: every parameter value, the CC map and the preset name. Compared
    before and after a rejected input. */
struct StateFingerprint
{
    std::vector<float> values;
    juce::String map, name;

    bool operator== (const StateFingerprint& other) const
    {
        return values == other.values && map == other.map && name == other.name;
    }
};

StateFingerprint stateOf (SarovinAudioProcessor& processor);

/** Writes the input to the same file (with this extension) in a private temporary folder. */
juce::File writeInput (const std::uint8_t* data, std::size_t size, const juce::String& extension);

/** A failure message must be a single, non-empty line. */
void expectOneLineMessage (const juce::Result& result);

} // namespace fuzzing
