#pragma once

// Figures that several effect modules share.

namespace crv
{

/** The feedback gain of the pitch shifter and the delay at 100 %: below 1, so that every echo
    dies away. */
constexpr float feedbackLimit = 0.96f;

/** The glide of the mix, gain and pan controls towards a new value, in ms. */
constexpr double controlGlideMs = 30.0;

} // namespace crv
