#include "LFOModulator.h"

#include "ModulationMatrix.h"
#include "core/ModulationLaw.h"
#include "core/ParameterIndices.h"
#include "core/Parameters.h"
#include "core/TempoDivisions.h"
#include "core/TempoInfo.h"

#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <utility>

namespace crv
{

namespace
{
const char* const suffixes[] = { "_Rate", "_Synced_Rate", "_Sync", "_Wave", "_High_Rate_Enable", "_High_Rate" };
static_assert (std::size (suffixes) == lfoParameter::count);

enum Target { rateTarget, waveTarget }; // in getParameterIDs order
const char* const waveNames[] = { "SINE", "SQUARE", "SAW UP", "SAW DOWN", "TRIANGLE", "RANDOM", "SMOOTH RANDOM" };

/** f (std::integral_constant<std::size_t, k>()) for each k in turn, unrolled. */
template <std::size_t... k, typename Function>
forcedinline void forEachOf (std::index_sequence<k...>, Function&& f) noexcept
{
    (f (std::integral_constant<std::size_t, k>()), ...);
}

/** values[source], or 0 for a source of -1 (a drive without a source reads a zero). The jump on a
    source that holds through the block is predicted, and the value goes from register to
    register, where an indexed read would store and load it. Sources run below count; the cases
    past it are never taken. */
template <std::size_t count>
forcedinline float valueFrom (const float (&values)[count], int source) noexcept
{
    static_assert (count >= 1 && count <= 4);
    constexpr std::size_t last = count - 1;
    switch (source)
    {
        case 0: return values[0];
        case 1: return values[std::min<std::size_t> (1, last)];
        case 2: return values[std::min<std::size_t> (2, last)];
        case 3: return values[std::min<std::size_t> (3, last)];
        default: return 0.0f;
    }
}

/** A drive's amount: its half depth times values[source], limited (0 for a drive without a
    source, whose depth is 0). */
template <std::size_t count>
forcedinline float amountFrom (const float (&values)[count], int source, float halfDepth) noexcept
{
    return ModulationMatrix::SlotRange::limited (valueFrom (values, source) * halfDepth, 1.0f, 1.0f);
}
} // namespace

juce::String LFOModulator::waveName (int waveNumber)
{
    return juce::isPositiveAndBelow (waveNumber, numWaves) ? juce::String (waveNames[waveNumber]) : juce::String();
}

void LFOModulator::takeSteps (Table& table) noexcept
{
    for (int i = 0; i < tableSize; ++i)
        table[(size_t) i].step = table[(size_t) ((i + 1) % tableSize)].level - table[(size_t) i].level;
}

const LFOModulator::Table* LFOModulator::fixedTables()
{
    static const std::array<Table, numFixedWaves> fixed = [] {
        constexpr int n = tableSize;
        constexpr int half = n / 2;
        const double sineStep = juce::MathConstants<double>::twoPi / (double) (float) n;

        std::array<Table, numFixedWaves> t {};
        for (int i = 0; i < n; ++i)
        {
            const float x = (float) i / (float) n;
            t[sine][(size_t) i].level = (float) std::sin (i * sineStep);
            t[square][(size_t) i].level = i < half ? 1.0f : -1.0f;
            t[sawUp][(size_t) i].level = x * 2.0f - 1.0f;
            t[sawDown][(size_t) i].level = (1.0f - x) * 2.0f - 1.0f;
            t[triangle][(size_t) i].level = i < half ? ((float) i / (float) half) * 2.0f - 1.0f
                                                     : (1.0f - (float) (i - half) / (float) half) * 2.0f - 1.0f;
        }

        for (auto& table : t)
            takeSteps (table);
        return t;
    }();
    return fixed.data();
}

LFOModulator::LFOModulator (const juce::String& instanceName) : Modulator (instanceName)
{
    constexpr int n = tableSize;

    juce::Random randomLevels, smoothLevels;
    randomLevels.setSeedRandomly();
    smoothLevels.setSeedRandomly();

    auto& randomTable = randomTables[random - numFixedWaves];
    for (int i = 0; i < n; ++i)
        randomTable[(size_t) i].level = randomLevels.nextFloat() * 2.0f - 1.0f;

    // Smooth random: a random point every 16 entries, straight steps in between, the last
    // segment leading back to the first point.
    constexpr int spacing = 16;
    auto& smooth = randomTables[smoothRandom - numFixedWaves];
    for (int i = 0; i < n; i += spacing)
        smooth[(size_t) i].level = smoothLevels.nextFloat() * 2.0f - 1.0f;

    for (int i = 0; i < n; i += spacing)
    {
        const float from = smooth[(size_t) i].level;
        const float to = smooth[(size_t) ((i + spacing) % n)].level;
        for (int j = 1; j < spacing; ++j)
            smooth[(size_t) (i + j)].level = from + (to - from) * (float) j / (float) spacing;
    }

    for (auto& table : randomTables)
        takeSteps (table);
    tables = { fixedTables()->data(), randomTables[0].data() };
}

void LFOModulator::createParameters (juce::AudioProcessorValueTreeState& state)
{
    const auto waveText = [] (float v) { return waveName (juce::roundToInt (v)); };

    waveValue = createParameter (state, { getParameterID (lfoParameter::wave),
                                          name + " Wave",
                                          {},
                                          { 0.0f, (float) (numWaves - 1), 1.0f, 1.0f },
                                          0.0f,
                                          waveText });
    rateValue = createParameter (state, { getParameterID (lfoParameter::rate),
                                          name + " Rate",
                                          "Hz",
                                          { 0.001f, maxFreeRate, 0.001f, 0.05f },
                                          1.0f,
                                          valueTexts::hertzFine });
    syncValue = createSwitchParameter (state, getParameterID (lfoParameter::sync), name + " Sync");
    syncedRateValue = createParameter (state, { getParameterID (lfoParameter::syncedRate),
                                                name + " Synced Rate",
                                                {},
                                                { 0.0f, (float) tempoDivisions::lastIndex, 1.0f, 1.0f },
                                                3.0f,
                                                valueTexts::tempoDivision });
    highRateEnableValue = createSwitchParameter (state, getParameterID (lfoParameter::highRateEnable),
                                                 name + " High Rate Enable");
    highRateValue = createParameter (state, { getParameterID (lfoParameter::highRate),
                                              name + " High Rate",
                                              "Hz",
                                              { 20.0f, maxHighRate, 1.0f, 0.1f },
                                              60.0f,
                                              valueTexts::hertz });
}

juce::Array<juce::String> LFOModulator::getParameterIDs() const
{
    return { getParameterID (lfoParameter::rate), getParameterID (lfoParameter::wave) };
}

juce::String LFOModulator::getParameterID (int index) const
{
    return juce::isPositiveAndBelow (index, (int) lfoParameter::count) ? name + suffixes[index] : juce::String();
}

void LFOModulator::prepareToPlay (double newSampleRate, int)
{
    catchUp();
    updateSampleRate (newSampleRate);
    cycle.phase = 0.0;
}

float LFOModulator::syncedRate (float amount) const noexcept
{
    const float msPerBar = tempo != nullptr ? tempo->msPerBar : 2000.0f;
    const float division = towardsTop (rawSyncedRate, (float) tempoDivisions::lastIndex, amount);
    return 1000.0f / (msPerBar / tempoDivisions::cyclesPerBar (juce::roundToInt (division)));
}

void LFOModulator::Drive::take (const ModulationMatrix::SlotRange* targetRange, float global) noexcept
{
    range = targetRange;
    const bool one = range != nullptr && range->end - range->first == 1;
    value = one ? range->first->source->getValueLocation() : (range == nullptr ? &noSource : nullptr);
    depth = one ? range->first->depth : 0.0f;
    scale = one ? range->scale : 1.0f;
    reading = ModulationMatrix::SlotRange::Reading::of (one && range->first->inverted);
    // value * 1 + 0 is value but for -0, which gives +0: an amount whose zero's sign nothing reads.
    plain = isLone() && reading.sign == 1.0f && reading.offset == 0.0f && scale == 1.0f && global == 1.0f;
}

void LFOModulator::startBlock()
{
    syncOn = isSwitchOn (syncValue);
    highRateOn = isSwitchOn (highRateEnableValue);
    rawRate = rateValue->load (std::memory_order_relaxed);
    rawSyncedRate = syncedRateValue->load (std::memory_order_relaxed);
    rawHighRate = highRateValue->load (std::memory_order_relaxed);
    rawWave = waveValue->load (std::memory_order_relaxed);
    unsyncedRateLaw = highRateOn ? TowardsTop (rawHighRate, maxHighRate) : TowardsTop (rawRate, maxFreeRate);
    waveLaw = TowardsTop (rawWave, (float) (numWaves - 1));

    const double newIncrement = samplePeriod * (double) rateInHz (0.0f);

    // Deferred ticks were all at the old rate.
    if (newIncrement != increment)
        catchUp();

    wave = juce::jlimit (0, numWaves - 1, juce::roundToInt (rawWave));
    increment = newIncrement;

    Modulator::startBlock();

    globalScale = isModulated ? matrix->getGlobalScale() : 1.0f;
    rateDrive.take (isModulated ? matrix->getSourceTargetRange (targetIndices[rateTarget]) : nullptr, globalScale);
    waveDrive.take (isModulated ? matrix->getSourceTargetRange (targetIndices[waveTarget]) : nullptr, globalScale);
}

float LFOModulator::tick()
{
    catchUp();

    if (isModulated)
        followModulation<false>();

    return advance();
}

void LFOModulator::renderTicks (float* values, int numSamples)
{
    if (isModulated)
    {
        Modulator::renderTicks (values, numSamples);
        return;
    }

    // tick without modulation: the rate and wave hold for the block.
    catchUp();
    for (int i = 0; i < numSamples; ++i)
        values[i] = advance();
}

void LFOModulator::skip (int numSamples)
{
    if (isModulated)
    {
        Modulator::skip (numSamples);
        return;
    }

    const long long ticks = deferredTicks + juce::jmax (0, numSamples);
    deferredTicks = 0;
    if (ticks > 0)
        skipTicks (ticks);
}

void LFOModulator::skipUnread (int numSamples)
{
    if (isModulated)
        Modulator::skip (numSamples);
    else if (numSamples > 0)
        deferredTicks += numSamples;
}

void LFOModulator::skipTicks (long long numSamples) noexcept
{
    // The ticks before the last, as tick() would take them: each one's starting phase is
    // first + k * increment (k = 0..passed-1), and a cycle counts on the tick after a wrap.
    if (const long long passed = numSamples - 1; passed > 0)
    {
        const double first = cycle.phase;
        if (cycle.previousPhase > first)
            cycle.counter = (cycle.counter + 1) % tableSize;

        const double lastStart = first + (double) (passed - 1) * increment;
        const double wrapsBeforeLast = std::floor (lastStart);
        cycle.counter = (int) ((cycle.counter + (long long) wrapsBeforeLast) % tableSize);
        cycle.previousPhase = lastStart - wrapsBeforeLast;

        const double end = lastStart + increment;
        cycle.phase = end - std::floor (end);
    }

    advance();
}

float LFOModulator::processBlock (juce::AudioBuffer<float>& buffer)
{
    for (int i = 0; i < buffer.getNumSamples(); ++i)
        tick();

    return value;
}

void LFOModulator::WaveSteps::take (TowardsTop<float> newLaw, float halfDepth) noexcept
{
    jassert (halfDepth >= 0.0f);
    if (taken && halfDepth == takenHalfDepth && newLaw.value == law.value && newLaw.span == law.span)
        return;

    taken = true;
    law = newLaw;
    takenHalfDepth = halfDepth;

    const auto waveFor = [newLaw, halfDepth] (float value) {
        return waveOf (newLaw, ModulationMatrix::SlotRange::limited (value * halfDepth, 1.0f, 1.0f));
    };
    // The finite floats as unsigned keys in the same order, to search them by halves.
    const auto keyOf = [] (float x) {
        std::uint32_t u;
        std::memcpy (&u, &x, sizeof u);
        return (u & 0x80000000u) != 0 ? ~u : (u | 0x80000000u);
    };
    const auto floatOf = [] (std::uint32_t key) {
        const std::uint32_t u = (key & 0x80000000u) != 0 ? (key & 0x7fffffffu) : ~key;
        float x;
        std::memcpy (&x, &u, sizeof x);
        return x;
    };
    const auto bottom = keyOf (-std::numeric_limits<float>::max());
    const auto top = keyOf (std::numeric_limits<float>::max());
    lowest = waveFor (floatOf (bottom));
    const int highest = waveFor (floatOf (top));

    for (int j = 0; j < maxSteps; ++j)
    {
        const int waveReached = lowest + j + 1;
        if (waveReached > highest)
        {
            steps[j] = std::numeric_limits<float>::infinity();
            continue;
        }

        // The lowest value whose wave is waveReached or above.
        auto below = bottom, reaches = top;
        while (below < reaches)
        {
            const auto middle = below + (reaches - below) / 2;
            if (waveFor (floatOf (middle)) >= waveReached)
                reaches = middle;
            else
                below = middle + 1;
        }
        steps[j] = floatOf (reaches);
    }
}

bool LFOModulator::takePlainLanes (LFOModulator* const* lfos, std::size_t count) noexcept
{
    if (count > maxPlainLanes)
        return false;

    const auto sourceOf = [lfos, count] (const Drive& drive) {
        for (std::size_t j = 0; j < count; ++j)
            if (drive.value == lfos[j]->getValueLocation())
                return (int) j;
        return -1;
    };
    // A drive without a source reads a zero, at a depth of 0, and its amount is 0.
    const auto readsNone = [] (const Drive& drive) { return drive.value == &Drive::noSource; };

    for (std::size_t k = 0; k < count; ++k)
    {
        LFOModulator& lfo = *lfos[k];
        PlainLane& lane = lfo.plainLane;
        lane.tables = lfo.tables;
        lane.samplePeriod = lfo.samplePeriod;
        lane.rateLaw = lfo.unsyncedRateLaw;
        lane.rateHalfDepth = lfo.rateDrive.depth * 0.5f;
        lane.rateSource = sourceOf (lfo.rateDrive);
        lane.waveSource = sourceOf (lfo.waveDrive);
        lane.waveSteps.take (lfo.waveLaw, lfo.waveDrive.depth * 0.5f);

        if ((lane.rateSource < 0 && ! readsNone (lfo.rateDrive))
            || (lane.waveSource < 0 && ! readsNone (lfo.waveDrive)))
            return false;
    }

    return true;
}

template <std::size_t count>
void LFOModulator::renderPlainTicksOf (LFOModulator* const* lfos, float* const* rows, std::size_t frames) noexcept
{
    // What the ticks move, held in registers for the block.
    Cycle cycles[count];
    double increments[count];
    int waves[count];
    // Each LFO's level + 1 as its last tick left it: twice its value. A drive's depth times the
    // value is half the depth times this, exactly (the halving and the doubling are exact), and
    // the value's own halving is left off the path from one LFO's tick to the next one's.
    float twice[count];

    for (std::size_t k = 0; k < count; ++k)
    {
        const LFOModulator& lfo = *lfos[k];
        cycles[k] = lfo.cycle;
        increments[k] = lfo.increment;
        waves[k] = lfo.wave;
        twice[k] = lfo.value * 2.0f;
    }

    for (std::size_t i = 0; i < frames; ++i)
    {
        forEachOf (std::make_index_sequence<count>(), [&] (auto k) {
            const PlainLane& lane = lfos[k]->plainLane;
            const float rateAmount = amountFrom (twice, lane.rateSource, lane.rateHalfDepth);
            increments[k] = lane.samplePeriod * (double) unsyncedRateOf (lane.rateLaw, rateAmount);
            waves[k] = lane.waveSteps.waveAt (valueFrom (twice, lane.waveSource));

            twice[k] = step (cycles[k], lane.tables, waves[k], increments[k]) + 1.0f;
            rows[k][i] = twice[k] * 0.5f;
        });
    }

    for (std::size_t k = 0; k < count; ++k)
    {
        LFOModulator& lfo = *lfos[k];
        lfo.cycle = cycles[k];
        lfo.increment = increments[k];
        lfo.wave = waves[k];
        lfo.value = twice[k] * 0.5f;
    }
}

void LFOModulator::renderPlainTicks (LFOModulator* const* lfos, std::size_t count, float* const* rows,
                                     std::size_t frames) noexcept
{
    switch (count)
    {
        case 1: renderPlainTicksOf<1> (lfos, rows, frames); break;
        case 2: renderPlainTicksOf<2> (lfos, rows, frames); break;
        case 3: renderPlainTicksOf<3> (lfos, rows, frames); break;
        case 4: renderPlainTicksOf<4> (lfos, rows, frames); break;
        default: jassertfalse; break;
    }
}

} // namespace crv
