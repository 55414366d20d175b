#pragma once

#include <juce_audio_basics/juce_audio_basics.h>

#if JUCE_USE_SSE_INTRINSICS
#include <xmmintrin.h>
#endif

namespace crv
{

/** Flush-to-zero and denormals-are-zero for a scope, the previous mode restored at its end:
    juce::ScopedNoDenormals, inline, so that a small block does not pay two calls for it. */
class ScopedFlushToZero
{
public:
#if JUCE_USE_SSE_INTRINSICS
    // Writing the mode stalls the pipeline, and many hosts already run their audio threads in it:
    // a mode that is already set is left alone on the way in and out.
    ScopedFlushToZero() noexcept : previous (_mm_getcsr())
    {
        if (! alreadySet())
            _mm_setcsr (previous | flushAndTreatAsZero);
    }

    ~ScopedFlushToZero()
    {
        if (! alreadySet())
            _mm_setcsr (previous);
    }

private:
    static constexpr unsigned int flushAndTreatAsZero = 0x8040; // FTZ and DAZ
    const unsigned int previous;

    bool alreadySet() const noexcept { return (previous & flushAndTreatAsZero) == flushAndTreatAsZero; }
#else
private:
    const juce::ScopedNoDenormals noDenormals;
#endif

    JUCE_DECLARE_NON_COPYABLE (ScopedFlushToZero)
};

} // namespace crv
