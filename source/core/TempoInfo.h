#pragma once

namespace crv
{

/** The host tempo as the processor reads it each block; the delays and LFOs hold a pointer to it. */
struct TempoInfo
{
    double sampleRate = 44100.0;
    float bpm = 120.0f;
    float msPerBar = 2000.0f; // 4 beats at bpm
};

} // namespace crv
