#pragma once

namespace crv
{

/** Polynomial cosine on 0..pi/2 used by every constant-power mix (single precision on purpose:
    its value at pi/2 is 4.77e-6, not 0, and the mixes rely on that). */
inline float cosApprox (float t) noexcept
{
    const float t2 = t * t;
    return t2 * (t2 * 0.03705f - 0.4967f) + 1.0f;
}

/** The angle of a mix share 0..1 on the quarter circle, formed in double and rounded to float. */
inline float mixAngle (float share) noexcept { return (float) ((double) share * 1.5707963267948966); }

} // namespace crv
