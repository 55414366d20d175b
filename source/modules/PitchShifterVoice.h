#pragma once

#include <cstddef>
#include <vector>

namespace crv
{

/** One channel of the pitch shifter: a circular store written at normal speed and read by four
    taps that travel at the pitch ratio, each faded by a window of its distance behind the write
    position. Double precision throughout; sized by prepare, allocation-free per sample. */
class PitchShifterVoice
{
public:
    static constexpr int numTaps = 4;
    static constexpr int windowSize = 8192;

    PitchShifterVoice();

    /** Sizes the store to 400 ms at the rate, clears it and restarts the taps. */
    void prepare (double sampleRate);
    /** Clears the store in place and restarts the taps. */
    void reset() noexcept;

    /** Sets the circular length from a size in milliseconds (once per block). */
    void setWindowLength (double sampleRate, double sizeMs) noexcept;
    void setSemitones (int semitones) noexcept { ratio = ratioTable[(std::size_t) (semitones + 48)]; }

    /** Stores x (plus the fed-back wet signal, limited to +-1) and returns the wet sample. */
    double process (double x, double feedback) noexcept;

    double getWindowLength() const noexcept { return windowLength; }
    double getRatio() const noexcept { return ratio; }

private:
    std::vector<double> buffer;
    const double* window; // windowSize entries, shared by all voices
    const double* ratioTable; // 97 entries: -48..+48 semitones
    double tapPositions[numTaps] {};
    int writeIndex = 0;
    double readPhase = 0.0;
    double windowLength = 0.0;
    double inverseWindowLength = 0.0;
    int lastInterpIndex = 0;
    double ratio = 1.0;
};

} // namespace crv
