#include "SVFSingleOutModule.h"

#include "core/Avx2Form.h"
#include "core/DoublePair.h"
#include "core/ModulationLaw.h"
#include "core/ParameterIndices.h"
#include "core/Parameters.h"
#include "core/TanApprox.h"
#include "core/TanhApprox.h"
#include "modulation/ModulationMatrix.h"

#include <cmath>

namespace crv
{

namespace
{
const char* const suffixes[] = { "_Mode", "_Cut", "_Res" };
static_assert (std::size (suffixes) == filterParameter::count);

enum Target { cutoffTarget, resonanceTarget }; // in getParameterIDs order

constexpr double drive = 1.018;
} // namespace

SVFSingleOutModule::SVFSingleOutModule (int channels)
    : AudioEffectModule ("Filter", channels), states ((size_t) channels)
{}

void SVFSingleOutModule::createParameters (juce::AudioProcessorValueTreeState& state)
{
    modeValue = createParameter (state, { getParameterID (filterParameter::mode),
                                          name + " Mode",
                                          {},
                                          { 0.0f, 3.0f, 1.0f, 1.0f },
                                          0.0f,
                                          valueTexts::filterMode });
    cutoffValue = createParameter (state, { getParameterID (filterParameter::cutoff),
                                            name + " Cut",
                                            "Hz",
                                            { minCutoff, maxCutoff, 1.0f, 0.2f },
                                            11000.0f,
                                            valueTexts::hertz });
    resonanceValue = createParameter (state, { getParameterID (filterParameter::resonance),
                                               name + " Res",
                                               "%",
                                               { 0.0f, 100.0f, 0.01f, 1.0f },
                                               0.0f,
                                               valueTexts::percent });
}

juce::Array<juce::String> SVFSingleOutModule::getParameterIDs() const
{
    return { getParameterID (filterParameter::cutoff), getParameterID (filterParameter::resonance) };
}

juce::String SVFSingleOutModule::getParameterID (int index) const
{
    return juce::isPositiveAndBelow (index, (int) filterParameter::count) ? name + suffixes[index] : juce::String();
}

void SVFSingleOutModule::prepareToPlay (double newSampleRate, int)
{
    updateSampleRate (newSampleRate);
    reset();
    rampLength = (int) msToSamples (sampleRate, glideMs);
}

void SVFSingleOutModule::reset()
{
    for (auto& s : states)
        s.s1 = s.s2 = s.shareBase = s.shareOfSaturated = s.gHp = s.s2Before = s.saturated = s.steppedTwoG = 0.0;
}

namespace
{
template <typename Real>
Real qFor (Real resonancePercent) noexcept
{
    const Real r = resonancePercent * 0.01;
    return r * r * 9.5 + 0.5;
}
} // namespace

double SVFSingleOutModule::qForResonance (double resonancePercent) noexcept { return qFor (resonancePercent); }

template <typename Real>
forcedinline Real SVFSingleOutModule::dampingFor (Real resonancePercent) noexcept
{
    return 1.0 / (2.0 * qFor (resonancePercent));
}

template <typename Real>
forcedinline SVFSingleOutModule::CoefficientsOf<Real> SVFSingleOutModule::coefficientsFor (Real limitedCutoff,
                                                                                           Real damping,
                                                                                           double period) noexcept
{
    CoefficientsOf<Real> c;
    c.g = tanApprox (juce::MathConstants<double>::twoPi * limitedCutoff * (0.5 * period));
    c.k = c.g + 2.0 * damping;
    c.h = 1.0 / (c.g * c.g + c.g * 2.0 * damping + 1.0);
    c.r = damping;
    c.driveGH = drive * c.g * c.h;
    c.driveS1 = drive * (1.0 - c.g * c.h * c.k);
    c.driveS1G = c.driveS1 * c.g;
    c.twoG = 2.0 * c.g;
    c.shareOfTanh = (c.driveS1 - c.driveGH * c.twoG) * (1.0 / drive);
    return c;
}

forcedinline void SVFSingleOutModule::Tuning::record (double newCutoff, double newResonance,
                                                      double newSampleRate) noexcept
{
    cutoff = newCutoff;
    resonance = newResonance;
    sampleRate = newSampleRate;
}

forcedinline double SVFSingleOutModule::Tuning::dampingOf (double newResonance) noexcept
{
    if (newResonance != dampingResonance)
    {
        dampingResonance = newResonance;
        damping = dampingFor (newResonance);
    }

    return damping;
}

forcedinline SVFSingleOutModule::Coefficients SVFSingleOutModule::Tuning::take (double newCutoff, double newResonance,
                                                                                double newSampleRate,
                                                                                double samplePeriod) noexcept
{
    record (newCutoff, newResonance, newSampleRate);
    return coefficientsFor (std::min (newCutoff, maxCutoffPerSampleRate * newSampleRate), dampingOf (newResonance),
                            samplePeriod);
}

struct SVFSingleOutModule::ChannelPair
{
    DoublePair s1, s2, shareBase, shareOfSaturated, gHp, s2Before, saturated;
    double steppedTwoG; // the same for both, as are the coefficients

    ChannelPair (const State& l, const State& r) noexcept
        : s1 (l.s1, r.s1), s2 (l.s2, r.s2), shareBase (l.shareBase, r.shareBase),
          shareOfSaturated (l.shareOfSaturated, r.shareOfSaturated), gHp (l.gHp, r.gHp),
          s2Before (l.s2Before, r.s2Before), saturated (l.saturated, r.saturated), steppedTwoG (l.steppedTwoG)
    {}

    /** Hands each channel's lane back to its state. */
    void storeInto (State& l, State& r) const noexcept
    {
        s1.store (l.s1, r.s1);
        s2.store (l.s2, r.s2);
        shareBase.store (l.shareBase, r.shareBase);
        shareOfSaturated.store (l.shareOfSaturated, r.shareOfSaturated);
        gHp.store (l.gHp, r.gHp);
        s2Before.store (l.s2Before, r.s2Before);
        saturated.store (l.saturated, r.saturated);
        l.steppedTwoG = r.steppedTwoG = steppedTwoG;
    }
};

template <typename Channel>
forcedinline void SVFSingleOutModule::takeShareUnder (Channel& s, const Coefficients& c) noexcept
{
    // drive (1 - g h k) s1 - drive g h s2 under the new coefficients, with s1 = g hp + bp and
    // s2 = s2Before + twoG bp of the last sample, and bp its saturator output over the drive.
    using Real = decltype (s.s1);
    s.shareBase = Real (c.driveS1) * s.gHp - Real (c.driveGH) * s.s2Before;
    s.shareOfSaturated = Real ((c.driveS1 - c.driveGH * s.steppedTwoG) * (1.0 / drive)) * s.saturated;
}

forcedinline void SVFSingleOutModule::takeCoefficients (State& s, const Coefficients& c) noexcept
{
    s.g = c.g;
    s.k = c.k;
    s.h = c.h;
    s.r = c.r;
    s.driveGH = c.driveGH;
    s.driveS1G = c.driveS1G;
    s.twoG = c.twoG;
    s.shareOfTanh = c.shareOfTanh;
}

forcedinline SVFSingleOutModule::Coefficients SVFSingleOutModule::coefficientsOf (const State& s) noexcept
{
    // driveS1 is not kept in a state; only shareUnder reads it, of coefficients just worked out.
    return { s.g, s.k, s.h, s.r, s.driveGH, 0.0, s.driveS1G, s.twoG, s.shareOfTanh };
}

forcedinline void SVFSingleOutModule::setChannel (State& s, const Coefficients& c) noexcept
{
    takeCoefficients (s, c);
    takeShareUnder (s, c);
}

void SVFSingleOutModule::setCoefficients (double cutoff, double resonance) noexcept
{
    const auto c = tuning.take (cutoff, resonance, sampleRate, samplePeriod);
    for (auto& s : states)
        setChannel (s, c);
}

void SVFSingleOutModule::startBlock()
{
    cutoffRamp.setTarget (cutoffValue->load (std::memory_order_relaxed), rampLength);
    resonanceRamp.setTarget (resonanceValue->load (std::memory_order_relaxed), rampLength);
    updateCoefficients (cutoffRamp.current, resonanceRamp.current);
    atRest = cutoffRamp.isStill() && resonanceRamp.isStill();
    AudioEffectModule::startBlock();
}

void SVFSingleOutModule::tick()
{
    cutoffRamp.advance();
    resonanceRamp.advance();

    if (! isModulated)
        return;

    const double cutoff = cutoffValue->load (std::memory_order_relaxed);
    const double resonance = resonanceValue->load (std::memory_order_relaxed);
    takeModulation (cutoff, resonance, matrix->getModulationAmount (targetIndices[cutoffTarget]),
                    matrix->getModulationAmount (targetIndices[resonanceTarget]));
}

template <typename Real, typename Channel, typename Held>
forcedinline Real SVFSingleOutModule::stepOf (Channel& s, const Held& c, Real x, int mode) noexcept
{
    // The saturator's input is (g hp + s1) drive with hp = (x - k s1 - s2) h. The integrators'
    // share of it for the next sample is worked out from this one's terms, most of them known
    // before the saturator's result, and its saturator output's term is added last: the next
    // sample waits on the saturator and then on one product and one sum.
    const Real driveGH (c.driveGH), g (c.g), twoG (c.twoG);
    const Real saturated = tanhApprox ((s.shareBase + driveGH * x) + s.shareOfSaturated);
    const Real hp = (x - s.s1 * Real (c.k) - s.s2) * Real (c.h);
    // The saturator's drive is taken back out after the tanh: with a small-signal gain above 1
    // in the band-pass integrator the filter would oscillate on its own at low cutoffs.
    const Real bp = saturated * Real (1.0 / drive);
    const Real gHp = g * hp;
    const Real lp = g * bp + s.s2;
    s.shareBase = Real (c.driveS1G) * hp - driveGH * s.s2;
    s.shareOfSaturated = Real (c.shareOfTanh) * saturated;
    s.gHp = gHp;
    s.s2Before = s.s2;
    s.saturated = saturated;
    s.steppedTwoG = c.twoG;
    s.s1 = gHp + bp;
    s.s2 = s.s2 + twoG * bp;

    switch (mode)
    {
        case highPass: return hp;
        case bandPass: return bp;
        case notch: return Real (0.5) * lp + Real (0.5) * hp;
        default: return lp;
    }
}

float SVFSingleOutModule::processSample (float sample, int channel)
{
    const int mode = juce::roundToInt (modeValue->load (std::memory_order_relaxed));
    return (float) step (states[(size_t) channel], sample, mode);
}

void SVFSingleOutModule::processFrame (float& left, float& right)
{
    // processSample on each channel, with the mode read once.
    const int mode = juce::roundToInt (modeValue->load (std::memory_order_relaxed));
    left = (float) step (states[0], left, mode);
    right = (float) step (states[1], right, mode);
}

namespace
{
// The filtered frames written back in place of the input.
struct WriteBack
{
    float* left;
    float* right;

    void frame (int i, DoublePair filtered) noexcept
    {
        left[i] = (float) filtered.first();
        right[i] = (float) filtered.second();
    }
};
} // namespace

template <int mode, typename Out>
forcedinline void SVFSingleOutModule::stepAtBlockCoefficients (const float* left, const float* right, int numSamples,
                                                               Out& out) noexcept
{
    // Both channels in the lanes of pairs held in locals: the next sample's saturator input then
    // waits on no store and load.
    ChannelPair both (states[0], states[1]);
    const State& c = states[0];
    for (int i = 0; i < numSamples; ++i)
    {
        const DoublePair filtered = stepOf (both, c, DoublePair (left[i], right[i]), mode);
        out.frame (i, filtered);
    }

    both.storeInto (states[0], states[1]);
}

template <int mode, bool modulated>
void SVFSingleOutModule::processPair (float* left, float* right, int numSamples) noexcept
{
    inAvx2FormWherePossible ([&]() SAROVIN_KERNEL {
        if constexpr (modulated)
        {
            const float* const cutoffAmounts = matrix->getKeptAmounts (targetIndices[cutoffTarget]);
            const float* const resonanceAmounts = matrix->getKeptAmounts (targetIndices[resonanceTarget]);
            if (cutoffAmounts != nullptr && resonanceAmounts != nullptr)
            {
                WriteBack out { left, right };
                processKeptPair<mode> (left, right, numSamples, cutoffAmounts, resonanceAmounts, out);
                return;
            }
        }

        if constexpr (! modulated)
        {
            WriteBack out { left, right };
            stepAtBlockCoefficients<mode> (left, right, numSamples, out);
            return;
        }

        // Modulated without kept amounts, each frame ticks as the frame-by-frame form would.
        auto& leftState = states[0];
        auto& rightState = states[1];
        for (int i = 0; i < numSamples; ++i)
        {
            if constexpr (modulated)
            {
                matrix->setAmountFrame (i);
                SVFSingleOutModule::tick();
            }

            left[i] = (float) step (leftState, left[i], mode);
            right[i] = (float) step (rightState, right[i], mode);
        }
    });
}

template <int mode, typename Out>
void SVFSingleOutModule::processKeptPair (const float* left, const float* right, int numSamples,
                                          const float* cutoffAmounts, const float* resonanceAmounts, Out& out) noexcept
{
    // Each frame's tick comes down to its coefficients; the glides move on beneath, unread, as
    // the ticks would move them. The filter steps through a run of frames with the states in
    // locals, at coefficients worked out before the run. Each step waits on the one before; the
    // coefficients of frames do not wait on one another (the tangent's and the gain's divisions of
    // many frames overlap), and those of the next run are worked out in the same loop as this
    // run's steps, to fill the steps' waits.
    const double cutoff = cutoffValue->load (std::memory_order_relaxed);
    const double resonance = resonanceValue->load (std::memory_order_relaxed);
    const double rate = sampleRate, period = samplePeriod;
    ChannelPair both (states[0], states[1]);
    Tuning t = tuning;

    constexpr int run = 32;
    struct Run
    {
        Coefficients coefficients[run];
        double cutoffs[run], resonances[run];
        bool changes[run];
        int length;
        // Where most frames move (a modulation that sweeps), every frame's coefficients are
        // worked out, two frames at a time; otherwise only the moved frames' are.
        bool inPairs;
        bool oneResonance;
        double damping; // of the first frame's resonance, while in pairs
    };
    Run runs[2];
    const double topCutoff = maxCutoffPerSampleRate * rate;

    // A run's knobs, then whether they moved from the frame before, as holds would find against
    // the last recorded knobs: a frame that holds records what it finds already. In loops of their
    // own, that run four frames at a time.
    const auto prepare = [&] (Run& of, int start) {
        const int n = std::min (run, numSamples - start);
        of.length = n;
        for (int i = 0; i < n; ++i)
        {
            of.cutoffs[i] = modulatedCutoff (cutoff, cutoffAmounts[start + i]);
            of.resonances[i] = modulatedResonance (resonance, resonanceAmounts[start + i]);
        }

        of.changes[0] = ! t.holds (of.cutoffs[0], of.resonances[0], rate);
        for (int i = 1; i < n; ++i)
            of.changes[i] = of.cutoffs[i] != of.cutoffs[i - 1] || of.resonances[i] != of.resonances[i - 1];

        int changed = 0;
        bool oneResonance = true;
        for (int i = 0; i < n; ++i)
        {
            changed += of.changes[i] ? 1 : 0;
            oneResonance = oneResonance && of.resonances[i] == of.resonances[0];
        }
        t.record (of.cutoffs[n - 1], of.resonances[n - 1], rate);

        of.inPairs = 2 * changed > n;
        of.oneResonance = oneResonance;
        if (of.inPairs)
            of.damping = t.dampingOf (of.resonances[0]);
    };

    // The coefficients of frames frame and frame + 1 of a run in pairs.
    const auto workOutPair = [topCutoff, period] (Run& of, int frame) {
        const DoublePair frameCutoffs = DoublePair::load (of.cutoffs + frame);
        const DoublePair dampings = of.oneResonance ? DoublePair (of.damping)
                                                    : dampingFor (DoublePair::load (of.resonances + frame));
        const auto c = coefficientsFor (selectAtMost (frameCutoffs, topCutoff, frameCutoffs, topCutoff), dampings,
                                        period);
        auto& first = of.coefficients[frame];
        auto& second = of.coefficients[frame + 1];
        c.g.store (first.g, second.g);
        c.k.store (first.k, second.k);
        c.h.store (first.h, second.h);
        c.r.store (first.r, second.r);
        c.driveGH.store (first.driveGH, second.driveGH);
        c.driveS1.store (first.driveS1, second.driveS1);
        c.driveS1G.store (first.driveS1G, second.driveS1G);
        c.twoG.store (first.twoG, second.twoG);
        c.shareOfTanh.store (first.shareOfTanh, second.shareOfTanh);
    };

    // The coefficients of the moved frames of a run from frame on, one at a time. take would give
    // each the same, as its damping depends on its own resonance alone.
    const auto workOutSinglyFrom = [&] (Run& of, int frame) {
        for (; frame < of.length; ++frame)
            if (of.changes[frame])
                of.coefficients[frame] = coefficientsFor (std::min (of.cutoffs[frame], topCutoff),
                                                          t.dampingOf (of.resonances[frame]), period);
    };
    // The coefficients of a run from frame on, all of them in pairs, the moved frames' otherwise.
    const auto workOutFrom = [&] (Run& of, int frame) {
        if (of.inPairs)
            for (; frame + 2 <= of.length; frame += 2)
                workOutPair (of, frame);
        workOutSinglyFrom (of, frame);
    };

    // The coefficients the channels step at: those of the last frame that moved, in its run's
    // array, or kept from an earlier run.
    Coefficients kept = coefficientsOf (states[0]);
    const Coefficients* held = &kept;

    // A block of a single run, in pairs, works out only its first pairs (and an odd last frame)
    // before its steps, and the others alongside them, a few frames ahead: its first step would
    // otherwise wait on all of its divisions, with no run before it to work them out beside.
    constexpr int lead = 4;
    prepare (runs[0], 0);
    const int firstPairsEnd = runs[0].inPairs && numSamples <= run ? runs[0].length & ~1 : 0;
    if (firstPairsEnd > 0)
    {
        for (int frame = 0; frame < std::min (lead, firstPairsEnd); frame += 2)
            workOutPair (runs[0], frame);
        workOutSinglyFrom (runs[0], firstPairsEnd);
    }
    else
        workOutFrom (runs[0], 0);

    for (int start = 0, current = 0; start < numSamples; start += run, current = 1 - current)
    {
        Run& now = runs[current];
        Run& next = runs[1 - current];
        const bool nextRuns = start + run < numSamples;
        if (nextRuns)
            prepare (next, start + run);
        // At an even frame i of a block of one run: the pair lead frames ahead.
        const int aheadEnd = start == 0 ? firstPairsEnd : 0;
        const auto workOutAhead = [&] (int i) {
            if (i + lead + 2 <= aheadEnd)
                workOutPair (now, i + lead);
        };

        // Both channels step at the frame's coefficients where they are, as setChannel would have
        // left them in the states; the states take the last ones after the block.
        const float* const leftRun = left + start;
        const float* const rightRun = right + start;
        const auto stepFrame = [&] (int i) {
            if (now.changes[i])
            {
                held = now.coefficients + i;
                takeShareUnder (both, *held);
            }

            out.frame (start + i, stepOf (both, *held, DoublePair (leftRun[i], rightRun[i]), mode));
        };

        const int pairsAlongside = nextRuns && next.inPairs ? std::min (now.length, next.length) & ~1 : 0;
        // Two frames at a time while either has pairs to work out.
        const int pairedSteps = std::max (pairsAlongside, aheadEnd);
        int i = 0;
        for (; i < pairedSteps; i += 2)
        {
            stepFrame (i);
            stepFrame (i + 1);
            if (i < pairsAlongside)
                workOutPair (next, i);
            workOutAhead (i);
        }
        for (; i < now.length; ++i)
            stepFrame (i);

        // The next run works its coefficients out in the other array.
        kept = *held;
        held = &kept;
        if (nextRuns)
            workOutFrom (next, pairsAlongside);
    }

    both.storeInto (states[0], states[1]);
    takeCoefficients (states[0], kept);
    takeCoefficients (states[1], kept);
    tuning = t;
    cutoffRamp.advance (numSamples);
    resonanceRamp.advance (numSamples);
}

void SVFSingleOutModule::processBlock (juce::AudioBuffer<float>& buffer, juce::MidiBuffer&, int numSamples)
{
    if (numChannels != 2 || buffer.getNumChannels() < 2 || (isModulated && matrix == nullptr))
    {
        processFrames (*this, buffer, numSamples);
        return;
    }

    numSamples = juce::jmin (numSamples, buffer.getNumSamples());
    auto* left = buffer.getWritePointer (0);
    auto* right = buffer.getWritePointer (1);

    // The mode holds for the block. Modulated, each frame's tick moves the glides and works out
    // the coefficients; unmodulated, they stay as the block began (the glides move them per block).
    const auto run = [&] (auto modulated) {
        constexpr bool perFrame = decltype (modulated)::value;
        switch (juce::roundToInt (modeValue->load (std::memory_order_relaxed)))
        {
            case highPass: processPair<highPass, perFrame> (left, right, numSamples); break;
            case bandPass: processPair<bandPass, perFrame> (left, right, numSamples); break;
            case notch: processPair<notch, perFrame> (left, right, numSamples); break;
            default: processPair<lowPass, perFrame> (left, right, numSamples); break;
        }
    };

    if (isModulated)
    {
        run (std::true_type());
        return;
    }

    run (std::false_type());
    cutoffRamp.advance (numSamples);
    resonanceRamp.advance (numSamples);
}

bool SVFSingleOutModule::processBlockThen (juce::AudioBuffer<float>& buffer, int numSamples, const OutputStage& next)
{
    if (numChannels != 2 || buffer.getNumChannels() < 2)
        return false;

    // Modulated, only with the matrix's amounts kept.
    const float* const cutoffAmounts = isModulated && matrix != nullptr
                                           ? matrix->getKeptAmounts (targetIndices[cutoffTarget])
                                           : nullptr;
    const float* const resonanceAmounts = isModulated && matrix != nullptr
                                              ? matrix->getKeptAmounts (targetIndices[resonanceTarget])
                                              : nullptr;
    if (isModulated && (cutoffAmounts == nullptr || resonanceAmounts == nullptr))
        return false;

    numSamples = juce::jmin (numSamples, buffer.getNumSamples());
    const float* const left = buffer.getReadPointer (0);
    const float* const right = buffer.getReadPointer (1);
    const bool modulated = isModulated;
    const auto run = [&] (auto mode) {
        inAvx2FormWherePossible ([&]() SAROVIN_KERNEL {
            // The stage in a local of the kernel's own, which the compiler can keep in registers.
            OutputStage::Run out (next);
            if (modulated)
                processKeptPair<decltype (mode)::value> (left, right, numSamples, cutoffAmounts, resonanceAmounts, out);
            else
                stepAtBlockCoefficients<decltype (mode)::value> (left, right, numSamples, out);
            out.finish();
        });
    };

    switch (juce::roundToInt (modeValue->load (std::memory_order_relaxed)))
    {
        case highPass: run (std::integral_constant<int, highPass>()); break;
        case bandPass: run (std::integral_constant<int, bandPass>()); break;
        case notch: run (std::integral_constant<int, notch>()); break;
        default: run (std::integral_constant<int, lowPass>()); break;
    }

    if (! modulated)
    {
        cutoffRamp.advance (numSamples);
        resonanceRamp.advance (numSamples);
    }
    return true;
}

} // namespace crv
