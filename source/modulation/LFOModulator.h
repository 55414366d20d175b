#pragma once

#include "ModulationMatrix.h"
#include "Modulator.h"
#include "core/ModulationLaw.h"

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
    static constexpr float maxFreeRate = 20.0f;
    static constexpr float maxHighRate = 1000.0f;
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

    /** True while the LFO is modulated and no more than one source drives its rate or its wave:
        a caller may then tick it with modulatedTick in a loop of its own. */
    bool ticksOnLoneDrives() const noexcept { return isModulated && rateDrive.isLone() && waveDrive.isLone(); }
    /** Takes the ticks that skipUnread deferred, before modulatedTick. */
    void prepareModulatedTicks() noexcept { catchUp(); }
    /** tick while ticksOnLoneDrives, compiled into the caller's loop; until the next skipUnread. */
    float modulatedTick() noexcept
    {
        followModulation<true>();
        return advance();
    }

    /** True while ticksOnLoneDrives, both drives read their source's value as it stands under
        scales of 1, and the rate is free (not synced): renderPlainTicks then stands for
        modulatedTick. */
    bool ticksPlainly() const noexcept { return ticksOnLoneDrives() && rateDrive.plain && waveDrive.plain && ! syncOn; }
    static constexpr std::size_t maxPlainLanes = 4;
    /** Takes, in each of count LFOs that ticksPlainly (the ticking sources of a block, in source
        order), what renderPlainTicks reads of it: once they have started, until their next start.
        False, with the lanes left unfit, for more than maxPlainLanes of them, or for a drive that
        reads another source (a drive without a source reads none). */
    static bool takePlainLanes (LFOModulator* const* lfos, std::size_t count) noexcept;
    /** modulatedTick of each of the LFOs of takePlainLanes, in turn, frame by frame, each tick's
        value to the LFO's row: the same ticks, with the LFOs' states held in registers for the
        block and each drive read straight from the LFO that ticks its source. */
    static void renderPlainTicks (LFOModulator* const* lfos, std::size_t count, float* const* rows,
                                  std::size_t frames) noexcept;

    /** The wave that a plain wave drive gives for its source's value, as the tick's waveOf gives
        it for the drive's limited amount, worked out by comparisons: the wave is a step function
        of the value that never falls (a plain drive's depth is never negative: a negative depth
        inverts the reading), so it is the lowest wave plus the number of steps that the value
        reaches. The comparisons stop at the first step not reached: while the wave holds, the
        processor predicts where they stop, and the wave is known before the value that it
        follows. */
    class WaveSteps
    {
    public:
        static constexpr int maxSteps = numWaves - 1;

        /** Works the steps out for a law and half a depth (not negative), unless they are the last
            ones'. */
        void take (TowardsTop<float> newLaw, float halfDepth) noexcept;
        /** waveOf (law, the half depth times value, limited to 0..1). */
        int waveAt (float value) const noexcept
        {
            int reached = 0;
            while (reached < maxSteps && value >= steps[reached])
                ++reached;
            return lowest + reached;
        }

    private:
        int lowest = 0;
        float steps[maxSteps] {}; // rising; infinite for a wave that no finite value reaches
        // What they were worked out from.
        TowardsTop<float> law { 0.0f, 0.0f };
        float takenHalfDepth = 0.0f;
        bool taken = false;
    };

    /** Phase advance per sample, in cycles. */
    double getIncrement() const noexcept { return increment; }

    /** "SINE", "SQUARE", ...; empty outside 0..6. */
    static juce::String waveName (int waveNumber);

private:
    /** The rate that this block's parameters give, moved by the rate's amount of modulation. */
    float rateInHz (float amount) const noexcept { return syncOn ? syncedRate (amount) : unsyncedRate (amount); }
    /** rateInHz while synced: out of the ticks' way, as it calls into the tempo divisions. */
    [[gnu::noinline]] float syncedRate (float amount) const noexcept;
    /** A wave's table entry: its level, and the step from it to the next entry's level (the first
        entry's, after the last), as the interpolation would subtract them. */
    struct Entry
    {
        float level, step;
    };
    using Table = std::array<Entry, tableSize>;
    static constexpr int numFixedWaves = random;
    /** The tables of the waves that draw nothing from a random generator, sine to triangle, the
        same for every LFO: built once, and shared so that LFOs ticking side by side read the
        same entries from the cache. */
    static const Table* fixedTables();
    /** Sets each entry's step towards the next one's level (the first one's, after the last). */
    static void takeSteps (Table& table) noexcept;
    /** Where the ticks stand. The phase, in cycles, is kept in double precision: in single
        precision the slowest rates (0.001 Hz is about 5e-9 cycles per sample at 192 kHz) stop
        advancing within minutes. */
    struct Cycle
    {
        double phase = 0.0;
        double previousPhase = 0.0; // the phase at the start of the last tick
        int counter = 0; // cycles completed, modulo tableSize: the random shapes' position
    };
    /** Where the ticks read the waves' tables: the fixed waves' (the first one's entry 0, the
        others following), and the LFO's own random waves' (likewise). */
    struct Tables
    {
        const Entry* fixed;
        const Entry* random;
    };
    /** One tick of the cycle at the increment: the wave's level (-1..1) at the tick's start, from
        its table, interpolated. */
    static float step (Cycle& cycle, Tables waveTables, int waveNumber, double increment) noexcept;
    /** The table's level at position 0..1 (never below 0), interpolated. */
    static float levelAt (const Entry* table, float position) noexcept;
    /** The unsynced rate that a law gives for an amount of modulation. */
    static float unsyncedRateOf (TowardsTop<float> law, float amount) noexcept { return law (amount * amount); }
    /** The wave that a law gives for an amount of modulation. */
    static int waveOf (TowardsTop<float> law, float amount) noexcept
    {
        return juce::jlimit (0, numWaves - 1, (int) law (amount));
    }
    /** The free or audio-range rate that this block's parameters give, moved by the rate's amount
        of modulation (as rateInHz gives it while not synced). */
    float unsyncedRate (float amount) const noexcept { return unsyncedRateOf (unsyncedRateLaw, amount); }
    template <std::size_t count>
    static void renderPlainTicksOf (LFOModulator* const* lfos, float* const* rows, std::size_t frames) noexcept;
    /** A modulated tick's increment and wave, from its amounts of the moment (lone: while both
        drives are lone). */
    template <bool lone>
    void followModulation() noexcept;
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

    // A wave's table lies at a fixed distance from the first one of its kind: its address takes
    // no load.
    std::array<Table, numWaves - numFixedWaves> randomTables;
    Tables tables;
    Cycle cycle;
    double increment = 0.0;
    long long deferredTicks = 0; // skipped but not yet applied to the phase, all at increment
    int wave = sine;
    bool syncOn = false;
    bool highRateOn = false;

    // This block's parameters, which modulated ticks move.
    float rawRate = 1.0f, rawSyncedRate = 0.0f, rawHighRate = 0.0f, rawWave = 0.0f;
    // How a modulated tick takes the sum of the rate's and of the wave's modulation: from the one
    // source that drives the target, read in place, or from the target's slots.
    struct Drive
    {
        const ModulationMatrix::SlotRange* range = nullptr; // nullptr while the target is not active
        // While one source at most drives the target: that source's value (or, while none does, a
        // zero at a depth of 0), the slot's depth and reading, and the target's scale. value is
        // nullptr while several sources drive it.
        const float* value = nullptr;
        float depth = 0.0f, scale = 1.0f;
        ModulationMatrix::SlotRange::Reading reading;
        // While lone: the slot reads the value as it stands and both scales are 1.
        bool plain = false;
        static constexpr float noSource = 0.0f;

        /** Takes the target's range and, under the global scale, how its amount is worked out. */
        void take (const ModulationMatrix::SlotRange* targetRange, float global) noexcept;
        bool isLone() const noexcept { return value != nullptr; }
        /** amount while isLone. The sum's 0 + term is left out: it differs from the term only for
            a term of -0, whose amount of -0 moves the rate (squared, or while synced a product
            added to the set division, then rounded) and the wave (a product added to the set
            wave, then truncated) exactly as an amount of 0 does. */
        float loneAmount (float global) const noexcept
        {
            // Plain, the reading and the two scales would each give their input back, and are
            // left off the chain from one LFO's value to the next one's.
            if (plain)
                return plainAmount();
            return ModulationMatrix::SlotRange::limited (depth * reading (*value), scale, global);
        }
        /** loneAmount while plain. */
        float plainAmount() const noexcept { return ModulationMatrix::SlotRange::limited (depth * *value, 1.0f, 1.0f); }
        /** The target's amount, as ModulationMatrix::SlotRange::amountOf gives it but for the sign
            of a zero. */
        float amount (float global) const noexcept { return isLone() ? loneAmount (global) : range->amount (global); }
    };
    Drive rateDrive, waveDrive;
    /** What renderPlainTicks reads of the LFO: its tables and rate law, each drive's source (the
        place of the ticking LFO whose value it reads, or -1 for none), half the rate's depth, and
        the wave's steps. */
    struct PlainLane
    {
        Tables tables;
        double samplePeriod;
        TowardsTop<float> rateLaw { 0.0f, 0.0f };
        float rateHalfDepth;
        int rateSource, waveSource;
        WaveSteps waveSteps;
    };
    PlainLane plainLane {};
    float globalScale = 1.0f;
    // This block's laws of the unsynced rate (the free or the audio range's) and of the wave.
    TowardsTop<float> unsyncedRateLaw { 1.0f, maxFreeRate }, waveLaw { 0.0f, (float) (numWaves - 1) };

    std::atomic<float>* rateValue = nullptr;
    std::atomic<float>* waveValue = nullptr;
    std::atomic<float>* syncedRateValue = nullptr;
    std::atomic<float>* syncValue = nullptr;
    std::atomic<float>* highRateEnableValue = nullptr;
    std::atomic<float>* highRateValue = nullptr;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (LFOModulator)
};

forcedinline float LFOModulator::levelAt (const Entry* table, float position) noexcept
{
    float f = position * (float) tableSize;
    if (f >= (float) tableSize)
        f = (float) (tableSize - 1);

    // The phase and the cycle count are never negative, so truncation is the floor.
    const int i = juce::jmax (0, (int) f);
    const Entry entry = table[(size_t) i];
    return entry.level + entry.step * (f - (float) i);
}

forcedinline float LFOModulator::step (Cycle& cycle, Tables waveTables, int waveNumber, double increment) noexcept
{
    const double old = cycle.phase;
    cycle.phase = old + increment;
    if (cycle.phase >= 1.0)
        cycle.phase -= 1.0;

    const bool randomShape = waveNumber == random || waveNumber == smoothRandom;
    const float position = randomShape ? (float) cycle.counter * (1.0f / (float) tableSize) : (float) old;
    const Entry* const table = randomShape ? waveTables.random + (size_t) (waveNumber - random) * tableSize
                                           : waveTables.fixed + (size_t) waveNumber * tableSize;
    const float level = levelAt (table, position);

    // The count is never negative: the mask is the remainder.
    if (cycle.previousPhase > old)
        cycle.counter = (cycle.counter + 1) & (tableSize - 1);
    cycle.previousPhase = old;
    return level;
}

forcedinline float LFOModulator::advance() noexcept
{
    value = (step (cycle, tables, wave, increment) + 1.0f) * 0.5f;
    return value;
}

template <bool lone>
forcedinline void LFOModulator::followModulation() noexcept
{
    // The parameters as the block found them, each moved by its amount of the moment.
    const auto amountOf = [this] (const Drive& drive) {
        return lone ? drive.loneAmount (globalScale) : drive.amount (globalScale);
    };
    increment = samplePeriod * (double) rateInHz (amountOf (rateDrive));
    wave = waveOf (waveLaw, amountOf (waveDrive));
}

} // namespace crv
