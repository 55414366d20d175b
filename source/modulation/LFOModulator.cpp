#include "LFOModulator.h"

#include "ModulationMatrix.h"
#include "core/ModulationLaw.h"
#include "core/ParameterIndices.h"
#include "core/Parameters.h"
#include "core/TempoDivisions.h"
#include "core/TempoInfo.h"

#include <cmath>

namespace crv
{

namespace
{
const char* const suffixes[] = { "_Rate", "_Synced_Rate", "_Sync", "_Wave", "_High_Rate_Enable", "_High_Rate" };
static_assert (std::size (suffixes) == lfoParameter::count);

enum Target { rateTarget, waveTarget }; // in getParameterIDs order
const char* const waveNames[] = { "SINE", "SQUARE", "SAW UP", "SAW DOWN", "TRIANGLE", "RANDOM", "SMOOTH RANDOM" };
} // namespace

juce::String LFOModulator::waveName (int waveNumber)
{
    return juce::isPositiveAndBelow (waveNumber, numWaves) ? juce::String (waveNames[waveNumber]) : juce::String();
}

LFOModulator::LFOModulator (const juce::String& instanceName) : Modulator (instanceName)
{
    constexpr int n = tableSize;
    constexpr int half = n / 2;
    const double sineStep = juce::MathConstants<double>::twoPi / (double) (float) n;

    juce::Random randomLevels, smoothLevels;
    randomLevels.setSeedRandomly();
    smoothLevels.setSeedRandomly();

    for (int i = 0; i < n; ++i)
    {
        const float x = (float) i / (float) n;
        tables[sine][(size_t) i].level = (float) std::sin (i * sineStep);
        tables[square][(size_t) i].level = i < half ? 1.0f : -1.0f;
        tables[sawUp][(size_t) i].level = x * 2.0f - 1.0f;
        tables[sawDown][(size_t) i].level = (1.0f - x) * 2.0f - 1.0f;
        tables[triangle][(size_t) i].level = i < half ? ((float) i / (float) half) * 2.0f - 1.0f
                                                      : (1.0f - (float) (i - half) / (float) half) * 2.0f - 1.0f;
        tables[random][(size_t) i].level = randomLevels.nextFloat() * 2.0f - 1.0f;
    }

    // Smooth random: a random point every 16 entries, straight steps in between, the last
    // segment leading back to the first point.
    constexpr int spacing = 16;
    auto& smooth = tables[smoothRandom];
    for (int i = 0; i < n; i += spacing)
        smooth[(size_t) i].level = smoothLevels.nextFloat() * 2.0f - 1.0f;

    for (int i = 0; i < n; i += spacing)
    {
        const float from = smooth[(size_t) i].level;
        const float to = smooth[(size_t) ((i + spacing) % n)].level;
        for (int j = 1; j < spacing; ++j)
            smooth[(size_t) (i + j)].level = from + (to - from) * (float) j / (float) spacing;
    }

    // The last entry steps towards the first.
    for (auto& table : tables)
        for (int i = 0; i < n; ++i)
            table[(size_t) i].step = table[(size_t) ((i + 1) % n)].level - table[(size_t) i].level;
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
    phase = 0.0;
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
        const double first = phase;
        if (previousPhase > first)
            cycleCounter = (cycleCounter + 1) % tableSize;

        const double lastStart = first + (double) (passed - 1) * increment;
        const double wrapsBeforeLast = std::floor (lastStart);
        cycleCounter = (int) ((cycleCounter + (long long) wrapsBeforeLast) % tableSize);
        previousPhase = lastStart - wrapsBeforeLast;

        const double end = lastStart + increment;
        phase = end - std::floor (end);
    }

    advance();
}

float LFOModulator::processBlock (juce::AudioBuffer<float>& buffer)
{
    for (int i = 0; i < buffer.getNumSamples(); ++i)
        tick();

    return value;
}

} // namespace crv
