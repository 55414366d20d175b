#include "PitchShifterModule.h"

#include "core/Avx2Form.h"
#include "core/ConstantPowerMix.h"
#include "core/ModulationLaw.h"
#include "core/ParameterIndices.h"
#include "core/Parameters.h"
#include "modulation/ModulationMatrix.h"

namespace crv
{

namespace
{
const char* const suffixes[] = { "_Pitch", "_Size", "_Feedback", "_Mix" };
static_assert (std::size (suffixes) == pitchShifterParameter::count);

enum Target { pitchTarget, mixTarget }; // in getParameterIDs order

constexpr int maxSemitones = 24;
} // namespace

PitchShifterModule::PitchShifterModule (const juce::String& instanceName, int channels)
    : AudioEffectModule (instanceName, channels), voices ((size_t) channels)
{}

void PitchShifterModule::createParameters (juce::AudioProcessorValueTreeState& state)
{
    pitchValue = createParameter (state, { getParameterID (pitchShifterParameter::pitch),
                                           name + " Pitch",
                                           "Semi",
                                           { -24.0f, 24.0f, 1.0f, 1.0f },
                                           0.0f,
                                           valueTexts::semitones });
    sizeValue = createParameter (state, { getParameterID (pitchShifterParameter::size),
                                          name + " Size",
                                          "Ms",
                                          { 10.0f, 200.0f, 1.0f, 0.5f },
                                          30.0f,
                                          valueTexts::milliseconds });
    feedbackValue = createParameter (state, { getParameterID (pitchShifterParameter::feedback),
                                              name + " Feed",
                                              "%",
                                              { 0.0f, 100.0f, 0.01f, 1.0f },
                                              0.0f,
                                              valueTexts::percent });
    mixValue = createParameter (state, { getParameterID (pitchShifterParameter::mix),
                                         name + " Mix",
                                         "%",
                                         { 0.0f, 100.0f, 0.01f, 1.0f },
                                         100.0f,
                                         valueTexts::percent });
}

juce::Array<juce::String> PitchShifterModule::getParameterIDs() const
{
    return { getParameterID (pitchShifterParameter::pitch), getParameterID (pitchShifterParameter::mix) };
}

juce::String PitchShifterModule::getParameterID (int index) const
{
    return juce::isPositiveAndBelow (index, (int) pitchShifterParameter::count) ? name + suffixes[index]
                                                                                : juce::String();
}

void PitchShifterModule::prepareToPlay (double newSampleRate, int)
{
    updateSampleRate (newSampleRate);

    if (voices.size() == 2)
        PitchShifterVoice::preparePair (voices[0], voices[1], sampleRate);
    else
        for (auto& voice : voices)
            voice.prepare (sampleRate);

    rampLength = (int) msToSamples (sampleRate, controlGlideMs);
    sizeTaken = std::numeric_limits<float>::quiet_NaN();
}

void PitchShifterModule::setSemitones (int newSemitones) noexcept
{
    semitones = juce::jlimit (-maxSemitones, maxSemitones, newSemitones);

    for (auto& voice : voices)
        voice.setSemitones (semitones);
}

void PitchShifterModule::setMix (float newMix) noexcept
{
    // The gains follow the mix: a mix that has not moved keeps them.
    if (newMix == mix && gainsFollowMix)
        return;

    gainsFollowMix = true;
    mix = newMix;
    wetGain = cosApprox (mixAngle (1.0f - mix));
    dryGain = cosApprox (mixAngle (mix));
}

void PitchShifterModule::startBlock()
{
    feedback = feedbackValue->load (std::memory_order_relaxed) * 0.01f * feedbackLimit;
    mixRamp.setTarget (mixValue->load (std::memory_order_relaxed), rampLength);
    setMix (mixRamp.current * 0.01f);

    takeWindowSize();
    setSemitones (juce::roundToInt (pitchValue->load (std::memory_order_relaxed)));

    atRest = mixRamp.isStill();
    AudioEffectModule::startBlock();
}

void PitchShifterModule::startBypassedBlock()
{
    // A shorter window wraps the read position into it, so each change of size counts.
    takeWindowSize();
}

void PitchShifterModule::takeWindowSize() noexcept
{
    // The sample rate changes only in prepareToPlay, which sets the voices afresh.
    const float sizeMs = sizeValue->load (std::memory_order_relaxed);
    if (sizeMs == sizeTaken)
        return;

    sizeTaken = sizeMs;
    for (auto& voice : voices)
        voice.setWindowLength (sampleRate, sizeMs);
}

void PitchShifterModule::tick()
{
    mixRamp.advance();

    if (! isModulated)
        return;

    const float pitch = pitchValue->load (std::memory_order_relaxed);
    const float rawMix = mixValue->load (std::memory_order_relaxed);
    const float pitchAmount = matrix->getModulationAmount (targetIndices[pitchTarget]);
    const float mixAmount = matrix->getModulationAmount (targetIndices[mixTarget]);

    setSemitones (juce::roundToInt (towardsTop (pitch, (float) maxSemitones, pitchAmount)));
    setMix (towardsTop (rawMix, 100.0f, mixAmount) * 0.01f);
}

float PitchShifterModule::processSample (float sample, int channel)
{
    const float wet = (float) voices[(size_t) channel].process (sample, feedback);
    return wet * wetGain + sample * dryGain;
}

void PitchShifterModule::processFrame (float& left, float& right)
{
    if (numChannels != 2)
    {
        AudioEffectModule::processFrame (left, right);
        return;
    }

    PitchShifterVoice::processPairFrame (voices[0], voices[1], left, right, feedback, wetGain, dryGain);
}

void PitchShifterModule::processBlock (juce::AudioBuffer<float>& buffer, juce::MidiBuffer&, int numSamples)
{
    if (numChannels != 2 || buffer.getNumChannels() < 2)
    {
        processFrames (*this, buffer, numSamples);
        return;
    }

    numSamples = juce::jmin (numSamples, buffer.getNumSamples());
    auto* left = buffer.getWritePointer (0);
    auto* right = buffer.getWritePointer (1);

    if (isModulated)
    {
        processModulatedPair (left, right, numSamples);
        return;
    }

    // Unmodulated, only the mix glide moves within a block, and its value is taken per block.
    PitchShifterVoice::processPair (voices[0], voices[1], left, right, numSamples, feedback, wetGain, dryGain);
    mixRamp.advance (numSamples);
}

void PitchShifterModule::processModulatedPair (float* left, float* right, int numSamples) noexcept
{
    // A run of frames at a time: first each frame's tick, keeping the ratio and gains it left,
    // then the run through both voices.
    constexpr int runLength = 64;
    double ratios[runLength];
    float wetGains[runLength], dryGains[runLength];

    const float* pitchAmounts = matrix != nullptr ? matrix->getKeptAmounts (targetIndices[pitchTarget]) : nullptr;
    const float* mixAmounts = matrix != nullptr ? matrix->getKeptAmounts (targetIndices[mixTarget]) : nullptr;

    for (int start = 0; start < numSamples; start += runLength)
    {
        const int count = juce::jmin (runLength, numSamples - start);
        if (pitchAmounts != nullptr && mixAmounts != nullptr)
            tickKeptFrames (start, count, pitchAmounts, mixAmounts, ratios, wetGains, dryGains);
        else
        {
            for (int i = 0; i < count; ++i)
            {
                if (matrix != nullptr)
                    matrix->setAmountFrame (start + i);
                PitchShifterModule::tick();
                ratios[i] = voices[0].getRatio();
                wetGains[i] = wetGain;
                dryGains[i] = dryGain;
            }
        }

        PitchShifterVoice::processPairVarying (voices[0], voices[1], left + start, right + start, count, feedback,
                                               ratios, wetGains, dryGains);
    }
}

void PitchShifterModule::tickKeptFrames (int first, int count, const float* pitchAmounts, const float* mixAmounts,
                                         double* ratios, float* wetGains, float* dryGains) noexcept
{
    if (count <= 0)
        return;

    inAvx2FormWherePossible ([&]() SAROVIN_KERNEL {
        // tick's arithmetic, with the gains worked out for every frame: setMix would keep the gains
        // of an unchanged mix, which are the same values.
        const float pitch = pitchValue->load (std::memory_order_relaxed);
        const float rawMix = mixValue->load (std::memory_order_relaxed);
        const auto semitonesAt = [&] (int i) {
            return juce::jlimit (-maxSemitones, maxSemitones,
                                 juce::roundToInt (towardsTop (pitch, (float) maxSemitones, pitchAmounts[first + i])));
        };
        const TowardsTop<float> mixLaw (rawMix, 100.0f);
        const auto mixAt = [&] (int i) { return mixLaw (mixAmounts[first + i]) * 0.01f; };

        int i = 0;
#if SAROVIN_PITCH_TAPS_SSE2
        // Four frames' semitones at a time: the same law, then cvtps2dq's rounding to the nearest
        // (ties to even, as roundToInt's), with the limits taken before it; as the limits are whole
        // numbers, that is the same as after it.
        const TowardsTop<float> law (pitch, (float) maxSemitones);
        const __m128 span = _mm_set1_ps (law.span), set = _mm_set1_ps (law.value);
        const __m128 lowest = _mm_set1_ps ((float) -maxSemitones), highest = _mm_set1_ps ((float) maxSemitones);
        alignas (16) int roundedSemitones[4];
        for (; i + 4 <= count; i += 4)
        {
            const __m128 moved = _mm_add_ps (_mm_mul_ps (_mm_loadu_ps (pitchAmounts + first + i), span), set);
            _mm_store_si128 (reinterpret_cast<__m128i*> (roundedSemitones),
                             _mm_cvtps_epi32 (_mm_min_ps (_mm_max_ps (moved, lowest), highest)));
            for (int k = 0; k < 4; ++k)
                ratios[i + k] = voices[0].ratioFor (roundedSemitones[k]);
        }
#endif
        for (; i < count; ++i)
            ratios[i] = voices[0].ratioFor (semitonesAt (i));

        // A mix at the top, or one that no modulation moves in these frames, holds their gains.
        constantPowerGains (mixAt, count, mixLaw.holdsOver (mixAmounts + first, count), wetGains, dryGains);

        setSemitones (semitonesAt (count - 1));
        setMix (mixAt (count - 1));
        mixRamp.advance (count);
    });
}

double PitchShifterModule::getTailSeconds() const
{
    const double windowMs = sizeValue->load (std::memory_order_relaxed);
    const double gain = feedbackValue->load (std::memory_order_relaxed) * 0.01 * feedbackLimit;
    return windowMs * 0.001 * (1.0 + echoesUntilInaudible (gain));
}

void PitchShifterModule::reset()
{
    for (auto& voice : voices)
        voice.reset();
}

} // namespace crv
