#pragma once

#include "Modulator.h"
#include "core/ParameterChangeCounter.h"
#include "core/TempoInfo.h"

#include <algorithm>
#include <atomic>
#include <cstdint>
#include <limits>
#include <memory>
#include <utility>

namespace crv
{

class LFOModulator;

/** Connects the modulation sources (four LFOs, three macros) to the modulatable parameters
    (targets) through one depth parameter per (source, target) pair, one scale parameter per
    target and a global scale, all host parameters. Depths are copied once per block
    (prepareBlock); amounts are computed per sample from the sources' live values, or kept per
    frame for a block whose stages run one after another (renderBlockAmounts). Owns the
    sources. Targets are entered as modules and modulators connect; the parameters are made
    once all targets exist. */
class ModulationMatrix
{
public:
    /** A source that reaches a target, with the size of its depth. */
    struct Slot
    {
        const Modulator* source;
        float depth;
        bool inverted;
        int sourceIndex;
    };

    /** A target's slots and its scale for this block, found in one place. */
    struct SlotRange
    {
        const Slot* first = nullptr;
        const Slot* end = nullptr;
        float scale = 1.0f;

        /** The amount from the sources' current values, under the given global scale. */
        float amount (float global) const noexcept
        {
            float sum = 0.0f;
            for (const auto* slot = first; slot != end; ++slot)
                sum += term (slot->depth, slot->inverted, slot->source->getValue());

            return limit (sum, global);
        }

        /** A source's value as a slot reads it, value or (inverted) 1 - value, as value * sign +
            offset: the same results without a branch. */
        struct Reading
        {
            float sign = 1.0f, offset = 0.0f;

            static Reading of (bool inverted) noexcept { return inverted ? Reading { -1.0f, 1.0f } : Reading {}; }
            float operator() (float value) const noexcept { return offset + sign * value; }
        };

        /** One source's share of the sum, from its value. */
        static float term (float depth, bool inverted, float value) noexcept
        {
            return depth * Reading::of (inverted) (value);
        }
        /** The amount that a sum of terms comes to under this scale and the global one. */
        float limit (float sum, float global) const noexcept { return limited (sum, scale, global); }
        /** limit under a given scale. max and min keep jlimit (0, 1)'s results, a NaN and the sign
            of a zero included, without branches. */
        static float limited (float sum, float targetScale, float global) noexcept
        {
            return std::min (std::max (sum * targetScale * global, 0.0f), 1.0f);
        }

        /** amount for a target whose range may be missing (not active): 0 then. */
        static float amountOf (const SlotRange* range, float global) noexcept
        {
            return range != nullptr ? range->amount (global) : 0.0f;
        }
    };

    ModulationMatrix (juce::AudioProcessorValueTreeState& parameterState, TempoInfo* tempoInfo);
    ~ModulationMatrix();

    /** Creates, wires and appends a source; returns it (owned by the matrix). */
    Modulator& addLFO (const juce::String& name);
    Modulator& addMacro (const juce::String& name);

    /** Appends a target ID and returns its index. */
    int addTarget (const juce::String& targetID);

    /** Creates the depth and scale parameters of every target, then the global scale. */
    void createMatrixParameters();

    void prepareToPlay (double newSampleRate, int samplesPerBlock);
    /** Copies the depths for this block, decides which targets are active, then starts every
        source's block and sorts the sources into those that tick this block and those that idle
        (the copies and the sorting are redone only when a depth or the global scale has moved).
        While no target is modulated and neither the depths, the sources' own parameters nor the
        tempo have moved, starting the sources would leave them as they are, and they rest. */
    void prepareBlock()
    {
        amountsKept = false;
        lastTicksTaken = false;

        // Most blocks find the depths, the global scale, the sources' parameters and the tempo as
        // the last one left them: the sources rest, as prepareChangedBlock would find. (A modulated
        // source's ticks take its parameters as its last start left them, moved by their amounts,
        // and so need no new start either.)
        const bool resting = depthsTaken && sourcesStarted && currentGlobalScale() == globalScale
                             && depthChanges.read() == depthChangesRead && sourceChanges.read() == sourceChangesRead
                             && currentMsPerBar() == msPerBarStarted;
        if (resting)
            sourcesResting = true;
        else
            prepareChangedBlock();
    }
    /** True when this block's prepareBlock found the sources resting: a block that finds the
        depths, the global scale, the sources' own parameters and the tempo as they were would
        leave the matrix as it is. */
    bool sourcesRest() const noexcept { return sourcesResting; }
    /** Per-sample advance of every source, in source order. */
    void tickSources() noexcept
    {
        passRestingTicks();
        for (auto& source : sources)
            source->tick();
    }

    /** Per-sample advance of the sources that this block reads: those that feed an active target,
        and those whose own parameters are modulated, but for modulated ones that feed nothing and
        whose ticks keep no state (advanceIdleSources ticks those once). Pair it with
        advanceIdleSources. */
    void tickActiveSources() noexcept
    {
        for (auto* source : tickingSources)
            source->tick();
    }

    /** True when tickActiveSources has any source to tick this block. */
    bool hasTickingSources() const noexcept { return ! tickingSources.empty(); }

    /** Brings the sources that tickActiveSources passed over to where numSamples ticks would
        have left them, or lets them catch up when they are next read; nothing reads them in
        between. Call it after the block's last frame. */
    void advanceIdleSources (int numSamples) noexcept
    {
        if (sourcesResting)
            restingTicks += numSamples;
        else
            for (auto* source : idleSources)
                source->skipUnread (numSamples);

        // Their last tick reads what the ticking sources have left, as it would have read it
        // (renderBlockAmounts takes it as soon as they have left it).
        if (numSamples > 0 && ! lastTicksTaken)
            for (auto* source : lastTickSources)
                source->tick();
        lastTicksTaken = false;
    }

    /** For a block whose stages then run one after another: ticks the sources as
        tickActiveSources would, frame by frame (or source by source, when no source's tick reads
        another's value), and keeps the amount of each frame of every active target that is not
        a source's own. Until endBlockAmounts, getModulationAmount answers for those targets at
        the frame that setAmountFrame names, and the sources do not tick. False, with nothing
        ticked, for a block longer than prepareToPlay's size. The sources whose last tick alone
        counts take it here, beside the stages' work, and advanceIdleSources leaves it out. */
    bool renderBlockAmounts (int numSamples) noexcept;
    /** Which of the kept frames getModulationAmount answers for. */
    void setAmountFrame (int frame) noexcept { amountFrame = (size_t) frame; }
    /** Back to amounts worked out from the sources' live values. */
    void endBlockAmounts() noexcept { amountsKept = false; }
    /** While renderBlockAmounts' amounts are kept, the target's amount for each frame of the
        block (all 0 for a target that is not active), as getModulationAmount answers them frame
        by frame; otherwise nullptr. */
    const float* getKeptAmounts (int targetIndex) const noexcept
    {
        if (! amountsKept)
            return nullptr;

        if (! juce::isPositiveAndBelow (targetIndex, (int) active.size()) || ! active[(size_t) targetIndex])
            return noAmounts.data();

        return blockAmounts.data() + (size_t) targetIndex * amountsCapacity;
    }

    /** True when this block's modulation reaches at least one target. */
    bool hasActiveTargets() const noexcept { return anyTargetActive; }
    /** True when isTargetModulated is true for at least one target. */
    bool hasModulatedTargets() const noexcept { return anyTargetModulated; }
    /** True when the target's scale is not 0 and its signed source depths do not cancel. */
    bool isTargetModulated (int targetIndex) const noexcept
    {
        return juce::isPositiveAndBelow (targetIndex, (int) modulated.size()) && modulated[(size_t) targetIndex];
    }
    /** The target's current modulation amount, 0..1: its sources' values by their depths (a
        negative depth inverts its source), times the target's scale and the global scale. */
    float getModulationAmount (int targetIndex) const noexcept
    {
        if (! juce::isPositiveAndBelow (targetIndex, (int) active.size()) || ! active[(size_t) targetIndex])
            return 0.0f;

        if (amountsKept)
            return blockAmounts[(size_t) targetIndex * amountsCapacity + amountFrame];

        return liveAmount (targetIndex);
    }

    /** For one of a source's own parameters, whose amounts are never kept: this block's slots and
        scale, or nullptr while the target is not active. With getGlobalScale, a source's tick
        works out getModulationAmount from them. They hold until the next prepareBlock that takes
        the depths, which starts the sources after it. */
    const SlotRange* getSourceTargetRange (int targetIndex) const noexcept
    {
        return active[(size_t) targetIndex] ? &slotRanges[(size_t) targetIndex] : nullptr;
    }
    /** This block's global scale, 0..1. */
    float getGlobalScale() const noexcept { return globalScale; }

    float getModulationAmount (const juce::String& targetID) const noexcept;
    /** The span over which the target can move, 0..1, from the current raw depths (display). */
    float getModulationRange (int targetIndex) const noexcept;
    /** Moves whenever prepareBlock has taken depths that differ from those it had: the ranges
        can have changed only then. */
    std::uint32_t getDepthsVersion() const noexcept { return depthsVersion; }
    float getModulationRange (const juce::String& targetID) const noexcept;

    /** Returns every depth and scale parameter to its default, as host gestures. */
    void resetDepths();

    //==============================================================================
    int getNumSources() const noexcept { return (int) sources.size(); }
    int getNumTargets() const noexcept { return targetIDs.size(); }
    Modulator& getSource (int index) const noexcept { return *sources[(size_t) index]; }
    juce::String getSourceName (int index) const;
    juce::String getTargetID (int index) const { return targetIDs[index]; }
    const juce::StringArray& getTargetIDs() const noexcept { return targetIDs; }
    int getTargetIndex (const juce::String& targetID) const { return targetIDs.indexOf (targetID); }
    /** Depth parameter of (target, column), column numSources being the target's scale; empty
        for any other column. */
    juce::String getSlotID (int targetIndex, int column) const;

    static const juce::String globalScaleID;

private:
    int columns() const noexcept { return (int) sources.size() + 1; }

    /** prepareBlock's work when something may have moved since the last block. */
    void prepareChangedBlock();
    /** renderBlockAmounts' sums of the kept targets' amounts over frames frames, from the
        sources' kept values, in the kernels' form Form (see core/Avx2Form.h). */
    template <typename Form>
    void sumKeptTargets (Form form, size_t frames) noexcept;
    float currentGlobalScale() const noexcept
    {
        return globalScaleValue != nullptr ? globalScaleValue->load (std::memory_order_relaxed) * 0.01f : globalScale;
    }
    float currentMsPerBar() const noexcept { return tempo != nullptr ? tempo->msPerBar : 0.0f; }

    /** An active target's amount from its sources' current values. */
    float liveAmount (int targetIndex) const noexcept
    {
        // A plain target's sum, as its one slot would give it, without walking the slots.
        if (const LivePlain& plain = livePlains[(size_t) targetIndex]; plain.value != nullptr)
            return SlotRange::limited (0.0f + SlotRange::term (plain.depth, false, *plain.value), 1.0f, 1.0f);

        return slotRanges[(size_t) targetIndex].amount (globalScale);
    }

    /** Takes the source in; lfo is the same source when it is an LFO. */
    Modulator& append (std::unique_ptr<Modulator> source, LFOModulator* lfo);
    /** Block copies of the depths from rawDepths, and the targets' states. */
    void takeDepths() noexcept;
    /** Sorts the sources into ticking, idle and last-tick ones from the targets' states. */
    void splitSources() noexcept;
    /** True when each source that this block's modulation of source s reads comes before it,
        and so has ticked by the time s would tick in the same frame. */
    bool readsOnlyEarlierSources (size_t s) const noexcept;
    /** Hands the idle sources the ticks that advanceIdleSources counted while they rested. */
    void passRestingTicks() noexcept
    {
        while (restingTicks > 0)
        {
            const int n = (int) juce::jmin (restingTicks, (long long) std::numeric_limits<int>::max());
            restingTicks -= n;
            for (auto* source : idleSources)
                source->skipUnread (n);
        }
    }

    juce::AudioProcessorValueTreeState& state;
    TempoInfo* tempo;
    std::vector<std::unique_ptr<Modulator>> sources;
    std::vector<Modulator*> tickingSources, idleSources; // this block's split, in source order
    std::vector<LFOModulator*> lfos; // per source, the source as an LFO, or nullptr
    // Per ticking source, the source as an LFO while it is a modulated one on lone drives, or
    // nullptr: its ticks are compiled into renderBlockAmounts' loop.
    std::vector<LFOModulator*> tickingModulatedLfos;
    // Modulated sources that nothing reads within the block and whose ticks keep no state: only
    // their last tick of a block counts, and it is taken after the others' last.
    std::vector<Modulator*> lastTickSources;
    bool lastTicksTaken = false; // this block's, by renderBlockAmounts
    // True while every ticking source is an LFO that ticksPlainly and their lanes are taken: from
    // their start to the next one.
    bool plainLanesTaken = false;
    std::vector<std::pair<int, int>> ownTargets; // per source, its own parameters' target indices
    std::vector<size_t> tickingIndices; // the ticking sources' places in sources
    bool anyTickingSourceModulated = false; // then a ticking source reads the others' values
    juce::StringArray targetIDs;

    // The sources' own parameters, and what the sources were last started from.
    juce::StringArray sourceParameterIDs;
    ParameterChangeCounter sourceChanges;
    std::uint32_t sourceChangesRead = 0;
    float msPerBarStarted = 0.0f;
    bool sourcesStarted = false; // since the last prepareToPlay
    bool sourcesResting = false; // this block: not started, idle ones counting restingTicks
    long long restingTicks = 0;

    // Per target, numSources depths then the scale: raw values, and this block's copies (x 0.01).
    std::vector<std::atomic<float>*> depthValues;
    ParameterChangeCounter depthChanges;
    std::uint32_t depthChangesRead = 0;
    std::vector<float> rawDepths; // as last read, to notice a change
    bool depthsTaken = false;
    std::uint32_t depthsVersion = 0;
    std::vector<float> depths;
    std::vector<float> absDepths;
    std::vector<char> active;
    std::vector<char> modulated; // isTargetModulated's answers for this block

    std::vector<Slot> slots; // this block's non-zero depths, target by target in source order
    std::vector<int> firstSlots; // per target where its slots start, then the end of the last
    std::vector<SlotRange> slotRanges; // per target
    std::vector<char> readBySources; // per target: a source's own parameter
    /** An active target that a stage reads, as renderBlockAmounts sums it: from one slot (lone),
        and under scales of 1 (unscaled). */
    struct KeptSum
    {
        int target;
        bool lone, unscaled;
    };
    std::vector<KeptSum> keptSums; // this block's, in target order, but for the plain ones
    /** A kept target of one source that reads its value as it stands, under scales of 1 (most
        are): its pass limits the products of its row of values, from the source's row to the
        target's, as placePlainSums finds them. */
    struct PlainSum
    {
        const float* values;
        float* amounts;
        float depth;
    };
    std::vector<int> plainTargets; // this block's, in target order
    /** A plain target's source's value as it stands and its depth, for liveAmount; a value of
        nullptr for any other target. */
    struct LivePlain
    {
        const float* value = nullptr;
        float depth = 0.0f;
    };
    std::vector<LivePlain> livePlains; // per target, from the depths
    std::vector<PlainSum> plainSums; // plainTargets' passes, once the rows are allocated
    /** plainSums from plainTargets and the rows: after the depths, or the rows, have moved. */
    void placePlainSums() noexcept;

    // renderBlockAmounts' values of each source and amounts of each target (the kept ones only
    // are written), amountsCapacity frames apiece.
    std::vector<float> sourceValues;
    std::vector<float*> tickingValues; // this block's row of sourceValues for each ticking source
    std::vector<float> blockAmounts;
    std::vector<float> noAmounts; // a block of zero amounts
    size_t amountsCapacity = 0;
    size_t amountFrame = 0;
    bool amountsKept = false;

    bool anyTargetActive = false;
    bool anyTargetModulated = false;
    std::atomic<float>* globalScaleValue = nullptr;
    float globalScale = 1.0f;
    bool hostIsLive = false;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ModulationMatrix)
};

} // namespace crv
