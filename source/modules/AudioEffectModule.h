#pragma once

#include "core/OutputStage.h"
#include "core/ParameterChangeCounter.h"
#include "modulation/ModulatableUnit.h"
#include "modulation/ModulationMatrix.h"

#include <cmath>

namespace crv
{

/** How many passes through a feedback loop of the given gain (0..1) it takes before the sound has
    fallen by 90 dB. */
inline double echoesUntilInaudible (double feedbackGain)
{
    constexpr double inaudible = 3.1622776601683795e-5; // -90 dB
    return feedbackGain > inaudible ? std::ceil (std::log (inaudible) / std::log (feedbackGain)) : 0.0;
}

/** Base of every effect stage. Driven per block (startBlock), per sample frame (tick) and per
    sample and channel (processSample) or per stereo frame (processFrame); the DC blocker takes
    no ticks. */
class AudioEffectModule : public ModulatableUnit
{
public:
    AudioEffectModule (const juce::String& instanceName, int channels);

    virtual void processBlock (juce::AudioBuffer<float>& buffer, juce::MidiBuffer& midi, int numSamples) = 0;
    /** processBlock for a stereo block whose frames go on through next in place of being written
        back into the buffer. False, having done nothing, where the module has no such form: the
        caller then runs processBlock and next's work itself. */
    virtual bool processBlockThen (juce::AudioBuffer<float>& buffer, int numSamples, const OutputStage& next)
    {
        juce::ignoreUnused (buffer, numSamples, next);
        return false;
    }
    /** Instead of startBlock, for a block in which the module does not run (its chain is
        bypassed). What startBlock takes waits for the next block that runs the module, except
        state whose outcome depends on the order of the changes in between; by default none. */
    virtual void startBypassedBlock() {}
    /** True when startBypassedBlock does anything: a chain calls it only on such modules. */
    virtual bool followsWhileBypassed() const noexcept { return false; }
    virtual void tick();
    virtual float processSample (float sample, int channel) = 0;
    /** One stereo frame after its tick: the same as processSample on the left sample, then on
        the right one. */
    virtual void processFrame (float& left, float& right);
    /** Clears audio memory in place, without reallocating: may run beside the audio thread. */
    virtual void reset();

    /** How long, in seconds, the module can still sound once its input has gone silent, at its
        current settings (knob values; modulation is not counted). Any thread. */
    virtual double getTailSeconds() const { return 0.0; }

    /** True when the last startBlock left the module as another one would, given the same
        parameter values and tempo and no modulation: none of its glides moves it any more. Such
        a module need not be started again until one of those changes. */
    bool isAtRest() const noexcept { return atRest; }

    /** True when the module's frames leave it as they came until its next start (factors of
        exactly 1, unmodulated): a chain's frame need not pass through it. */
    bool passesFramesThrough() const noexcept { return passesThrough; }
    /** True when its blocks, too, would leave the module and the samples as they are until its next
        start: its frames pass through and it rests (a still glide's count of steps reads nothing). */
    bool passesBlocksThrough() const noexcept { return passesThrough && atRest; }

    /** Counts the changes of the module's own parameters, once its owner has it listen to them. */
    ParameterChangeCounter& getOwnChanges() noexcept { return ownChanges; }
    /** startBlock when every stage starts (all), when the module's own parameters have changed
        since its last start, or while a glide still moves it: otherwise, with the tempo and the
        modulation's depths as the last start found them, a start would leave it as it is. */
    void startUnlessResting (bool all)
    {
        // Every start takes the changes counted so far, so that the next block finds only those
        // after it; it reads their values after the count.
        const auto count = ownChanges.read();
        const bool changed = count != ownChangesTaken;
        ownChangesTaken = count;
        if (all || changed || ! atRest)
            startBlock();
    }

protected:
    bool atRest = false; // set by the modules that know when they rest, at the end of startBlock
    bool passesThrough = false; // set by the modules that know it, after their startBlock
    ParameterChangeCounter ownChanges;
    std::uint32_t ownChangesTaken = 0;

    /** processFrame as the given module type's own processSample, called directly. */
    template <typename Module>
    static void processFrameOf (Module& module, float& left, float& right) noexcept
    {
        left = module.Module::processSample (left, 0);
        right = module.Module::processSample (right, 1);
    }

    /** A block of a stage whose factors hold for the whole block: the first channel scaled by
        left, the others (up to the module's own) by right. A factor of 1 leaves its channel as
        it is. */
    void scaleBlock (juce::AudioBuffer<float>& buffer, int numSamples, float left, float right) const noexcept
    {
        if (left == 1.0f && right == 1.0f)
            return;

        numSamples = juce::jmin (numSamples, buffer.getNumSamples());
        for (int ch = 0; ch < juce::jmin (buffer.getNumChannels(), numChannels); ++ch)
            if (const float factor = ch == 0 ? left : right; factor != 1.0f)
                juce::FloatVectorOperations::multiply (buffer.getWritePointer (ch), factor, numSamples);
    }

    /** The block form of the per-sample protocol: a tick, then the frame (in stereo) or every
        channel's sample, for each frame of the buffer (channels beyond the module's own are left
        alone). Calls the given module type's own tick and processing directly, so that they
        inline into one loop. Each tick reads the matrix's amounts of its own frame of the block,
        where the matrix keeps them for the block. */
    template <typename Module>
    static void processFrames (Module& module, juce::AudioBuffer<float>& buffer, int numSamples) noexcept
    {
        const int channels = juce::jmin (buffer.getNumChannels(), module.numChannels);
        numSamples = juce::jmin (numSamples, buffer.getNumSamples());
        auto* const* data = buffer.getArrayOfWritePointers();
        auto* const modulation = module.matrix;

        if (channels == 2)
        {
            float* left = data[0];
            float* right = data[1];

            for (int i = 0; i < numSamples; ++i)
            {
                if (modulation != nullptr)
                    modulation->setAmountFrame (i);
                module.Module::tick();
                module.Module::processFrame (left[i], right[i]);
            }
            return;
        }

        for (int i = 0; i < numSamples; ++i)
        {
            if (modulation != nullptr)
                modulation->setAmountFrame (i);
            module.Module::tick();

            for (int ch = 0; ch < channels; ++ch)
                data[ch][i] = module.Module::processSample (data[ch][i], ch);
        }
    }

    /** A modulated stage with one target, in block form: the module's stereo kernel
        (processModulatedPair) over the matrix's amounts of that target for the block, where the
        matrix keeps them; otherwise processFrames. */
    template <typename Module>
    static void processModulatedBlock (Module& module, juce::AudioBuffer<float>& buffer, int numSamples) noexcept
    {
        const float* amounts = module.matrix->getKeptAmounts (module.targetIndices.front());
        if (amounts != nullptr && module.numChannels == 2 && buffer.getNumChannels() >= 2)
            module.processModulatedPair (buffer.getWritePointer (0), buffer.getWritePointer (1),
                                         juce::jmin (numSamples, buffer.getNumSamples()), amounts);
        else
            processFrames (module, buffer, numSamples);
    }

    int numChannels;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (AudioEffectModule)
};

} // namespace crv
