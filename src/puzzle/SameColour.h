#pragma once
// How the game compares liquid colours: equal when the sum of the squares of their component
// differences is tiny (colour ids whose palette entries match are one colour).

#include "engine/core/Math.h"

namespace puzzle {

inline bool SameColour(const engine::Color& a, const engine::Color& b) {
    const float dr = a.r - b.r, dg = a.g - b.g, db = a.b - b.b, da = a.a - b.a;
    return dr * dr + dg * dg + db * db + da * da < 1e-10f;
}

}  // namespace puzzle
