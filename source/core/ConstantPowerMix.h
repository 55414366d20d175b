#pragma once

#include <algorithm>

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

/** The constant-power gains of count frames of a mix, frame i's share being shareAt (i): the wet
    gain from the angle of 1 - share, the dry gain from that of the share. While the share holds
    (every frame's is the first's), they are worked out once. */
template <typename ShareAt>
inline void constantPowerGains (const ShareAt& shareAt, int count, bool holds, float* wetGains,
                                float* dryGains) noexcept
{
    if (holds && count > 0)
    {
        const float share = shareAt (0);
        std::fill_n (wetGains, count, cosApprox (mixAngle (1.0f - share)));
        std::fill_n (dryGains, count, cosApprox (mixAngle (share)));
        return;
    }

    for (int i = 0; i < count; ++i)
    {
        wetGains[i] = cosApprox (mixAngle (1.0f - shareAt (i)));
        dryGains[i] = cosApprox (mixAngle (shareAt (i)));
    }
}

} // namespace crv
