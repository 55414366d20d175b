#pragma once

#include <cstddef>
#include <vector>

#include "core/Avx2Form.h"

#if defined(__SSE2__) || defined(_M_X64)
#include <emmintrin.h>
#define SAROVIN_PITCH_TAPS_SSE2 1
#else
#define SAROVIN_PITCH_TAPS_SSE2 0
#endif

// The taps four at a time in the kernels' AVX2 form.
#define SAROVIN_PITCH_TAPS_QUAD (SAROVIN_PITCH_TAPS_SSE2 && SAROVIN_AVX2_FORM)

namespace crv
{

/** One channel of the pitch shifter: a circular store written at normal speed and read by four
    taps that travel at the pitch ratio, each faded by a window of its distance behind the write
    position. Double precision throughout; sized by prepare (or preparePair, which interleaves a
    stereo pair's stores), allocation-free per sample. */
class PitchShifterVoice
{
public:
    static constexpr int numTaps = 4;
    static constexpr int windowSize = 8192;

    PitchShifterVoice();
    // A copy would point into the original's store.
    PitchShifterVoice (const PitchShifterVoice&) = delete;
    PitchShifterVoice& operator= (const PitchShifterVoice&) = delete;

    /** Sizes the store to 400 ms at the rate, clears it and restarts the taps. */
    void prepare (double sampleRate);
    /** prepare for the two channels of a stereo shifter, whose stores are interleaved in the left
        voice's memory: processPair then reads a tap of both channels in one load. */
    static void preparePair (PitchShifterVoice& left, PitchShifterVoice& right, double sampleRate);
    /** Clears the store in place (as far as anything was written since it was last cleared) and
        restarts the taps. */
    void reset() noexcept;

    /** Sets the circular length from a size in milliseconds (once per block). */
    void setWindowLength (double sampleRate, double sizeMs) noexcept
    {
        // Most blocks ask for the length they already have.
        if (sizeMs != lengthSetFor.sizeMs || sampleRate != lengthSetFor.sampleRate)
            changeWindowLength (sampleRate, sizeMs);
    }
    void setSemitones (int semitones) noexcept { ratio = ratioTable[(std::size_t) (semitones + 48)]; }

    /** Stores x (plus the fed-back wet signal, limited to +-1) and returns the wet sample. */
    double process (double x, double feedback) noexcept;

    /** Runs a block through the two channels of one shifter, which were prepared, sized and tuned
        alike, mixing each wet sample with its input: out = wet * wetGain + in * dryGain. The taps'
        positions and windows are worked out once per frame for both; the result is the same as
        process on each voice in turn. */
    static void processPair (PitchShifterVoice& left, PitchShifterVoice& right, float* leftSamples, float* rightSamples,
                             int numSamples, double feedback, float wetGain, float dryGain) noexcept;
    /** processPair for one frame, compiled for one: the frame-by-frame path calls it for every
        frame. */
    static void processPairFrame (PitchShifterVoice& left, PitchShifterVoice& right, float& leftSample,
                                  float& rightSample, double feedback, float wetGain, float dryGain) noexcept;

    /** processPair with a ratio and gains of each frame's own, as the modulation's ticks before
        each frame set them. */
    static void processPairVarying (PitchShifterVoice& left, PitchShifterVoice& right, float* leftSamples,
                                    float* rightSamples, int numSamples, double feedback, const double* ratios,
                                    const float* wetGains, const float* dryGains) noexcept;

    double getWindowLength() const noexcept { return windowLength; }
    double getRatio() const noexcept { return ratio; }
    /** The ratio that setSemitones (semitones) sets. */
    double ratioFor (int semitones) const noexcept { return ratioTable[(std::size_t) (semitones + 48)]; }

private:
    /** What the taps need of the voice for a block. */
    struct TapFrame
    {
        double taps[numTaps];
        double length;
        double indexScale;
        int wholeLength;
        int lastInterpIndex;
        const double* window;
    };
    struct TapReads;

    static void findTaps (const TapFrame& frame, double readPhase, int writeIndex, TapReads& reads) noexcept;
#if SAROVIN_PITCH_TAPS_SSE2
    /** findTaps in SSE2 lanes, with each entry shifted left by entryShift. */
    static void findTapsInLanes (const TapFrame& frame, double readPhase, int writeIndex, int entryShift,
                                 TapReads& reads) noexcept;
#endif
#if SAROVIN_PITCH_TAPS_QUAD
    /** findTapsInLanes with the four taps in the lanes of one generic vector of four doubles,
        for the kernels' AVX2 form, where it is one register. */
    static void findTapsInQuad (const TapFrame& frame, double readPhase, int writeIndex, int entryShift,
                                TapReads& reads) noexcept;
    /** The four taps' windowed sum of an interleaved pair (both voices in the two lanes), two
        taps to a generic vector of four doubles, each lane as the SSE2 lanes work it out. */
    static __m128d sumTapsInQuad (const double* pairs, const TapReads& reads, const double* window) noexcept;
#endif

    /** run for a stereo pair over float samples, each mixed with its wet sample. */
    template <typename Form>
    static void runPair (PitchShifterVoice& left, PitchShifterVoice& right, float* const* samples, int numFrames,
                         double feedback, float wetGain, float dryGain) noexcept;
    /** numFrames frames through numVoices voices in lockstep (the first one's taps lead): input
        (frame, voice) gives each sample to store, output (frame, voice, wet) takes the result, and
        ratioAt (frame) the frame's ratio. Form is the kernels' form it is compiled in (see
        core/Avx2Form.h); both give the same results. */
    template <std::size_t numVoices, typename Form, typename Input, typename Output, typename Ratio>
    static void run (PitchShifterVoice* const* voices, int numFrames, double feedback, Input&& input, Output&& output,
                     Ratio&& ratioAt) noexcept;

    /** setWindowLength for a size or rate other than the last one. */
    void changeWindowLength (double sampleRate, double sizeMs) noexcept;
    /** Gives this voice a cleared store of its own for lanes channels of size samples each,
        interleaved; this voice's samples are the first lane. */
    void allocate (std::size_t size, int lanes);
    /** Points this voice at its size samples, one every entriesPerSample entries from first. */
    void attach (double* first, std::size_t size, int entriesPerSample) noexcept;
    /** Starts the taps afresh on a cleared store, shortening a window longer than it. */
    void restart (double sampleRate) noexcept;

    std::vector<double> memory; // the store, or the stores of a pair, when this voice holds them
    double* store = nullptr; // this voice's sample 0
    std::size_t storeSize = 0; // samples of this voice in the store
    int stride = 1; // entries from one of this voice's samples to the next
    const double* window; // windowSize entries and a copy of the last, shared by all voices
    const double* ratioTable; // 97 entries: -48..+48 semitones
    double tapPositions[numTaps] {};
    int writeIndex = 0;
    int written = 0; // entries [0, written) may hold something since the store was last cleared
    double readPhase = 0.0;
    double windowLength = 0.0;
    struct LengthRequest
    {
        double sampleRate = 0.0, sizeMs = -1.0;
    } lengthSetFor; // what setWindowLength last worked from
    double windowIndexScale = 0.0; // windowSize / windowLength
    int wholeWindowLength = 0;
    int lastInterpIndex = 0;
    double ratio = 1.0;
};

} // namespace crv
