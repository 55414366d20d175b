#pragma once

namespace crv
{

/** How a modulation amount moves a parameter: from its set value (amount 0) straight towards
    the top of its range (amount 1). Works in the parameter's own unit and precision. */
template <typename Value>
constexpr Value towardsTop (Value value, Value top, Value amount) noexcept
{
    return amount * (top - value) + value;
}

} // namespace crv
