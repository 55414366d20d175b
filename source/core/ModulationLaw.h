#pragma once

namespace crv
{

/** How a modulation amount moves a parameter: from its set value (amount 0) straight towards
    the top of its range (amount 1). Works in the parameter's own unit and precision; TowardsTop
    keeps one value's and top's difference for a reader that moves it often. */
template <typename Value>
struct TowardsTop
{
    constexpr TowardsTop (Value setValue, Value top) noexcept : value (setValue), span (top - setValue) {}

    constexpr Value operator() (Value amount) const noexcept { return amount * span + value; }

    /** True when the law gives each of count amounts the first one's value: at a set value at the
        top (no span), whatever the amounts, or with the amounts all alike. */
    bool holdsOver (const Value* amounts, int count) const noexcept
    {
        if (span == Value (0))
            return true;

        for (int i = 1; i < count; ++i)
            if (amounts[i] != amounts[0])
                return false;

        return true;
    }

    Value value, span;
};

template <typename Value>
constexpr Value towardsTop (Value value, Value top, Value amount) noexcept
{
    return TowardsTop<Value> (value, top) (amount);
}

} // namespace crv
