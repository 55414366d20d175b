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

} // namespace crv
