#include "PitchShifterVoice.h"

#include "core/SampleTime.h"

#include <juce_core/juce_core.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <type_traits>

namespace crv
{

namespace
{
/** The tap window and the pitch ratios, the same for every voice: built once. */
struct SharedTables
{
    // One entry past the window's last, a copy of it: an index that rounds up to the window's size
    // reads the last gain without a clamp.
    std::vector<double> window = std::vector<double> ((size_t) PitchShifterVoice::windowSize + 1);
    std::vector<double> ratios = std::vector<double> (97);

    SharedTables()
    {
        // Two raised-cosine humps: silent at the write position and half a window behind it.
        constexpr int size = PitchShifterVoice::windowSize;
        const double fourPi = 4.0 * 3.14159265358979323846;
        for (int i = 0; i < size; ++i)
            window[(size_t) i] = (1.0 - std::cos (i * fourPi / (size - 1))) * 0.5;
        window[(size_t) size] = window[(size_t) size - 1];

        const double semitoneStep = 1.0 / 12.0;
        for (int i = 0; i < 97; ++i)
            ratios[(size_t) i] = std::pow (2.0, (i - 48) * semitoneStep);
    }
};

/** Brings a negative distance behind the write position into the window, a turn at a time. */
int wrapDistance (int distance, double length) noexcept
{
    while (distance < 0)
        distance = (int) (distance + length);
    return distance;
}

/** How far a read index lies behind the write position, within the window. For an integer
    distance, (int) (distance + length) is distance + floor (length) whenever that is not
    negative; it is only negative for a frame after the window has shrunk. */
inline int distanceBehind (int index, int writeIndex, int wholeLength, double length) noexcept
{
    const int distance = index - writeIndex;
    if (distance >= 0)
        return distance;
    return distance + wholeLength >= 0 ? distance + wholeLength : wrapDistance (distance, length);
}

const SharedTables& sharedTables()
{
    static const SharedTables tables;
    return tables;
}
} // namespace

PitchShifterVoice::PitchShifterVoice()
    : window (sharedTables().window.data()), ratioTable (sharedTables().ratios.data())
{}

void PitchShifterVoice::prepare (double sampleRate)
{
    allocate ((std::size_t) (sampleRate * 0.4), 1);
    restart (sampleRate);
}

void PitchShifterVoice::preparePair (PitchShifterVoice& left, PitchShifterVoice& right, double sampleRate)
{
    const auto size = (std::size_t) (sampleRate * 0.4);
    left.allocate (size, 2);
    right.memory = {};
    right.attach (left.memory.data() + 1, size, 2);
    left.restart (sampleRate);
    right.restart (sampleRate);
}

void PitchShifterVoice::allocate (std::size_t size, int lanes)
{
    memory.assign (size * (std::size_t) lanes, 0.0);
    attach (memory.data(), size, lanes);
}

void PitchShifterVoice::attach (double* first, std::size_t size, int entriesPerSample) noexcept
{
    store = first;
    storeSize = size;
    stride = entriesPerSample;
}

void PitchShifterVoice::restart (double sampleRate) noexcept
{
    lengthSetFor = {}; // the store's size bounds the length

    // A window longer than the new store would read past its end until the next block.
    if (windowLength > (double) storeSize - 1.0)
        setWindowLength (sampleRate, 0.0);

    writeIndex = 0;
    written = 0;
    readPhase = 0.0;
}

void PitchShifterVoice::reset() noexcept
{
    const auto end = std::min ((std::size_t) written, storeSize);
    for (std::size_t i = 0; i < end; ++i)
        store[i * (std::size_t) stride] = 0.0;

    written = 0;
    writeIndex = 0;
    readPhase = 0.0;
}

void PitchShifterVoice::changeWindowLength (double sampleRate, double sizeMs) noexcept
{
    lengthSetFor = { sampleRate, sizeMs };
    const double previous = windowLength;

    double length = msToSamples (sampleRate, sizeMs);
    length = std::max (std::min (length, (double) storeSize - 1.0), 1.0);

    windowIndexScale = (1.0 / length) * windowSize;
    wholeWindowLength = (int) length;
    lastInterpIndex = (int) length - 2;
    windowLength = length;

    if (length != previous)
    {
        while (readPhase >= length)
            readPhase -= length;

        for (int k = 1; k < numTaps; ++k)
            tapPositions[k] = k * (length * 0.25);
    }
}

/** Where the taps read in one frame and how loud: the entry of the sample before each read
    position, the entry of the one after it, the position's fraction between them and the index of
    the tap's window gain. An entry is a sample's index, times two when the lanes form reads an
    interleaved pair. */
struct PitchShifterVoice::TapReads
{
    // Unsigned 32-bit entries and indices widen for free as address offsets.
    alignas (16) std::uint32_t index[numTaps];
    alignas (16) std::uint32_t next[numTaps];
    alignas (16) std::uint32_t windowIndex[numTaps];
    double frac[numTaps];
};

forcedinline void PitchShifterVoice::findTaps (const TapFrame& frame, double readPhase, int writeIndex,
                                               TapReads& reads) noexcept
{
    for (int k = 0; k < numTaps; ++k)
    {
        double pos = readPhase + frame.taps[k];
        if (pos >= frame.length)
            pos -= frame.length;

        const int i = (int) pos;
        reads.index[k] = (std::uint32_t) i;
        reads.frac[k] = pos - i;
        reads.next[k] = (std::uint32_t) (i < frame.lastInterpIndex ? i + 1 : 0);

        const int distance = distanceBehind (i, writeIndex, frame.wholeLength, frame.length);

        // The scale holds the table size, a power of two, so the product rounds as
        // distance / length * windowSize does. A distance is below the length, so the index is
        // windowSize at most, whose entry is the last gain's copy.
        reads.windowIndex[k] = (std::uint32_t) std::min ((int) (distance * frame.indexScale), windowSize);
    }
}

#if SAROVIN_PITCH_TAPS_SSE2
// The same steps for the four taps in SSE2 lanes: the same operations on the same values, so the
// same results, bit for bit.
forcedinline void PitchShifterVoice::findTapsInLanes (const TapFrame& frame, double readPhase, int writeIndex,
                                                      int entryShift, TapReads& reads) noexcept
{
    const __m128d length = _mm_set1_pd (frame.length);
    const __m128d phase = _mm_set1_pd (readPhase);

    __m128d pos01 = _mm_add_pd (phase, _mm_loadu_pd (frame.taps));
    __m128d pos23 = _mm_add_pd (phase, _mm_loadu_pd (frame.taps + 2));
    pos01 = _mm_sub_pd (pos01, _mm_and_pd (_mm_cmpge_pd (pos01, length), length));
    pos23 = _mm_sub_pd (pos23, _mm_and_pd (_mm_cmpge_pd (pos23, length), length));

    const __m128i i01 = _mm_cvttpd_epi32 (pos01);
    const __m128i i23 = _mm_cvttpd_epi32 (pos23);
    _mm_storeu_pd (reads.frac, _mm_sub_pd (pos01, _mm_cvtepi32_pd (i01)));
    _mm_storeu_pd (reads.frac + 2, _mm_sub_pd (pos23, _mm_cvtepi32_pd (i23)));

    const __m128i index = _mm_unpacklo_epi64 (i01, i23);
    const __m128i interpolates = _mm_cmplt_epi32 (index, _mm_set1_epi32 (frame.lastInterpIndex));
    const __m128i next = _mm_and_si128 (_mm_add_epi32 (index, _mm_set1_epi32 (1)), interpolates);

    // Neither is negative, nor above the store's size.
    const __m128i shift = _mm_cvtsi32_si128 (entryShift);
    _mm_store_si128 (reinterpret_cast<__m128i*> (reads.index), _mm_sll_epi32 (index, shift));
    _mm_store_si128 (reinterpret_cast<__m128i*> (reads.next), _mm_sll_epi32 (next, shift));

    __m128i distance = _mm_sub_epi32 (index, _mm_set1_epi32 (writeIndex));
    const __m128i behind = _mm_srai_epi32 (distance, 31);
    distance = _mm_add_epi32 (distance, _mm_and_si128 (behind, _mm_set1_epi32 (frame.wholeLength)));

    const bool wrapsSlowly = _mm_movemask_epi8 (_mm_cmplt_epi32 (distance, _mm_setzero_si128())) != 0;
    if (wrapsSlowly)
    {
        // A frame after the window has shrunk: the slow wrap, tap by tap.
        alignas (16) int distances[numTaps];
        __m128i taps = index;
        for (int k = 0; k < numTaps; ++k)
        {
            distances[k] = distanceBehind (_mm_cvtsi128_si32 (taps), writeIndex, frame.wholeLength, frame.length);
            taps = _mm_srli_si128 (taps, 4);
        }
        distance = _mm_load_si128 (reinterpret_cast<const __m128i*> (distances));
    }

    // Every distance is below the length, so every index is windowSize at most: the entry past
    // the window's last holds its copy. (The slow wrap's indices are limited all the same.)
    const __m128d scale = _mm_set1_pd (frame.indexScale);
    const __m128i w01 = _mm_cvttpd_epi32 (_mm_mul_pd (_mm_cvtepi32_pd (distance), scale));
    const __m128i w23 = _mm_cvttpd_epi32 (_mm_mul_pd (_mm_cvtepi32_pd (_mm_srli_si128 (distance, 8)), scale));
    __m128i windowIndex = _mm_unpacklo_epi64 (w01, w23);
    if (wrapsSlowly)
    {
        const __m128i last = _mm_set1_epi32 (windowSize);
        const __m128i beyond = _mm_cmpgt_epi32 (windowIndex, last);
        windowIndex = _mm_or_si128 (_mm_andnot_si128 (beyond, windowIndex), _mm_and_si128 (beyond, last));
    }
    _mm_store_si128 (reinterpret_cast<__m128i*> (reads.windowIndex), windowIndex);
}
#endif

#if SAROVIN_PITCH_TAPS_QUAD
namespace
{
// GCC's and clang's generic vectors: four doubles, two doubles, four ints. (The four doubles are
// never passed by value to a function or returned from one, which the baseline's calling
// convention would do differently.)
using Quad = double __attribute__ ((vector_size (32)));
using Pair = double __attribute__ ((vector_size (16)));
using QuadInts = int __attribute__ ((vector_size (16)));

template <typename Vector, typename From>
forcedinline Vector loadVector (const From* from) noexcept
{
    static_assert (sizeof (Vector) == 16);
    Vector v;
    std::memcpy (&v, from, sizeof v);
    return v;
}
} // namespace

// findTapsInLanes' steps, lane for lane, on the four taps in one vector.
forcedinline void PitchShifterVoice::findTapsInQuad (const TapFrame& frame, double readPhase, int writeIndex,
                                                     int entryShift, TapReads& reads) noexcept
{
    Quad pos;
    std::memcpy (&pos, frame.taps, sizeof pos);
    pos = readPhase + pos;
    pos = pos - (pos >= frame.length ? Quad { frame.length, frame.length, frame.length, frame.length } : Quad {});

    const QuadInts index = __builtin_convertvector(pos, QuadInts);
    const Quad frac = pos - __builtin_convertvector(index, Quad);
    std::memcpy (reads.frac, &frac, sizeof frac);

    const QuadInts interpolates = index < frame.lastInterpIndex;
    const QuadInts next = (index + 1) & interpolates;
    const QuadInts entries = index << entryShift, nextEntries = next << entryShift;
    std::memcpy (reads.index, &entries, sizeof entries);
    std::memcpy (reads.next, &nextEntries, sizeof nextEntries);

    QuadInts distance = index - writeIndex;
    distance += (distance >> 31) & frame.wholeLength;

    const QuadInts negative = distance < 0;
    std::uint64_t anyNegative[2];
    std::memcpy (anyNegative, &negative, sizeof anyNegative);
    const bool wrapsSlowly = (anyNegative[0] | anyNegative[1]) != 0;
    if (wrapsSlowly)
    {
        // A frame after the window has shrunk: the slow wrap, tap by tap.
        alignas (16) int distances[numTaps];
        for (int k = 0; k < numTaps; ++k)
            distances[k] = distanceBehind (index[k], writeIndex, frame.wholeLength, frame.length);
        distance = loadVector<QuadInts> (distances);
    }

    QuadInts windowIndex = __builtin_convertvector(__builtin_convertvector(distance, Quad) * frame.indexScale,
                                                   QuadInts);
    if (wrapsSlowly)
        windowIndex = windowIndex > windowSize ? QuadInts { windowSize, windowSize, windowSize, windowSize }
                                               : windowIndex;
    std::memcpy (reads.windowIndex, &windowIndex, sizeof windowIndex);
}

// The lanes form's sum, tap by tap in the same order: two taps to a vector, the left voice of a
// tap in its even lane and the right one in its odd lane.
forcedinline __m128d PitchShifterVoice::sumTapsInQuad (const double* pairs, const TapReads& reads,
                                                       const double* window) noexcept
{
    // (Each vector is handed back through a reference: returned by value, it would have to be
    // passed as the baseline's calling convention passes it, were the lambda not inlined.)
    const auto twoTaps = [&] (int k, Quad& product) {
        const Pair before0 = loadVector<Pair> (pairs + reads.index[k]);
        const Pair before1 = loadVector<Pair> (pairs + reads.index[k + 1]);
        const Pair after0 = loadVector<Pair> (pairs + reads.next[k]);
        const Pair after1 = loadVector<Pair> (pairs + reads.next[k + 1]);
        const Quad before = __builtin_shufflevector (before0, before1, 0, 1, 2, 3);
        const Quad after = __builtin_shufflevector (after0, after1, 0, 1, 2, 3);
        const Pair fractions = loadVector<Pair> (reads.frac + k);
        const Quad frac = __builtin_shufflevector (fractions, fractions, 0, 0, 1, 1);
        const Pair gains { window[reads.windowIndex[k]], window[reads.windowIndex[k + 1]] };
        const Quad gain = __builtin_shufflevector (gains, gains, 0, 0, 1, 1);
        product = (before + (after - before) * frac) * gain;
    };

    Quad first, second;
    twoTaps (0, first);
    twoTaps (2, second);
    Pair sum = Pair {} + __builtin_shufflevector (first, first, 0, 1);
    sum = sum + __builtin_shufflevector (first, first, 2, 3);
    sum = sum + __builtin_shufflevector (second, second, 0, 1);
    sum = sum + __builtin_shufflevector (second, second, 2, 3);
    return sum;
}
#endif

template <std::size_t numVoices, typename Form, typename Input, typename Output, typename Ratio>
forcedinline void PitchShifterVoice::run (PitchShifterVoice* const* voices, int numFrames, double feedback,
                                          Input&& input, Output&& output, Ratio&& ratioAt) noexcept
{
    // The state is held in locals for the block: the stores could otherwise overwrite it as far
    // as the compiler knows, and it would be read back from memory for every tap.
    const PitchShifterVoice& lead = *voices[0];
    TapFrame frame { {},         lead.windowLength, lead.windowIndexScale, lead.wholeWindowLength, lead.lastInterpIndex,
                     lead.window };
    // Tap by tap: std::copy would become a call to memcpy where the compiler loses the length.
    for (int k = 0; k < numTaps; ++k)
        frame.taps[k] = lead.tapPositions[k];
    const double* const window = frame.window;
    double readPhase = lead.readPhase;
    int writeIndex = lead.writeIndex;
    // The first whole index at or past the length: an index reaches the length when it reaches this.
    const int wrapIndex = frame.wholeLength + (frame.length > frame.wholeLength ? 1 : 0);
    int reach = 0; // one past the highest entry written in this block

    double* stores[numVoices];
    std::size_t strides[numVoices];
    for (std::size_t v = 0; v < numVoices; ++v)
    {
        jassert (voices[v]->writeIndex == writeIndex && voices[v]->readPhase == readPhase);
        stores[v] = voices[v]->store;
        strides[v] = (std::size_t) voices[v]->stride;
    }

    // A pair prepared together: entry 2i holds the left sample i, entry 2i + 1 the right one.
    [[maybe_unused]] const bool interleaved = numVoices == 2 && stores[numVoices - 1] == stores[0] + 1
                                              && strides[0] == 2 && strides[numVoices - 1] == 2;

    // A run of frames at a time: first where every frame's taps read, which follows the ratio
    // alone, then the reads and writes of the store. Apart, each loop is short enough for the
    // processor to overlap several of its frames.
    constexpr int runLength = 64;
    TapReads runReads[runLength];

    for (int start = 0; start < numFrames; start += runLength)
    {
        const int count = std::min (runLength, numFrames - start);

        for (int i = 0, tapsWriteIndex = writeIndex; i < count; ++i)
        {
#if SAROVIN_PITCH_TAPS_QUAD
            if constexpr (numVoices > 1 && Form::value)
                findTapsInQuad (frame, readPhase, tapsWriteIndex, interleaved ? 1 : 0, runReads[i]);
            else
#endif
#if SAROVIN_PITCH_TAPS_SSE2
                // The per-sample path keeps the plain form, which the block form is checked against.
                if constexpr (numVoices > 1)
                    findTapsInLanes (frame, readPhase, tapsWriteIndex, interleaved ? 1 : 0, runReads[i]);
                else
#endif
                    findTaps (frame, readPhase, tapsWriteIndex, runReads[i]);

            readPhase += ratioAt (start + i);
            while (readPhase >= frame.length) // once, unless the window is shorter than the ratio
                readPhase -= frame.length;

            if (++tapsWriteIndex >= wrapIndex)
                tapsWriteIndex = 0;
        }

        // The run's reads and writes, the pair's lanes form (inLanes) or voice by voice: chosen
        // once a run, not in every frame.
        const auto readAndWrite = [&] (auto inLanes) {
            for (int i = 0; i < count; ++i)
            {
                const int n = start + i;
                const TapReads& reads = runReads[i];

#if SAROVIN_PITCH_TAPS_SSE2
                if constexpr (decltype (inLanes)::value)
                {
                    // The two voices in the two lanes: the same operations on the same values as
                    // the voice by voice form, tap by tap, so the same results.
                    const double* pairs = stores[0];
                    __m128d sum = _mm_setzero_pd();
#if SAROVIN_PITCH_TAPS_QUAD
                    if constexpr (Form::value)
                        sum = sumTapsInQuad (pairs, reads, window);
                    else
#endif
                        for (int k = 0; k < numTaps; ++k)
                        {
                            const __m128d before = _mm_loadu_pd (pairs + reads.index[k]);
                            const __m128d after = _mm_loadu_pd (pairs + reads.next[k]);
                            const __m128d s = _mm_add_pd (
                                before, _mm_mul_pd (_mm_sub_pd (after, before), _mm_set1_pd (reads.frac[k])));
                            sum = _mm_add_pd (sum, _mm_mul_pd (s, _mm_set1_pd (window[reads.windowIndex[k]])));
                        }

                    const __m128d wet = _mm_mul_pd (sum, _mm_set1_pd (0.45));
                    const __m128d fedBack = _mm_min_pd (
                        _mm_max_pd (_mm_mul_pd (wet, _mm_set1_pd (feedback)), _mm_set1_pd (-1.0)), _mm_set1_pd (1.0));
                    const __m128d stored = _mm_add_pd (_mm_set_pd (input (n, 1), input (n, 0)), fedBack);
                    _mm_storeu_pd (stores[0] + 2 * writeIndex, stored);
                    output (n, 0, _mm_cvtsd_f64 (wet));
                    output (n, 1, _mm_cvtsd_f64 (_mm_unpackhi_pd (wet, wet)));
                }
                else
#endif
                {
                    for (std::size_t v = 0; v < numVoices; ++v)
                    {
                        double* const voiceStore = stores[v];
                        const std::size_t voiceStride = strides[v];
                        double sum = 0.0;
                        for (int k = 0; k < numTaps; ++k)
                        {
                            const double before = voiceStore[(size_t) reads.index[k] * voiceStride];
                            const double s = before
                                             + (voiceStore[(size_t) reads.next[k] * voiceStride] - before)
                                                   * reads.frac[k];
                            sum += s * window[reads.windowIndex[k]];
                        }

                        const double wet = sum * 0.45;
                        voiceStore[(size_t) writeIndex * voiceStride] = input (n, v)
                                                                        + std::clamp (wet * feedback, -1.0, 1.0);
                        output (n, v, wet);
                    }
                }

                if (++writeIndex >= wrapIndex)
                {
                    reach = std::max (reach, writeIndex);
                    writeIndex = 0;
                }
            }
        };

#if SAROVIN_PITCH_TAPS_SSE2
        if (numVoices == 2 && interleaved)
            readAndWrite (std::true_type());
        else
#endif
            readAndWrite (std::false_type());
    }

    reach = std::max (reach, writeIndex);
    for (std::size_t v = 0; v < numVoices; ++v)
    {
        voices[v]->readPhase = readPhase;
        voices[v]->writeIndex = writeIndex;
        voices[v]->written = std::max (voices[v]->written, reach);
    }
}

double PitchShifterVoice::process (double x, double feedback) noexcept
{
    PitchShifterVoice* const voices[] = { this };
    double wet = 0.0;
    run<1, avx2Form::InBaseline> (
        voices, 1, feedback, [x] (int, std::size_t) { return x; }, [&wet] (int, std::size_t, double w) { wet = w; },
        [r = ratio] (int) { return r; });
    return wet;
}

template <typename Form>
forcedinline void PitchShifterVoice::runPair (PitchShifterVoice& left, PitchShifterVoice& right, float* const* samples,
                                              int numFrames, double feedback, float wetGain, float dryGain) noexcept
{
    PitchShifterVoice* const voices[] = { &left, &right };

    // The channels' pointers held by value: a store of the taps' sums may alias anything as far
    // as the compiler knows, and they would be read back from the array after every one.
    float* const leftSamples = samples[0];
    float* const rightSamples = samples[1];
    run<2, Form> (
        voices, numFrames, feedback,
        [leftSamples, rightSamples] (int n, std::size_t v) {
            return (double) (v == 0 ? leftSamples : rightSamples)[n];
        },
        [leftSamples, rightSamples, wetGain, dryGain] (int n, std::size_t v, double wet) {
            float* const to = v == 0 ? leftSamples : rightSamples;
            to[n] = (float) wet * wetGain + to[n] * dryGain;
        },
        [r = left.ratio] (int) { return r; });
}

void PitchShifterVoice::processPair (PitchShifterVoice& left, PitchShifterVoice& right, float* leftSamples,
                                     float* rightSamples, int numSamples, double feedback, float wetGain,
                                     float dryGain) noexcept
{
    if (numSamples <= 0)
        return;

    float* const samples[] = { leftSamples, rightSamples };
    inAvx2FormWherePossible ([&] (auto form) SAROVIN_KERNEL {
        runPair<decltype (form)> (left, right, samples, numSamples, feedback, wetGain, dryGain);
    });
}

void PitchShifterVoice::processPairFrame (PitchShifterVoice& left, PitchShifterVoice& right, float& leftSample,
                                          float& rightSample, double feedback, float wetGain, float dryGain) noexcept
{
    float* const samples[] = { &leftSample, &rightSample };
    runPair<avx2Form::InBaseline> (left, right, samples, 1, feedback, wetGain, dryGain);
}

void PitchShifterVoice::processPairVarying (PitchShifterVoice& left, PitchShifterVoice& right, float* leftSamples,
                                            float* rightSamples, int numSamples, double feedback, const double* ratios,
                                            const float* wetGains, const float* dryGains) noexcept
{
    if (numSamples <= 0)
        return;

    PitchShifterVoice* const voices[] = { &left, &right };

    // The channels' pointers held by value, as in runPair.
    inAvx2FormWherePossible ([&] (auto form) SAROVIN_KERNEL {
        run<2, decltype (form)> (
            voices, numSamples, feedback,
            [leftSamples, rightSamples] (int n, std::size_t v) {
                return (double) (v == 0 ? leftSamples : rightSamples)[n];
            },
            [leftSamples, rightSamples, wetGains, dryGains] (int n, std::size_t v, double wet) {
                float* const to = v == 0 ? leftSamples : rightSamples;
                to[n] = (float) wet * wetGains[n] + to[n] * dryGains[n];
            },
            [ratios] (int n) { return ratios[n]; });
    });
}

} // namespace crv
