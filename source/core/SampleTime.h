#pragma once

namespace crv
{

/** A time in milliseconds as a number of samples at the rate (not rounded). */
constexpr double msToSamples (double sampleRate, double milliseconds) noexcept
{
    return sampleRate * 0.001 * milliseconds;
}

} // namespace crv
