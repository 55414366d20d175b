#include "SVFSingleOutModule.h"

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
        s.s1 = s.s2 = s.share = 0.0;
}

double SVFSingleOutModule::qForResonance (double resonancePercent) noexcept
{
    const double r = resonancePercent * 0.01;
    return r * r * 9.5 + 0.5;
}

void SVFSingleOutModule::setCoefficients (double cutoff, double resonance) noexcept
{
    coefficientsFor = { cutoff, resonance, sampleRate };
    // A modulated cutoff moves every sample; the resonance seldom does.
    if (resonance != dampingFor)
    {
        dampingFor = resonance;
        damping = 1.0 / (2.0 * qForResonance (resonance));
    }
    const double limitedCutoff = std::min (cutoff, maxCutoffPerSampleRate * sampleRate);
    const double g = tanApprox (juce::MathConstants<double>::twoPi * limitedCutoff * (0.5 * samplePeriod));
    const double k = g + 2.0 * damping;
    const double h = 1.0 / (g * g + g * 2.0 * damping + 1.0);

    for (auto& s : states)
    {
        s.g = g;
        s.k = k;
        s.h = h;
        s.r = damping;
        s.driveGH = drive * g * h;
        const double driveS1 = drive * (1.0 - g * h * k);
        s.driveS1G = driveS1 * g;
        s.twoG = 2.0 * g;
        s.shareOfTanh = (driveS1 - s.driveGH * s.twoG) * (1.0 / drive);
        s.share = driveS1 * s.s1 - s.driveGH * s.s2; // the integrators' state under the new coefficients
    }
}

void SVFSingleOutModule::startBlock()
{
    cutoffRamp.setTarget (cutoffValue->load (std::memory_order_relaxed), rampLength);
    resonanceRamp.setTarget (resonanceValue->load (std::memory_order_relaxed), rampLength);
    updateCoefficients (cutoffRamp.current, resonanceRamp.current);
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

forcedinline double SVFSingleOutModule::step (State& s, double x, int mode) noexcept
{
    // The saturator's input is (g hp + s1) drive with hp = (x - k s1 - s2) h. The integrators'
    // share of it for the next sample is worked out from this one's terms, most of them known
    // before the saturator's result: the next sample waits on the saturator and then on one
    // product and two sums.
    const double saturated = tanhApprox (s.share + s.driveGH * x);
    const double hp = (x - s.s1 * s.k - s.s2) * s.h;
    // The saturator's drive is taken back out after the tanh: with a small-signal gain above 1
    // in the band-pass integrator the filter would oscillate on its own at low cutoffs.
    const double bp = saturated * (1.0 / drive);
    const double lp = s.g * bp + s.s2;
    s.share = (s.driveS1G * hp - s.driveGH * s.s2) + s.shareOfTanh * saturated;
    s.s1 = s.g * hp + bp;
    s.s2 = s.s2 + s.twoG * bp;

    switch (mode)
    {
        case highPass: return hp;
        case bandPass: return bp;
        case notch: return 0.5 * lp + 0.5 * hp;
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

template <int mode, bool modulated>
void SVFSingleOutModule::processPair (float* left, float* right, int numSamples) noexcept
{
    auto& leftState = states[0];
    auto& rightState = states[1];

    // With the matrix's amounts kept for the block, each frame's tick comes down to its
    // coefficients; the glides move on beneath, unread, as the ticks would move them.
    const float* cutoffAmounts = nullptr;
    const float* resonanceAmounts = nullptr;
    double cutoff = 0.0, resonance = 0.0;
    if constexpr (modulated)
    {
        cutoffAmounts = matrix->getKeptAmounts (targetIndices[cutoffTarget]);
        resonanceAmounts = matrix->getKeptAmounts (targetIndices[resonanceTarget]);
        cutoff = cutoffValue->load (std::memory_order_relaxed);
        resonance = resonanceValue->load (std::memory_order_relaxed);
    }
    const bool keptAmounts = cutoffAmounts != nullptr && resonanceAmounts != nullptr;

    for (int i = 0; i < numSamples; ++i)
    {
        if constexpr (modulated)
        {
            if (keptAmounts)
                takeModulation (cutoff, resonance, cutoffAmounts[i], resonanceAmounts[i]);
            else
            {
                matrix->setAmountFrame (i);
                SVFSingleOutModule::tick();
            }
        }

        left[i] = (float) step (leftState, left[i], mode);
        right[i] = (float) step (rightState, right[i], mode);
    }

    if (modulated && keptAmounts)
    {
        cutoffRamp.advance (numSamples);
        resonanceRamp.advance (numSamples);
    }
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

} // namespace crv
