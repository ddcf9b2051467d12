// The engine's one float-to-integer conversion. It truncates toward zero; NaN and values outside the type give
// the type's minimum, the same answer on every machine. Clamp the float first where a bounded value is wanted.
#pragma once

#include <cmath>
#include <concepts>
#include <limits>

template <std::integral T>
constexpr T FloatToInt(double value) {
    using limits = std::numeric_limits<T>;
    if (!(value > static_cast<double>(limits::min()) - 1.0) || !(value < static_cast<double>(limits::max()) + 1.0))
        return limits::min();
    return static_cast<T>(value);
}
