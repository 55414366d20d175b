#include "ModulationMatrix.h"

#include "LFOModulator.h"
#include "MacroModulator.h"
#include "core/Avx2Form.h"
#include "core/Parameters.h"
#include "core/TempoInfo.h"

#include <algorithm>
#include <cstring>
#include <type_traits>

#if defined(__SSE__) || defined(_M_X64)
#include <xmmintrin.h>
#define SAROVIN_MATRIX_SSE 1
#else
#define SAROVIN_MATRIX_SSE 0
#endif

namespace crv
{

const juce::String ModulationMatrix::globalScaleID = "Modulations_Global_Scale";

namespace
{
const juce::String slotPrefix = "Matrix_";

#if SAROVIN_AVX2_FORM
// GCC's and clang's generic vector of eight floats, one AVX register in the kernels' AVX2 form.
// (Never passed by value to a function or returned from one, which the baseline's calling
// convention would do differently.)
using Octet = float __attribute__ ((vector_size (32)));
#endif

/** One slot's pass over a kept target's amounts: adds depth times each frame's source value (or,
    inverted, 1 - value) to the sums so far (or, starting, to zero); finishing, scales the sums
    and limits them to 0..1. Unscaled, both scales are 1 and their products are left out. Form is
    the kernels' form it is compiled in (see core/Avx2Form.h); both give the same results. */
template <typename Form, typename Inverted, typename Starts, typename Finishes, typename Unscaled>
forcedinline void sumPass (Form, Inverted, Starts, Finishes, Unscaled, const float* values, float* amounts,
                           size_t frames, float depth, float scale, float global) noexcept
{
    size_t i = 0;
#if SAROVIN_AVX2_FORM
    if constexpr (Form::value)
    {
        // Eight frames at a time, each lane as the SSE lanes below work it out: the conditionals
        // are maxps' and minps' own, which keep jlimit's results.
        const Octet zero {}, one = zero + 1.0f;
        for (; i + 8 <= frames; i += 8)
        {
            Octet v;
            std::memcpy (&v, values + i, sizeof v);
            if constexpr (Inverted::value)
                v = one - v;
            Octet sum = depth * v;
            if constexpr (! Starts::value)
            {
                Octet before;
                std::memcpy (&before, amounts + i, sizeof before);
                sum = before + sum;
            }
            else
                sum = zero + sum;
            if constexpr (Finishes::value)
            {
                if constexpr (! Unscaled::value)
                    sum = (sum * scale) * global;
                sum = zero > sum ? zero : sum;
                sum = one < sum ? one : sum;
            }
            std::memcpy (amounts + i, &sum, sizeof sum);
        }
    }
#endif
#if SAROVIN_MATRIX_SSE
    // Four frames at a time, the same operations; max (0, x) and min (1, x) keep jlimit's
    // results, a NaN and the sign of a zero included.
    for (; i + 4 <= frames; i += 4)
    {
        __m128 v = _mm_loadu_ps (values + i);
        if constexpr (Inverted::value)
            v = _mm_sub_ps (_mm_set1_ps (1.0f), v);
        const __m128 before = Starts::value ? _mm_setzero_ps() : _mm_loadu_ps (amounts + i);
        __m128 sum = _mm_add_ps (before, _mm_mul_ps (_mm_set1_ps (depth), v));
        if constexpr (Finishes::value)
        {
            if constexpr (! Unscaled::value)
                sum = _mm_mul_ps (_mm_mul_ps (sum, _mm_set1_ps (scale)), _mm_set1_ps (global));
            sum = _mm_min_ps (_mm_set1_ps (1.0f), _mm_max_ps (_mm_setzero_ps(), sum));
        }
        _mm_storeu_ps (amounts + i, sum);
    }
#endif
    for (; i < frames; ++i)
    {
        const float term = depth * (Inverted::value ? 1.0f - values[i] : values[i]);
        float sum = (Starts::value ? 0.0f : amounts[i]) + term;
        if constexpr (Finishes::value) // jlimit (0, 1)
        {
            if constexpr (! Unscaled::value)
                sum = sum * scale * global;
            sum = std::min (std::max (sum, 0.0f), 1.0f);
        }
        amounts[i] = sum;
    }
}
} // namespace

ModulationMatrix::ModulationMatrix (juce::AudioProcessorValueTreeState& parameterState, TempoInfo* tempoInfo)
    : state (parameterState), tempo (tempoInfo), hostIsLive (juce::PluginHostType().isAbletonLive())
{}

ModulationMatrix::~ModulationMatrix()
{
    if (! depthValues.empty())
        for (int t = 0; t < getNumTargets(); ++t)
            for (int c = 0; c < columns(); ++c)
                state.removeParameterListener (getSlotID (t, c), &depthChanges);

    for (const auto& id : sourceParameterIDs)
        state.removeParameterListener (id, &sourceChanges);

    while (! sources.empty())
        sources.pop_back();
}

Modulator& ModulationMatrix::append (std::unique_ptr<Modulator> source, LFOModulator* lfo)
{
    source->createParameters (state);
    const int firstOwnTarget = getNumTargets();
    source->connectToMatrix (this, source->getParameterIDs());
    std::fill (readBySources.begin() + firstOwnTarget, readBySources.end(), true);
    ownTargets.emplace_back (firstOwnTarget, getNumTargets());

    for (int i = 0;; ++i)
    {
        const auto id = source->getParameterID (i);
        if (id.isEmpty())
            break;

        sourceParameterIDs.add (id);
        state.addParameterListener (id, &sourceChanges);
    }
    sources.push_back (std::move (source));
    lfos.push_back (lfo);
    tickingSources.reserve (sources.size());
    tickingModulatedLfos.reserve (sources.size());
    tickingIndices.reserve (sources.size());
    tickingValues.reserve (sources.size());
    idleSources.reserve (sources.size());
    lastTickSources.reserve (sources.size());
    return *sources.back();
}

Modulator& ModulationMatrix::addLFO (const juce::String& name)
{
    auto lfo = std::make_unique<LFOModulator> (name);
    lfo->setTempo (tempo);
    auto* const asLfo = lfo.get();
    auto& added = append (std::move (lfo), asLfo);
    DBG ("New LFO Initialized");
    return added;
}

Modulator& ModulationMatrix::addMacro (const juce::String& name)
{
    auto& added = append (std::make_unique<MacroModulator> (name), nullptr);
    DBG ("New Macro Modulator Initialized");
    return added;
}

int ModulationMatrix::addTarget (const juce::String& targetID)
{
    jassert (depthValues.empty()); // a target entered after the parameters would have none
    targetIDs.add (targetID);
    readBySources.push_back (false);
    return targetIDs.size() - 1;
}

juce::String ModulationMatrix::getSourceName (int index) const
{
    return juce::isPositiveAndBelow (index, getNumSources()) ? sources[(size_t) index]->getName() : juce::String();
}

juce::String ModulationMatrix::getSlotID (int targetIndex, int column) const
{
    if (! juce::isPositiveAndBelow (targetIndex, getNumTargets()) || ! juce::isPositiveAndBelow (column, columns()))
        return {};

    const auto& target = targetIDs[targetIndex];
    return column < getNumSources() ? slotPrefix + sources[(size_t) column]->getName() + "_to_" + target
                                    : slotPrefix + target + "_Global_Scale";
}

void ModulationMatrix::createMatrixParameters()
{
    for (int t = 0; t < getNumTargets(); ++t)
    {
        for (int c = 0; c < columns(); ++c)
        {
            const bool isScale = c == getNumSources();
            const auto id = getSlotID (t, c);
            auto* raw = createParameter (state, { id,
                                                  id,
                                                  "%",
                                                  { isScale ? 0.0f : -100.0f, 100.0f, 0.01f, 1.0f },
                                                  isScale ? 100.0f : 0.0f,
                                                  valueTexts::percent });
            depthValues.push_back (raw);
            state.addParameterListener (id, &depthChanges);
            rawDepths.push_back (raw->load());
            depths.push_back (rawDepths.back() * 0.01f);
            absDepths.push_back (std::abs (depths.back()));
        }

        active.push_back (false);
        modulated.push_back (false);
        firstSlots.push_back (0);
        slotRanges.emplace_back();
        livePlains.emplace_back();
    }

    firstSlots.push_back (0);
    slots.reserve ((size_t) (getNumTargets() * getNumSources()));
    keptSums.reserve ((size_t) getNumTargets());
    plainTargets.reserve ((size_t) getNumTargets());
    plainSums.reserve ((size_t) getNumTargets());

    globalScaleValue = createParameter (
        state, { globalScaleID, "Global Mod Scale", "%", { 0.0f, 100.0f, 0.01f, 1.0f }, 100.0f, valueTexts::percent });
}

void ModulationMatrix::prepareToPlay (double newSampleRate, int samplesPerBlock)
{
    passRestingTicks();
    sourcesStarted = false;
    plainLanesTaken = false;

    for (auto& source : sources)
        source->prepareToPlay (newSampleRate, samplesPerBlock);

    amountsKept = false;
    amountsCapacity = (size_t) juce::jmax (1, samplesPerBlock);
    sourceValues.assign (amountsCapacity * sources.size(), 0.0f);
    blockAmounts.assign (amountsCapacity * active.size(), 0.0f);
    noAmounts.assign (amountsCapacity, 0.0f);
    placePlainSums();
}

void ModulationMatrix::placePlainSums() noexcept
{
    plainSums.clear();
    if (blockAmounts.size() < amountsCapacity * active.size() || sourceValues.size() < amountsCapacity * sources.size())
        return;

    for (const int t : plainTargets)
    {
        const Slot& slot = *slotRanges[(size_t) t].first;
        plainSums.push_back ({ sourceValues.data() + (size_t) slot.sourceIndex * amountsCapacity,
                               blockAmounts.data() + (size_t) t * amountsCapacity, slot.depth });
    }
}

bool ModulationMatrix::renderBlockAmounts (int numSamples) noexcept
{
    const auto frames = (size_t) numSamples;
    if (numSamples < 0 || frames > amountsCapacity || blockAmounts.size() < amountsCapacity * active.size()
        || sourceValues.size() < amountsCapacity * sources.size())
        return false;

    // The sources tick frame by frame, as tickActiveSources would: a source's own modulation reads
    // the others' values of the moment. A kept target's sources all tick.
    // Each one's values go to its row, found once per block. (The vectors' data are held in
    // locals: a tick could change the members as far as the compiler knows, and they would be
    // read back after every one.)
    tickingValues.clear();
    for (const auto s : tickingIndices)
        tickingValues.push_back (sourceValues.data() + s * amountsCapacity);

    Modulator* const* const ticking = tickingSources.data();
    float* const* const rows = tickingValues.data();
    const size_t numTicking = tickingSources.size();
    if (anyTickingSourceModulated)
    {
        // A modulated LFO's tick is compiled into the loop; the other sources tick through their own.
        LFOModulator* const* const modulatedLfos = tickingModulatedLfos.data();
        for (size_t k = 0; k < numTicking; ++k)
            if (modulatedLfos[k] != nullptr)
                modulatedLfos[k]->prepareModulatedTicks();

        // LFOs that drive one another, each drive from one source under scales of 1, are the usual
        // case: their loop holds their states in registers and asks nothing of each tick.
        if (plainLanesTaken)
            LFOModulator::renderPlainTicks (modulatedLfos, numTicking, rows, frames);
        else
        {
            for (size_t i = 0; i < frames; ++i)
                for (size_t k = 0; k < numTicking; ++k)
                    rows[k][i] = modulatedLfos[k] != nullptr ? modulatedLfos[k]->modulatedTick() : ticking[k]->tick();
        }
    }
    else
    {
        // No tick reads another source's value: each source runs its block on its own.
        for (size_t k = 0; k < numTicking; ++k)
            ticking[k]->renderTicks (rows[k], numSamples);
    }

    // The sources whose last tick alone counts read nothing that moves after this: taken now, it
    // runs beside the stages' work rather than after it.
    if (frames > 0)
        for (auto* source : lastTickSources)
            source->tick();
    lastTicksTaken = true;

    inAvx2FormWherePossible ([&] (auto form) SAROVIN_KERNEL { sumKeptTargets (form, frames); });

    amountFrame = 0;
    amountsKept = true;
    return true;
}

template <typename Form>
forcedinline void ModulationMatrix::sumKeptTargets (Form form, size_t frames) noexcept
{
    // Each kept target over the whole block. Most have one source, read as it stands under
    // scales of 1: a single pass of limited products, placed beforehand.
    for (const auto& plain : plainSums)
        sumPass (form, std::false_type(), std::true_type(), std::true_type(), std::true_type(), plain.values,
                 plain.amounts, frames, plain.depth, 1.0f, 1.0f);

    // The others summed as liveAmount sums them, in slot order: the first slot's pass starts the
    // sums from zero and the last one's scales and limits them, so that a target of one source
    // takes a single pass.
    const float global = globalScale;
    for (const auto& kept : keptSums)
    {
        float* const amounts = blockAmounts.data() + (size_t) kept.target * amountsCapacity;
        const auto& range = slotRanges[(size_t) kept.target];
        const float scale = range.scale;
        const auto valuesOf = [this] (const Slot& slot) {
            return sourceValues.data() + (size_t) slot.sourceIndex * amountsCapacity;
        };

        if (kept.lone)
        {
            // Most targets have one source. Under scales of 1, each product by a scale would give
            // the sum back, and is left out.
            const Slot& slot = *range.first;
            const auto lone = [&] (auto inverted) {
                if (kept.unscaled)
                    sumPass (form, inverted, std::true_type(), std::true_type(), std::true_type(), valuesOf (slot),
                             amounts, frames, slot.depth, scale, global);
                else
                    sumPass (form, inverted, std::true_type(), std::true_type(), std::false_type(), valuesOf (slot),
                             amounts, frames, slot.depth, scale, global);
            };
            if (slot.inverted)
                lone (std::true_type());
            else
                lone (std::false_type());
            continue;
        }

        if (range.first == range.end)
            std::fill (amounts, amounts + frames, juce::jlimit (0.0f, 1.0f, 0.0f * scale * global));

        for (const auto* slot = range.first; slot != range.end; ++slot)
        {
            const auto finishing = [&] (auto inverted, auto starts) {
                if (slot + 1 == range.end)
                    sumPass (form, inverted, starts, std::true_type(), std::false_type(), valuesOf (*slot), amounts,
                             frames, slot->depth, scale, global);
                else
                    sumPass (form, inverted, starts, std::false_type(), std::false_type(), valuesOf (*slot), amounts,
                             frames, slot->depth, scale, global);
            };
            const auto starting = [&] (auto inverted) {
                if (slot == range.first)
                    finishing (inverted, std::true_type());
                else
                    finishing (inverted, std::false_type());
            };

            if (slot->inverted)
                starting (std::true_type());
            else
                starting (std::false_type());
        }
    }
}

void ModulationMatrix::prepareChangedBlock()
{
    // The depths are taken afresh only when one of them or the global scale has moved since the
    // last block; most blocks find them as they were, and then only the sources start. The depths
    // are read only when their parameters have reported a change since the last reading.
    const float scale = currentGlobalScale();
    bool changed = ! depthsTaken || scale != globalScale;
    globalScale = scale;

    const auto depthChangeCount = depthChanges.read();
    if (! depthsTaken || depthChangeCount != depthChangesRead)
    {
        depthChangesRead = depthChangeCount;

        for (size_t i = 0; i < depthValues.size(); ++i)
        {
            const float raw = depthValues[i]->load (std::memory_order_relaxed);
            if (raw != rawDepths[i])
            {
                rawDepths[i] = raw;
                changed = true;
            }
        }
    }

    if (changed)
        takeDepths();

    // Starting a source reads its parameters, the tempo and the targets' states; while none of
    // them moves, a start would leave a source as it stands, or as its next modulated tick sets
    // it.
    const auto sourceChangeCount = sourceChanges.read();
    const float msPerBar = currentMsPerBar();
    sourcesResting = sourcesStarted && ! changed && sourceChangeCount == sourceChangesRead
                     && msPerBar == msPerBarStarted;
    if (sourcesResting)
        return;

    passRestingTicks();
    sourceChangesRead = sourceChangeCount;
    msPerBarStarted = msPerBar;
    sourcesStarted = true;

    for (auto& source : sources)
        source->startBlock();

    if (changed)
        splitSources();

    bool allPlain = anyTickingSourceModulated;
    for (auto* lfo : tickingModulatedLfos)
        allPlain = allPlain && lfo != nullptr && lfo->ticksPlainly();
    plainLanesTaken = allPlain
                      && LFOModulator::takePlainLanes (tickingModulatedLfos.data(), tickingModulatedLfos.size());
}

void ModulationMatrix::takeDepths() noexcept
{
    const int numSources = getNumSources();
    anyTargetActive = false;
    anyTargetModulated = false;
    depthsTaken = true;
    ++depthsVersion;
    slots.clear();
    keptSums.clear();
    plainTargets.clear();

    for (size_t t = 0; t < active.size(); ++t)
    {
        const size_t row = t * (size_t) columns();
        int sourcesInUse = 0;
        float sum = 0.0f;
        firstSlots[t] = (int) slots.size();

        for (int c = 0; c <= numSources; ++c)
        {
            const float d = rawDepths[row + (size_t) c] * 0.01f;
            depths[row + (size_t) c] = d;
            absDepths[row + (size_t) c] = std::abs (d);

            if (c < numSources)
            {
                sum += d;
                if (d != 0.0f)
                    ++sourcesInUse;
                if (d > 0.0f || d < 0.0f)
                    slots.push_back ({ sources[(size_t) c].get(), std::abs (d), d < 0.0f, c });
            }
        }

        const bool scaled = depths[row + (size_t) numSources] != 0.0f;
        active[t] = sourcesInUse > 0 && scaled && globalScale > 0.0f;
        modulated[t] = scaled && sum != 0.0f;
        slotRanges[t].scale = depths[row + (size_t) numSources];
        anyTargetActive = anyTargetActive || active[t];
        if (active[t] && ! readBySources[t])
        {
            const bool lone = (int) slots.size() - firstSlots[t] == 1;
            const bool unscaled = slotRanges[t].scale == 1.0f && globalScale == 1.0f;
            if (lone && unscaled && ! slots.back().inverted)
                plainTargets.push_back ((int) t);
            else
                keptSums.push_back ({ (int) t, lone, unscaled });
        }
        anyTargetModulated = anyTargetModulated || modulated[t];
    }

    firstSlots.back() = (int) slots.size();

    for (size_t t = 0; t < slotRanges.size(); ++t)
    {
        slotRanges[t].first = slots.data() + firstSlots[t];
        slotRanges[t].end = slots.data() + firstSlots[t + 1];
        livePlains[t] = {};
    }

    for (const int t : plainTargets)
    {
        const Slot& slot = *slotRanges[(size_t) t].first;
        livePlains[(size_t) t] = { slot.source->getValueLocation(), slot.depth };
    }

    placePlainSums();
}

void ModulationMatrix::splitSources() noexcept
{
    tickingSources.clear();
    tickingModulatedLfos.clear();
    tickingIndices.clear();
    idleSources.clear();
    lastTickSources.clear();
    anyTickingSourceModulated = false;

    for (size_t s = 0; s < sources.size(); ++s)
    {
        auto& source = *sources[s];

        bool feedsActiveTarget = false;
        for (size_t t = 0; anyTargetActive && t < active.size() && ! feedsActiveTarget; ++t)
            feedsActiveTarget = active[t] && depths[t * (size_t) columns() + s] != 0.0f;

        if (! feedsActiveTarget && source.getIsModulated() && source.ticksKeepNoState() && readsOnlyEarlierSources (s))
        {
            lastTickSources.push_back (&source);
        }
        else if (feedsActiveTarget || source.getIsModulated())
        {
            tickingSources.push_back (&source);
            tickingModulatedLfos.push_back (lfos[s] != nullptr && lfos[s]->ticksOnLoneDrives() ? lfos[s] : nullptr);
            tickingIndices.push_back (s);
            anyTickingSourceModulated = anyTickingSourceModulated || source.getIsModulated();
        }
        else
        {
            idleSources.push_back (&source);
        }
    }
}

bool ModulationMatrix::readsOnlyEarlierSources (size_t s) const noexcept
{
    for (int t = ownTargets[s].first; t < ownTargets[s].second; ++t)
        if (active[(size_t) t])
            for (const auto* slot = slotRanges[(size_t) t].first; slot != slotRanges[(size_t) t].end; ++slot)
                if ((size_t) slot->sourceIndex >= s)
                    return false;

    return true;
}

float ModulationMatrix::getModulationAmount (const juce::String& targetID) const noexcept
{
    return getModulationAmount (getTargetIndex (targetID));
}

float ModulationMatrix::getModulationRange (int targetIndex) const noexcept
{
    if (! juce::isPositiveAndBelow (targetIndex, (int) active.size()) || globalScaleValue == nullptr)
        return 0.0f;

    const size_t row = (size_t) targetIndex * (size_t) columns();
    const int numSources = getNumSources();
    const float scale = depthValues[row + (size_t) numSources]->load (std::memory_order_relaxed) * 0.01f;

    if (scale == 0.0f)
        return 0.0f;

    float sum = 0.0f;
    for (int s = 0; s < numSources; ++s)
        sum += std::abs (depthValues[row + (size_t) s]->load (std::memory_order_relaxed) * 0.01f);

    const float global = globalScaleValue->load (std::memory_order_relaxed) * 0.01f;
    return juce::jlimit (0.0f, 1.0f, global * sum * scale);
}

float ModulationMatrix::getModulationRange (const juce::String& targetID) const noexcept
{
    return getModulationRange (getTargetIndex (targetID));
}

void ModulationMatrix::resetDepths()
{
    for (int t = 0; t < getNumTargets(); ++t)
    {
        for (int c = 0; c < columns(); ++c)
        {
            auto* parameter = state.getParameter (getSlotID (t, c));
            if (parameter == nullptr)
                continue;

            if (! hostIsLive)
                parameter->beginChangeGesture();

            parameter->setValueNotifyingHost (parameter->getDefaultValue());

            if (! hostIsLive)
                parameter->endChangeGesture();
        }
    }
}

} // namespace crv
