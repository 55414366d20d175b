/*
 * Mixes each channel with a delayed, fed-back copy of itself, or in ping-pong with echoes that
 * cross between the channels. startBlock reads the knobs and fixes the block's feedback, gains and
 * delay. While modulated, time and mix are then worked out again for each frame, either through
 * tick or in runs ahead of the audio. Plain stereo runs both delay lines side by side, while
 * ping-pong and other channel counts go sample by sample through processSample. All paths share
 * each line's last output, the mix gains and the mix ramp, and leave them ready for whichever path
 * runs next.
 */
#include "SimpleDelayModule.h"

#include "core/Avx2Form.h"
#include "core/ModulationLaw.h"
#include "core/ParameterIndices.h"
#include "core/Parameters.h"
#include "core/TempoDivisions.h"
#include "core/TempoInfo.h"
#include "modulation/ModulationMatrix.h"

namespace crv
{

namespace
{
// Indexed by the delayParameter values, so the order here has to match theirs. The assertion below
// checks the count alone and would let two swapped suffixes through.
const char* const suffixes[] = { "_Time", "_Synced_Time", "_Sync", "_Feed", "_Mix", "_PingPong" };
static_assert (std::size (suffixes) == delayParameter::count);

// These index targetIndices, so a new modulation target needs its entry here and in
// getParameterIDs at the same position.
enum Target { timeTarget, mixTarget }; // in getParameterIDs order

// Serves both as the end of the time knob's range and as the top that modulation pulls a free time
// towards. Synced times do not pass through it.
constexpr float maxTimeMs = 1000.0f;
} // namespace

SimpleDelayModule::SimpleDelayModule (const juce::String& instanceName, int channels)
    : AudioEffectModule (instanceName, channels), lines ((size_t) channels)
{}

void SimpleDelayModule::createParameters (juce::AudioProcessorValueTreeState& state)
{
    // The pointers kept here are dereferenced without a check by startBlock and getTailSeconds, so
    // the parameters have to be created before either runs.
    timeValue = createParameter (state, { getParameterID (delayParameter::time),
                                          name + " Time",
                                          "Ms",
                                          { 1.0f, maxTimeMs, 1.0f, 0.3f },
                                          120.0f,
                                          valueTexts::milliseconds });
    syncValue = createSwitchParameter (state, getParameterID (delayParameter::sync), name + " Sync");
    // The value is an index into the tempo divisions, moving in whole steps from 0 to lastIndex,
    // and becomes a time in syncedTime.
    syncedTimeValue = createParameter (state, { getParameterID (delayParameter::syncedTime),
                                                name + " Synced Time",
                                                {},
                                                { 0.0f, (float) tempoDivisions::lastIndex, 1.0f, 1.0f },
                                                9.0f,
                                                valueTexts::tempoDivision });
    feedbackValue = createParameter (state, { getParameterID (delayParameter::feedback),
                                              name + " Feed",
                                              "%",
                                              { 0.0f, 100.0f, 0.01f, 1.0f },
                                              0.0f,
                                              valueTexts::percent });
    mixValue = createParameter (state, { getParameterID (delayParameter::mix),
                                         name + " Mix",
                                         "%",
                                         { 0.0f, 100.0f, 0.01f, 1.0f },
                                         0.0f,
                                         valueTexts::percent });
    pingPongValue = createSwitchParameter (state, getParameterID (delayParameter::pingPong), name + " Ping Pong");
}

juce::Array<juce::String> SimpleDelayModule::getParameterIDs() const
{
    return { getParameterID (delayParameter::time), getParameterID (delayParameter::mix) };
}

juce::String SimpleDelayModule::getParameterID (int index) const
{
    // An index outside the list gives an empty string instead of reading past the suffixes.
    return juce::isPositiveAndBelow (index, (int) delayParameter::count) ? name + suffixes[index] : juce::String();
}

void SimpleDelayModule::prepareToPlay (double newSampleRate, int)
{
    // Comes first, as the lines and the ramp length below are worked out from sampleRate.
    updateSampleRate (newSampleRate);

    for (auto& line : lines)
        line.prepare (sampleRate);

    lastInputLeft = lastInputRight = lastOutputLeft = lastOutputRight = 0.0f;
    rampLength = (int) msToSamples (sampleRate, controlGlideMs);
}

float SimpleDelayModule::syncedTime (float divisionIndex) const noexcept
{
    // Without tempo information a bar counts as 2000 ms, which is four beats at 120 BPM. A
    // division of 4 cycles per bar then gives 500 ms.
    const float msPerBar = tempo != nullptr ? tempo->msPerBar : 2000.0f;
    // The index is rounded, so a modulated division jumps from one musical length to the next: 9.4
    // still gives division 9, 9.6 gives 10.
    return msPerBar / tempoDivisions::cyclesPerBar (juce::roundToInt (divisionIndex));
}

void SimpleDelayModule::setDelayTime (float milliseconds) noexcept
{
    // Kept as a double so that a fraction of a sample survives: 1 ms at 44100 Hz is 44.1 samples.
    const double d = msToSamples (sampleRate, milliseconds);

    for (auto& line : lines)
        line.setDelay (d);
}

void SimpleDelayModule::setMix (float newMix) noexcept
{
    // The gains follow the mix: a mix that has not moved keeps them.
    if (newMix == mix && gainsFollowMix)
        return;

    // Until this is set, the early return cannot be taken, so the first call works the gains out
    // even if its mix equals the initial value.
    gainsFollowMix = true;
    mix = newMix;
    // Both gains read one curve from opposite ends: a mix of 0.25 takes the wet gain at 0.75 and
    // the dry gain at 0.25, and at 0.5 the two are equal.
    wetGain = cosApprox (mixAngle (1.0f - mix));
    dryGain = cosApprox (mixAngle (mix));
}

void SimpleDelayModule::startBlock()
{
    // The knob's 100 % maps to feedbackLimit, and lower settings scale in proportion.
    feedback = feedbackValue->load (std::memory_order_relaxed) * 0.01f * feedbackLimit;
    syncOn = isSwitchOn (syncValue);
    pingPongOn = isSwitchOn (pingPongValue);

    const float time = syncOn ? syncedTime (syncedTimeValue->load (std::memory_order_relaxed))
                              : timeValue->load (std::memory_order_relaxed);

    mixRamp.setTarget (mixValue->load (std::memory_order_relaxed), rampLength);
    // Takes the ramp where it stands at the start of the block. Unmodulated, tick moves the ramp
    // but not the gains, so a turned mix knob reaches the sound in one step per block.
    setMix (mixRamp.current * 0.01f);

    setDelayTime (time);

    AudioEffectModule::startBlock();

    // Modulated, every tick aims the lines afresh from where they stand.
    bool still = mixRamp.isStill();
    for (const auto& line : lines)
        still = still && (isModulated || line.isStill());
    // The mix ramp has to have arrived in either case, whereas a line still gliding counts only
    // when nothing is modulated.
    atRest = still;
}

void SimpleDelayModule::tick()
{
    // Advances even while modulated, when the mix comes from the raw knob, so that the ramp has
    // kept time once modulation ends.
    mixRamp.advance();

    if (! isModulated)
        return;

    setDelayTime (modulatedTime());
    takeModulatedMix();
}

float SimpleDelayModule::modulatedTime() const noexcept
{
    const float timeAmount = matrix->getModulationAmount (targetIndices[timeTarget]);

    if (syncOn)
    {
        const float division = syncedTimeValue->load (std::memory_order_relaxed);
        // The amount moves the division index and not the milliseconds, so a synced delay stays on
        // musical lengths while modulated.
        return syncedTime (towardsTop (division, (float) tempoDivisions::lastIndex, timeAmount));
    }

    const float time = timeValue->load (std::memory_order_relaxed);
    // The squared amount makes small modulation gentler: 0.5 acts as 0.25, and 1 still acts as 1.
    return towardsTop (time, maxTimeMs, timeAmount * timeAmount);
}

void SimpleDelayModule::takeModulatedMix() noexcept
{
    const float mixAmount = matrix->getModulationAmount (targetIndices[mixTarget]);
    // Starts from the knob itself, not from the ramp's gliding value.
    const float rawMix = mixValue->load (std::memory_order_relaxed);
    setMix (towardsTop (rawMix, 100.0f, mixAmount) * 0.01f);
}

float SimpleDelayModule::processSample (float sample, int channel)
{
    auto& line = lines[(size_t) channel];
    double out;

    if (! pingPongOn)
    {
        // lastOutput still holds the previous sample's output here, which closes the feedback loop
        // one sample late on top of the delay.
        out = line.process (feedback * line.lastOutput + sample);
        line.lastOutput = out;
    }
    else
    {
        // Each line takes the other channel's input and the other line's output.
        const bool left = channel == 0;
        // Channel 0 is left and any other counts as right. With left run first in a frame, it
        // receives the right channel's values from the frame before, while right receives the left
        // values just stored in this frame.
        const float fedBack = left ? lastOutputRight : lastOutputLeft;
        const float source = left ? lastInputRight : lastInputLeft;
        (left ? lastInputLeft : lastInputRight) = sample;

        // Keeps what was fed into this line, not what it put out. The plain path takes its
        // feedback from this field if ping-pong is switched off.
        line.lastOutput = fedBack;
        out = line.process ((double) (feedback * fedBack + source));
        (left ? lastOutputLeft : lastOutputRight) = (float) out;
    }

    return (float) out * wetGain + sample * dryGain;
}

forcedinline void SimpleDelayModule::processPairFrames (float* left, float* right, int numFrames) noexcept
{
    float* const samples[] = { left, right };
    // The feedback memories live in locals during the loop and are written back after it, so the
    // next block or a single processFrame continues from the same outputs.
    double lastOutputs[] = { lines[0].lastOutput, lines[1].lastOutput };
    const float fedBack = feedback, wet = wetGain, dry = dryGain;

    DelayLine::processPair (
        lines[0], lines[1], numFrames, [&] (int n, std::size_t v) { return fedBack * lastOutputs[v] + samples[v][n]; },
        [&] (int n, std::size_t v, double out) {
            lastOutputs[v] = out;
            // The sample is overwritten in place. Its dry value is still needed here and in the
            // line's input, so nothing may store to it earlier in the frame.
            samples[v][n] = (float) out * wet + samples[v][n] * dry;
        });

    lines[0].lastOutput = lastOutputs[0];
    lines[1].lastOutput = lastOutputs[1];
}

void SimpleDelayModule::processModulatedPair (float* left, float* right, int numSamples) noexcept
{
    // A run of frames at a time: first what each frame's tick would set (the delay it glides to
    // and the mix gains), then the run through both lines, each frame retargeting them.
    constexpr int runLength = 64;
    // Filled for the current run only, and indexed from the run's start: entries from count
    // onwards are not set. A block of 150 frames goes in runs of 64, 64 and 22.
    double delays[runLength];
    float wetGains[runLength], dryGains[runLength];
    double lastOutputs[] = { lines[0].lastOutput, lines[1].lastOutput };
    const float fedBack = feedback;

    // These cover the whole block. If either is null, the frames are ticked one at a time through
    // the matrix instead.
    const float* timeAmounts = matrix->getKeptAmounts (targetIndices[timeTarget]);
    const float* mixAmounts = matrix->getKeptAmounts (targetIndices[mixTarget]);

    for (int start = 0; start < numSamples; start += runLength)
    {
        const int count = juce::jmin (runLength, numSamples - start);
        if (timeAmounts != nullptr && mixAmounts != nullptr)
            tickKeptFrames (start, count, timeAmounts, mixAmounts, delays, wetGains, dryGains);
        else
        {
            for (int i = 0; i < count; ++i)
            {
                // Has to come before modulatedTime and takeModulatedMix, which read the matrix's
                // amounts for the frame chosen here. The rest of the loop follows tick's order,
                // storing the delay instead of setting it on the lines.
                matrix->setAmountFrame (start + i);
                mixRamp.advance();
                delays[i] = msToSamples (sampleRate, modulatedTime());
                takeModulatedMix();
                wetGains[i] = wetGain;
                dryGains[i] = dryGain;
            }
        }

        inAvx2FormWherePossible ([&]() SAROVIN_KERNEL {
            // Copies the kernel's own frame holds: what the kernel is handed by reference could
            // be overwritten by each store to the lines as far as the compiler knows.
            float* const samples[] = { left + start, right + start };
            const float* const wets = wetGains;
            const float* const drys = dryGains;
            const double fed = fedBack;
            double last[] = { lastOutputs[0], lastOutputs[1] };

            DelayLine::processPairRetargeted (
                lines[0], lines[1], count, delays, [&] (int n, std::size_t v) { return fed * last[v] + samples[v][n]; },
                [&] (int n, std::size_t v, double out) {
                    last[v] = out;
                    samples[v][n] = (float) out * wets[n] + samples[v][n] * drys[n];
                });

            // Hands the feedback memory on to the next run, which copies it again at its start.
            lastOutputs[0] = last[0];
            lastOutputs[1] = last[1];
        });
    }

    lines[0].lastOutput = lastOutputs[0];
    lines[1].lastOutput = lastOutputs[1];
}

void SimpleDelayModule::tickKeptFrames (int first, int count, const float* timeAmounts, const float* mixAmounts,
                                        double* delays, float* wetGains, float* dryGains) noexcept
{
    // An empty run has no last frame, and the setMix below would read the amount before the first
    // one.
    if (count <= 0)
        return;

    // The amounts are indexed by block and the results by run: with first at 64, frame 3 reads
    // amount 67 and writes entry 3.
    inAvx2FormWherePossible ([&]() SAROVIN_KERNEL {
        // modulatedTime and takeModulatedMix of each frame; setMix would keep the gains of an
        // unchanged mix, which are the same values.
        const float* const timeAmount = timeAmounts + first;
        if (syncOn)
        {
            const float division = syncedTimeValue->load (std::memory_order_relaxed);
            for (int i = 0; i < count; ++i)
                delays[i] = msToSamples (
                    sampleRate, syncedTime (towardsTop (division, (float) tempoDivisions::lastIndex, timeAmount[i])));
        }
        else
        {
            const float time = timeValue->load (std::memory_order_relaxed);
            for (int i = 0; i < count; ++i)
                delays[i] = msToSamples (sampleRate, towardsTop (time, maxTimeMs, timeAmount[i] * timeAmount[i]));
        }

        const float rawMix = mixValue->load (std::memory_order_relaxed);
        const TowardsTop<float> mixLaw (rawMix, 100.0f);
        const float* const mixAmount = mixAmounts + first;
        const auto mixAt = [&mixLaw, mixAmount] (int i) { return mixLaw (mixAmount[i]) * 0.01f; };
        // A mix at the top, or one that no modulation moves in these frames, holds their gains.
        constantPowerGains (mixAt, count, mixLaw.holdsOver (mixAmount, count), wetGains, dryGains);

        // Leaves mix and its gains as the last frame's tick would, so a later setMix compares
        // against the right value.
        setMix (mixAt (count - 1));
        // One step of count frames stands for the advance that tick would make in each.
        mixRamp.advance (count);
    });
}

void SimpleDelayModule::processFrame (float& left, float& right)
{
    // Ping-pong crosses the lines within a frame; otherwise both run at one read position.
    if (pingPongOn || numChannels != 2)
        processFrameOf (*this, left, right);
    else
        processPairFrames (&left, &right, 1);
}

void SimpleDelayModule::processBlock (juce::AudioBuffer<float>& buffer, juce::MidiBuffer&, int numSamples)
{
    // Ping-pong feeds each line from the other's output of the same frame, so its lines cannot
    // run side by side.
    if (pingPongOn || numChannels != 2 || buffer.getNumChannels() < 2)
    {
        processFrames (*this, buffer, numSamples);
        return;
    }

    // Limits the count to what the buffer holds, since the paths below write through raw pointers.
    numSamples = juce::jmin (numSamples, buffer.getNumSamples());
    auto* left = buffer.getWritePointer (0);
    auto* right = buffer.getWritePointer (1);

    if (isModulated)
    {
        processModulatedPair (left, right, numSamples);
        return;
    }

    processPairFrames (left, right, numSamples);

    // Unmodulated, tick does nothing but advance this ramp, so one advance over the block replaces
    // the ticks. The new value reaches the gains at the next startBlock.
    mixRamp.advance (numSamples);
}

double SimpleDelayModule::getTailSeconds() const
{
    const bool synced = isSwitchOn (syncValue);
    // Reads the knobs directly, so the tail follows their settings and takes no account of
    // modulation or of a glide under way.
    const double timeMs = synced ? syncedTime (syncedTimeValue->load (std::memory_order_relaxed))
                                 : timeValue->load (std::memory_order_relaxed);
    const double gain = feedbackValue->load (std::memory_order_relaxed) * 0.01 * feedbackLimit;
    // The 1 is the first repeat, which sounds even without feedback. At 500 ms with 9 further
    // echoes the tail is 0.5 x 10 = 5 seconds.
    return timeMs * 0.001 * (1.0 + echoesUntilInaudible (gain));
}

void SimpleDelayModule::reset()
{
    // Clears the audio memories only: the knob values, the mix gains and the ramp stay as they
    // are.
    for (auto& line : lines)
        line.reset();

    // The ping-pong memories feed the lines too: a stale sample would come back as an echo.
    lastInputLeft = lastInputRight = lastOutputLeft = lastOutputRight = 0.0f;
}

} // namespace crv
