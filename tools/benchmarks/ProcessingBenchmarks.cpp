// Cost of the audio path per stereo frame: each stage on its own, run as the plug-in runs it
// (startBlock per block, tick and processSample per frame), and the whole processor.

#include "processor/SarovinAudioProcessor.h"

#include <benchmark/benchmark.h>
#include <juce_events/juce_events.h>

namespace
{
constexpr double sampleRate = 48000.0;
constexpr int blockSize = 512;

juce::AudioBuffer<float> noiseBlock()
{
    juce::AudioBuffer<float> buffer (2, blockSize);
    juce::Random random (1);
    for (int ch = 0; ch < 2; ++ch)
        for (int i = 0; i < blockSize; ++i)
            buffer.setSample (ch, i, random.nextFloat() * 0.5f - 0.25f);
    return buffer;
}

/** Time per stereo frame, printed in seconds with an SI prefix ("49n" is 49 ns). */
void reportPerFrame (benchmark::State& state)
{
    state.counters["time/frame"] = benchmark::Counter ((double) state.iterations() * blockSize,
                                                       benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

void setParameter (SarovinAudioProcessor& processor, const juce::String& id, float value)
{
    auto* p = processor.getParameterState().getParameter (id);
    p->setValueNotifyingHost (p->convertTo0to1 (value));
}

/** Runs one stage of a processor's chain 1 (module index 0..3) or the filter (index -1). */
void stage (benchmark::State& state, int moduleIndex, std::function<void (SarovinAudioProcessor&)> configure)
{
    SarovinAudioProcessor processor;
    configure (processor);
    auto& module = moduleIndex < 0 ? processor.getFilter() : *processor.getChain (0).getModule (moduleIndex);
    module.prepareToPlay (sampleRate, blockSize);
    auto buffer = noiseBlock();

    for (auto _ : state)
    {
        module.startBlock();
        auto* left = buffer.getWritePointer (0);
        auto* right = buffer.getWritePointer (1);

        for (int i = 0; i < blockSize; ++i)
        {
            module.tick();
            left[i] = module.processSample (left[i], 0) * 0.5f;
            right[i] = module.processSample (right[i], 1) * 0.5f;
        }

        benchmark::DoNotOptimize (left);
    }

    reportPerFrame (state);
}

void pitchShifter (benchmark::State& state)
{
    stage (state, 0, [] (auto& p) { setParameter (p, "Pitch_Shifter_1_Pitch", 7.0f); });
}
void delay (benchmark::State& state)
{
    stage (state, 1, [] (auto& p) {
        setParameter (p, "Delay_1_Mix", 50.0f);
        setParameter (p, "Delay_1_Feed", 50.0f);
    });
}
void gainer (benchmark::State& state)
{
    stage (state, 2, [] (auto&) {});
}
void panner (benchmark::State& state)
{
    stage (state, 3, [] (auto&) {});
}
void filter (benchmark::State& state)
{
    stage (state, -1, [] (auto& p) { setParameter (p, "Filter_Res", 60.0f); });
}

void dcBlocker (benchmark::State& state)
{
    SarovinAudioProcessor processor;
    processor.getDCBlocker().prepareToPlay (sampleRate, blockSize);
    auto buffer = noiseBlock();
    juce::MidiBuffer midi;

    for (auto _ : state)
        processor.getDCBlocker().processBlock (buffer, midi, blockSize);

    reportPerFrame (state);
}

void processor (benchmark::State& state, bool allChains)
{
    SarovinAudioProcessor sarovin;
    if (allChains)
    {
        setParameter (sarovin, "Chain_Bypass_1", 0.0f);
        setParameter (sarovin, "Chain_Bypass_2", 0.0f);
        setParameter (sarovin, "Chain2_Serial_Mode", 1.0f);
    }

    sarovin.prepareToPlay (sampleRate, blockSize);
    juce::MidiBuffer midi;
    const auto input = noiseBlock();
    juce::AudioBuffer<float> buffer (2, blockSize);

    for (auto _ : state)
    {
        buffer.makeCopyOf (input, true);
        sarovin.processBlock (buffer, midi);
    }

    reportPerFrame (state);
}

void defaultProcessor (benchmark::State& state) { processor (state, false); }
void threeChainProcessor (benchmark::State& state) { processor (state, true); }
} // namespace

BENCHMARK (pitchShifter);
BENCHMARK (delay);
BENCHMARK (gainer);
BENCHMARK (panner);
BENCHMARK (filter);
BENCHMARK (dcBlocker);
BENCHMARK (defaultProcessor);
BENCHMARK (threeChainProcessor);

int main (int argc, char** argv)
{
    const juce::ScopedJuceInitialiser_GUI juce;
    benchmark::Initialize (&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
