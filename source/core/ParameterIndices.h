#pragma once

namespace crv
{

/** The parameters of each module and modulator by name: the index a module's getParameterID
    takes, and the position in the processor's per-kind ID lists. */

namespace pitchShifterParameter
{
enum Index { pitch, size, feedback, mix, count };
}

namespace delayParameter
{
enum Index { time, syncedTime, sync, feedback, mix, pingPong, count };
}

namespace filterParameter
{
enum Index { mode, cutoff, resonance, count };
}

namespace gainParameter
{
enum Index { gain, count };
}

namespace panParameter
{
enum Index { pan, count };
}

namespace lfoParameter
{
enum Index { rate, syncedRate, sync, wave, highRateEnable, highRate, count };
}

namespace macroParameter
{
enum Index { offset, count };
}

/** Effect chains, each with its own pitch shifter, delay, gainer and panner (instances 1..3). */
constexpr int numChains = 3;

/** The six main controls of each chain. The processor keeps the matrix slots that act on them
    in one list per chain and control (ParameterIDs::targetSlots), chain by chain. */
namespace mainControl
{
enum Index { pitch, pitchShifterMix, delayTime, delayMix, gain, pan, count };

constexpr int numSlotLists = numChains * count;

/** The list of a chain's control (chain 0..2). */
constexpr int slotListIndex (int chain, Index control) noexcept { return chain * count + control; }
} // namespace mainControl

} // namespace crv
