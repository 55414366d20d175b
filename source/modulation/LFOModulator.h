#pragma once

#include "ModulationMatrix.h"
#include "Modulator.h"

#include <array>

namespace crv
{

/** A wavetable LFO with seven shapes (sine, square, saw up, saw down, triangle, random, smooth
    random) and a free rate (0.001..20 Hz), an audio-range rate (20..1000 Hz) or a rate locked
    to the host tempo. Rate and wave are modulation targets. The parameters are taken per block;
    while modulated, the rate and shape move per sample. The random shapes step once per
    completed cycle. */
class LFOModulator : public Modulator
{
public:
    static constexpr int tableSize = 1024;
    static constexpr int numWaves = 7;
    enum Wave { sine = 0, square, sawUp, sawDown, triangle, random, smoothRandom };

    explicit LFOModulator (const juce::String& instanceName);

    void createParameters (juce::AudioProcessorValueTreeState& state) override;
    void prepareToPlay (double newSampleRate, int samplesPerBlock) override;
    float processBlock (juce::AudioBuffer<float>& buffer) override;
    void startBlock() override;
    float tick() override;
    void renderTicks (float* values, int numSamples) override;
    /** Moves the phase and the cycle count over all but the last tick at once, while no target
        modulates the rate or wave; then ticks once. */
    void skip (int numSamples) override;
    /** Counts the ticks and moves the phase over them only when it must: before the next tick
        or skip, or when the rate changes. */
    void skipUnread (int numSamples) override;
    juce::Array<juce::String> getParameterIDs() const override;
    juce::String getParameterID (int index) const override;

    /** Phase advance per sample, in cycles. */
    double getIncrement() const noexcept { return increment; }

    /** "SINE", "SQUARE", ...; empty outside 0..6. */
    static juce::String waveName (int waveNumber);

private:
    /** The rate that this block's parameters give, moved by the rate's amount of modulation. */
    float rateInHz (float amount) const noexcept;
    /** The wave's table at position 0..1 (never below 0), interpolated. */
    float readTable (int waveNumber, float position) const noexcept;
    /** One tick's phase advance, cycle count and value, at the current increment and wave. */
    float advance() noexcept;
    /** numSamples unmodulated ticks at once, the last of them taken in full. */
    void skipTicks (long long numSamples) noexcept;
    /** Takes the ticks that skipUnread deferred. */
    void catchUp() noexcept
    {
        if (deferredTicks > 0)
        {
            const auto n = deferredTicks;
            deferredTicks = 0;
            skipTicks (n);
        }
    }

    std::array<std::array<float, tableSize>, numWaves> tables;
    // The phase, in cycles, is kept in double precision: in single precision the slowest rates
    // (0.001 Hz is about 5e-9 cycles per sample at 192 kHz) stop advancing within minutes.
    double phase = 0.0;
    double increment = 0.0;
    double previousPhase = 0.0;
    long long deferredTicks = 0; // skipped but not yet applied to the phase, all at increment
    int cycleCounter = 0;
    int wave = sine;
    bool syncOn = false;
    bool highRateOn = false;

    // This block's parameters, which modulated ticks move, and the sums of the rate's and the
    // wave's modulation (nullptr while a target is not active).
    float rawRate = 1.0f, rawSyncedRate = 0.0f, rawHighRate = 0.0f, rawWave = 0.0f;
    const ModulationMatrix::SlotRange* rateSum = nullptr;
    const ModulationMatrix::SlotRange* waveSum = nullptr;
    float globalScale = 1.0f;

    std::atomic<float>* rateValue = nullptr;
    std::atomic<float>* waveValue = nullptr;
    std::atomic<float>* syncedRateValue = nullptr;
    std::atomic<float>* syncValue = nullptr;
    std::atomic<float>* highRateEnableValue = nullptr;
    std::atomic<float>* highRateValue = nullptr;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (LFOModulator)
};

} // namespace crv
