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
    ScopedFlushToZero() noexcept : previous (_mm_getcsr()) { _mm_setcsr (previous | flushAndTreatAsZero); }
    ~ScopedFlushToZero() { _mm_setcsr (previous); }

private:
    static constexpr unsigned int flushAndTreatAsZero = 0x8040; // FTZ and DAZ
    unsigned int previous;
#else
private:
    const juce::ScopedNoDenormals noDenormals;
#endif

    JUCE_DECLARE_NON_COPYABLE (ScopedFlushToZero)
};

} // namespace crv
