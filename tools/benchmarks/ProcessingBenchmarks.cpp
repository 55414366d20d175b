// Cost of the audio path per stereo frame: each stage on its own, frame by frame (startBlock per
// block, tick and processSample per frame) and in its block form, and the whole processor at
// several block sizes: the default sound, the default sound under a host's automation and on a
// host's thread that flushes denormals, three chains, the worst case (three chains in series,
// every target modulated by an audio-rate LFO) and the worst case with the LFOs left apart (not
// driving one another); and the modules' reset of a preset recall.

#include "GoalSummary.h"
#include "WorstCase.h"
#include "core/Avx2Form.h"
#include "processor/SarovinAudioProcessor.h"

#include <benchmark/benchmark.h>
#include <juce_events/juce_events.h>

#include <algorithm>
#include <cstdio>
#include <optional>
#include <string_view>
#include <unistd.h>
#include <vector>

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

/** Runs one stage of a processor's chain 1 (module index 0..3) or the filter (index -1), frame
    by frame or in its block form (state.range (0) = 1), on the same block of noise every time and
    with denormals flushed, as the processor runs its stages. Its own output, scaled down for the
    next pass, would decay to denormals and then to silence within a few hundred passes. */
void stage (benchmark::State& state, int moduleIndex, std::function<void (SarovinAudioProcessor&)> configure)
{
    SarovinAudioProcessor processor;
    configure (processor);
    auto& module = moduleIndex < 0 ? processor.getFilter() : *processor.getChain (0).getModule (moduleIndex);
    module.prepareToPlay (sampleRate, blockSize);
    const auto input = noiseBlock();
    juce::AudioBuffer<float> buffer (2, blockSize);
    juce::MidiBuffer midi;
    const bool blockwise = state.range (0) != 0;
    const juce::ScopedNoDenormals noDenormals;

    for (auto _ : state)
    {
        for (int ch = 0; ch < 2; ++ch)
            buffer.copyFrom (ch, 0, input, ch, 0, blockSize);
        module.startBlock();
        auto* left = buffer.getWritePointer (0);
        auto* right = buffer.getWritePointer (1);

        if (blockwise)
            module.processBlock (buffer, midi, blockSize);
        else
        {
            for (int i = 0; i < blockSize; ++i)
            {
                module.tick();
                left[i] = module.processSample (left[i], 0);
                right[i] = module.processSample (right[i], 1);
            }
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

enum class Setting { defaultSound, automated, oneLfo, threeChains, worstCase, lfosApart, hostFlushesDenormals };

/** The whole processor in blocks of state.range (0) samples. */
void processor (benchmark::State& state, Setting setting)
{
    SarovinAudioProcessor sarovin;
    const bool worst = setting == Setting::worstCase || setting == Setting::lfosApart;
    if (setting == Setting::threeChains || worst)
    {
        setParameter (sarovin, "Chain_Bypass_1", 0.0f);
        setParameter (sarovin, "Chain_Bypass_2", 0.0f);
        setParameter (sarovin, "Chain2_Serial_Mode", 1.0f);
    }

    if (setting == Setting::oneLfo)
    {
        // The default sound with the first LFO sweeping the filter's cutoff: the other stages
        // stay unmodulated.
        setParameter (sarovin, "Matrix_LFO_1_to_Filter_Cut", 30.0f);
        setParameter (sarovin, "LFO_1_Rate", 2.0f);
    }

    if (worst)
    {
        for (const auto& [id, value] : worstCase::stageSettings())
            setParameter (sarovin, id, value);

        // Apart, the LFOs drive every target but one another's rates and waves: each then ticks
        // on its own, where driving one another ties their ticks together frame by frame.
        auto& matrix = sarovin.getMatrix();
        for (int t = 0; t < matrix.getNumTargets(); ++t)
            if (setting == Setting::worstCase || ! matrix.getTargetID (t).startsWith ("LFO_"))
                setParameter (sarovin, matrix.getSlotID (t, worstCase::lfoFor (t)), worstCase::depth);
    }

    // Automated, the first chain's gain takes a new value before every block, as a host's lane
    // sets it: a slow sweep from its top (0 dB) to -12 dB and back.
    auto automate = [gain = sarovin.getParameterState().getParameter ("Gainer_1_Gain"), sweep = 0.0f,
                     step = -0.0005f] (int frames) mutable {
        if (const float next = sweep + step * (float) frames; next > 0.0f || next < -12.0f)
            step = -step;
        sweep += step * (float) frames;
        const float value = gain->convertTo0to1 (sweep);
        gain->setValue (value);
        gain->sendValueChangedMessageToListeners (value);
    };
    const bool automated = setting == Setting::automated;

    const int size = (int) state.range (0);
    sarovin.prepareToPlay (sampleRate, size);
    juce::MidiBuffer midi;
    const auto input = noiseBlock();
    // As a host hands its buffers over in place: each block refers to its frames of one period
    // of the input, which is written afresh once a period, so that the figures are the
    // processor's own and not those of copying the input into it block by block (for lone
    // frames, that copying would cost a tenth as much again as the frame).
    juce::AudioBuffer<float> period (2, blockSize);
    std::vector<juce::AudioBuffer<float>> blocks;
    blocks.reserve ((size_t) (blockSize / size + 1));
    for (int start = 0; start < blockSize; start += size)
        blocks.emplace_back (period.getArrayOfWritePointers(), 2, start, juce::jmin (size, blockSize - start));
    // Hosts that run their audio threads with flush-to-zero set (JUCE's own player does) spare
    // the processor the setting and the restoring of the mode in every block.
    std::optional<juce::ScopedNoDenormals> hostMode;
    if (setting == Setting::hostFlushesDenormals)
        hostMode.emplace();

    const auto processInput = [&] {
        for (int ch = 0; ch < 2; ++ch)
            period.copyFrom (ch, 0, input, ch, 0, blockSize);

        for (auto& block : blocks)
        {
            if (automated)
                automate (block.getNumSamples());

            sarovin.processBlock (block, midi);
        }
    };

    // The figures are of the running sound: the glides that start the processor from its
    // construction's values are left behind first. Each block restarts them, and a glide that
    // stops only when its step no longer moves it can take six seconds or so: the stages start
    // in every block until then. An automated gain never lets them rest.
    const auto warmUpFrames = [] (double seconds) { return (int) (seconds * sampleRate); };
    int warmedUp = 0;
    for (; warmedUp < warmUpFrames (5.0); warmedUp += blockSize)
        processInput();
    for (; ! automated && ! sarovin.didStagesRestInLastBlock() && warmedUp < warmUpFrames (20.0); warmedUp += blockSize)
        processInput();

    for (auto _ : state)
        processInput();

    state.counters["time/frame"] = benchmark::Counter ((double) state.iterations() * blockSize,
                                                       benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

/** The modules' reset that a preset recall does under the callback lock, with all three chains
    running: after one block (state.range (0) = 0) or after 5 s, once every line has wrapped. */
void moduleReset (benchmark::State& state)
{
    SarovinAudioProcessor sarovin;
    setParameter (sarovin, "Chain_Bypass_1", 0.0f);
    setParameter (sarovin, "Chain_Bypass_2", 0.0f);
    sarovin.prepareToPlay (sampleRate, blockSize);
    juce::MidiBuffer midi;
    const auto input = noiseBlock();
    juce::AudioBuffer<float> buffer (2, blockSize);
    const int blocks = state.range (0) == 0 ? 1 : (int) (5.0 * sampleRate) / blockSize;

    for (auto _ : state)
    {
        state.PauseTiming();
        for (int b = 0; b < blocks; ++b)
        {
            buffer.makeCopyOf (input, true);
            sarovin.processBlock (buffer, midi);
        }
        state.ResumeTiming();

        sarovin.resetAllModules();
    }
}

void defaultProcessor (benchmark::State& state) { processor (state, Setting::defaultSound); }
void flushingHostProcessor (benchmark::State& state) { processor (state, Setting::hostFlushesDenormals); }
void automatedProcessor (benchmark::State& state) { processor (state, Setting::automated); }
void oneLfoProcessor (benchmark::State& state) { processor (state, Setting::oneLfo); }
void threeChainProcessor (benchmark::State& state) { processor (state, Setting::threeChains); }
void worstCaseProcessor (benchmark::State& state) { processor (state, Setting::worstCase); }
void lfosApartProcessor (benchmark::State& state) { processor (state, Setting::lfosApart); }
} // namespace

// Stages: argument 0 frame by frame, 1 in block form.
BENCHMARK (pitchShifter)->Arg (0)->Arg (1);
BENCHMARK (delay)->Arg (0)->Arg (1);
BENCHMARK (gainer)->Arg (0)->Arg (1);
BENCHMARK (panner)->Arg (0)->Arg (1);
BENCHMARK (filter)->Arg (0)->Arg (1);
BENCHMARK (dcBlocker);
// The processor: argument the block size; 512 frames per iteration.
BENCHMARK (defaultProcessor)->Arg (1)->Arg (32)->Arg (64)->Arg (256)->Arg (512);
// The default sound on a host's thread that flushes denormals itself.
BENCHMARK (flushingHostProcessor)->Arg (1)->Arg (256);
BENCHMARK (automatedProcessor)->Arg (32)->Arg (256);
BENCHMARK (oneLfoProcessor)->Arg (32)->Arg (256);
BENCHMARK (threeChainProcessor)->Arg (32)->Arg (256);
BENCHMARK (worstCaseProcessor)->Arg (1)->Arg (32)->Arg (256);
BENCHMARK (lfosApartProcessor)->Arg (1)->Arg (32)->Arg (256);
// The recall's reset: argument 0 after one block, 1 after 5 s of audio.
BENCHMARK (moduleReset)->Arg (0)->Arg (1)->Iterations (40);

int main (int argc, char** argv)
{
    const juce::ScopedJuceInitialiser_GUI juce;
    // --baseline-form times the kernels' baseline form on a processor with AVX2 too.
    for (int i = 1; i < argc; ++i)
        if (std::string_view (argv[i]) == "--baseline-form")
        {
            crv::avx2Form::setOn (false);
            std::copy (argv + i + 1, argv + argc, argv + i);
            --argc;
            break;
        }
    std::printf ("Kernels in their %s form\n", crv::avx2Form::isOn() ? "AVX2" : "baseline");
    // The console's report ends with the goals; another format (--benchmark_format) goes as it is.
    const bool console = std::none_of (argv + 1, argv + argc, [] (const char* arg) {
        const std::string_view a (arg);
        return a.rfind ("--benchmark_format=", 0) == 0 && a != "--benchmark_format=console";
    });
    benchmark::Initialize (&argc, argv);
    if (console)
    {
        GoalSummary summary (sampleRate, isatty (fileno (stdout)) != 0 ? GoalSummary::OO_Color : GoalSummary::OO_None);
        benchmark::RunSpecifiedBenchmarks (&summary);
    }
    else
        benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
