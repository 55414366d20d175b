#pragma once

#include "AudioEffectModule.h"
#include "core/ModulationLaw.h"
#include "core/ParameterRamp.h"
#include "core/SampleTime.h"

namespace crv
{

/** The filter after the chains: a two-pole zero-delay-feedback state-variable filter with a tanh
    saturator in its band-pass path, giving one of low-pass, high-pass, band-pass or notch. Cutoff
    and resonance glide over 60 ms (coefficients refreshed per block, or per sample while
    modulated). The cutoff is limited to 0.45 x the sample rate, below the tangent's pole at
    half the rate, so the top of its range (18 kHz) stays stable down to 22.05 kHz (9922.5 Hz
    there). */
class SVFSingleOutModule final : public AudioEffectModule
{
public:
    enum Mode { lowPass = 0, highPass, bandPass, notch };

    static constexpr float minCutoff = 80.0f;
    static constexpr float maxCutoff = 18000.0f;
    static constexpr double maxCutoffPerSampleRate = 0.45;
    /** The glide of cutoff and resonance towards a new value. */
    static constexpr double glideMs = 60.0;

    explicit SVFSingleOutModule (int channels);

    void createParameters (juce::AudioProcessorValueTreeState& state) override;
    void prepareToPlay (double newSampleRate, int samplesPerBlock) override;
    void processBlock (juce::AudioBuffer<float>& buffer, juce::MidiBuffer& midi, int numSamples) override;
    /** Both channels of a stereo block, unmodulated or with the matrix's amounts kept, each
        filtered frame then through next. */
    bool processBlockThen (juce::AudioBuffer<float>& buffer, int numSamples, const OutputStage& next) override;
    void startBlock() override;
    void tick() override;
    float processSample (float sample, int channel) override;
    void processFrame (float& left, float& right) override;
    void reset() override;
    juce::Array<juce::String> getParameterIDs() const override;
    juce::String getParameterID (int index) const override;

    /** Q for a resonance in percent: 0.5 at 0 up to 10 at 100 along a square law. */
    static double qForResonance (double resonancePercent) noexcept;

    struct State
    {
        // The fields that a sample stores lie apart, between those that only new coefficients
        // store: the compiler would otherwise store neighbours with one wide store, and the next
        // sample's loads of the halves would wait for it to reach memory.
        double s1 = 0.0; // band-pass integrator
        double g = 0.0; // integrator gain tan (pi * cutoff / sampleRate)
        double s2 = 0.0; // low-pass integrator
        double h = 0.0; // 1 / (g^2 + 2Rg + 1)
        // The integrators' part of the saturator's input, drive (1 - g h k) s1 - drive g h s2, in
        // two terms: the one that the last saturator output reaches (added last, as it is known
        // last) and the rest.
        double shareBase = 0.0;
        double k = 0.0; // g + 2R
        double shareOfSaturated = 0.0;
        double r = 0.0; // damping 1 / (2Q)
        // What the last sample left for new coefficients to work the share out from: its g hp
        // (s1 is that plus its band-pass), the low-pass integrator before it (s2 is that plus
        // 2 g times its band-pass), its saturator output and the 2 g it stepped at.
        double gHp = 0.0;
        double driveGH = 0.0; // drive g h: how x and s2 reach the saturator
        double s2Before = 0.0;
        double driveS1G = 0.0; // drive (1 - g h k) g: how a sample's high-pass reaches the next share
        double saturated = 0.0;
        double twoG = 0.0;
        double steppedTwoG = 0.0;
        double shareOfTanh = 0.0; // how a sample's saturator output reaches the next share
    };

    const State& getState (int channel) const { return states[(size_t) channel]; }

private:
    /** What a cutoff and a damping make of every channel's coefficients: of one frame, or of two
        frames at once. */
    template <typename Real>
    struct CoefficientsOf
    {
        Real g, k, h, r, driveGH, driveS1, driveS1G, twoG, shareOfTanh;
    };
    using Coefficients = CoefficientsOf<double>;
    /** The damping 1 / (2 Q) of a resonance in percent. */
    template <typename Real>
    static Real dampingFor (Real resonancePercent) noexcept;
    /** The coefficients of a cutoff (already limited below the rate's top) and a damping. */
    template <typename Real>
    static CoefficientsOf<Real> coefficientsFor (Real limitedCutoff, Real damping, double period) noexcept;
    /** The knobs the coefficients were last worked out from, and the damping of the last
        resonance (a modulated cutoff moves every sample; the resonance seldom does). */
    struct Tuning
    {
        double cutoff = -1.0, resonance = -1.0, sampleRate = 0.0;
        double dampingResonance = -1.0, damping = 0.0;

        bool holds (double newCutoff, double newResonance, double newSampleRate) const noexcept
        {
            return newCutoff == cutoff && newResonance == resonance && newSampleRate == sampleRate;
        }
        /** Records the knobs and returns their coefficients. */
        Coefficients take (double newCutoff, double newResonance, double newSampleRate, double samplePeriod) noexcept;
        /** Records the knobs as take does, without working out their coefficients. */
        void record (double newCutoff, double newResonance, double newSampleRate) noexcept;
        /** The damping of a resonance, worked out again only when it is not the last one's. */
        double dampingOf (double newResonance) noexcept;
    };
    /** A channel's coefficients, with the integrators' share under them. */
    static void setChannel (State& s, const Coefficients& c) noexcept;
    /** setChannel's coefficients alone, the share left as it is. */
    static void takeCoefficients (State& s, const Coefficients& c) noexcept;
    /** The coefficients a channel holds (but driveS1, which it does not keep). */
    static Coefficients coefficientsOf (const State& s) noexcept;
    /** Both channels' integrators in the two lanes of pairs, for a block: each lane steps as
        its channel's State would, at the coefficients that the two channels share. */
    struct ChannelPair;
    /** Sets the integrators' share of a channel (a State, or both in a ChannelPair) under new
        coefficients (which setChannel sets with them), worked out from what its last sample
        left: the saturator output's term is a single product, which the next sample's saturator
        input waits on alone. */
    template <typename Channel>
    static void takeShareUnder (Channel& s, const Coefficients& c) noexcept;

    /** The states' coefficients for the given knobs, worked out again only when these (or the
        sample rate) have moved: most blocks, and a modulation that holds still, ask for the
        coefficients already set. */
    void updateCoefficients (double cutoff, double resonance) noexcept
    {
        if (! tuning.holds (cutoff, resonance, sampleRate))
            setCoefficients (cutoff, resonance);
    }
    void setCoefficients (double cutoff, double resonance) noexcept;
    /** The knobs moved by the cutoff's and the resonance's amounts. */
    static double modulatedCutoff (double cutoff, double amount) noexcept
    {
        return cutoff + (maxCutoff - cutoff) * amount * amount;
    }
    static double modulatedResonance (double resonance, double amount) noexcept
    {
        return towardsTop (resonance, 100.0, amount);
    }
    /** The coefficients for the knobs moved by the cutoff's and the resonance's amounts. */
    void takeModulation (double cutoff, double resonance, double cutoffAmount, double resonanceAmount) noexcept
    {
        updateCoefficients (modulatedCutoff (cutoff, cutoffAmount), modulatedResonance (resonance, resonanceAmount));
    }
    /** One sample of a channel at its own coefficients. */
    static double step (State& s, double x, int mode) noexcept { return stepOf (s, s, x, mode); }
    /** One sample of a channel (Real a double, Channel a State), or of both channels at once in
        the lanes of pairs (Real a DoublePair, Channel a ChannelPair), at coefficients held apart
        (a State's own, or a Coefficients), with the same operations in each lane. */
    template <typename Real, typename Channel, typename Held>
    static Real stepOf (Channel& s, const Held& c, Real x, int mode) noexcept;
    /** Both channels of a block: at fixed coefficients, or modulated with each frame's tick first
        (reading the matrix's kept amounts of that frame). */
    template <int mode, bool modulated>
    void processPair (float* left, float* right, int numSamples) noexcept;
    /** Both channels of a block at the block's coefficients, each filtered frame i handed to
        out.frame (i, frame), its channels in the pair's lanes. */
    template <int mode, typename Out>
    void stepAtBlockCoefficients (const float* left, const float* right, int numSamples, Out& out) noexcept;
    /** processPair with the matrix's amounts kept: each frame's coefficients from them, the
        states held in locals for the block; each filtered frame i goes to out.frame (i, frame). */
    template <int mode, typename Out>
    void processKeptPair (const float* left, const float* right, int numSamples, const float* cutoffAmounts,
                          const float* resonanceAmounts, Out& out) noexcept;

    std::vector<State> states;
    Tuning tuning;
    std::atomic<float>* modeValue = nullptr;
    std::atomic<float>* cutoffValue = nullptr;
    std::atomic<float>* resonanceValue = nullptr;
    ParameterRamp cutoffRamp { 11000.0f, 0.0f, 0 };
    ParameterRamp resonanceRamp { 0.0f, 0.0f, 0 };
    int rampLength = (int) msToSamples (sampleRate, glideMs);

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (SVFSingleOutModule)
};

} // namespace crv
