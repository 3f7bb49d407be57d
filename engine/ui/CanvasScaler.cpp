/*
 * Turns a screen size and the scaler's settings into one scale factor. The member overload passes
 * its fields to the static one, which depends on its arguments alone and falls back to 1 when no
 * usable scale results.
 */
#include "engine/ui/CanvasScaler.h"

#include <algorithm>
#include <cmath>

namespace engine {

float CanvasScaler::ComputeScaleFactor(Vector2 screenSize) const {
    return ComputeScaleFactor(uiScaleMode, referenceResolution, screenMatchMode, matchWidthOrHeight,
                              scaleFactor, screenSize);
}

float CanvasScaler::ComputeScaleFactor(ScaleMode mode, Vector2 reference, ScreenMatchMode match,
                                       float matchWidthOrHeight, float constantScale,
                                       Vector2 screen) {
    float scale = 1.0f;
    switch (mode) {
        case ScaleMode::ConstantPixelSize:
        case ScaleMode::ConstantPhysicalSize:
            scale = constantScale;
            break;
        case ScaleMode::ScaleWithScreenSize: {
            // Keeps zero sizes out of the divisions and the logarithms below.
            if (reference.x <= 0 || reference.y <= 0 || screen.x <= 0 || screen.y <= 0) {
                scale = 1.0f;
                break;
            }
            const float sx = screen.x / reference.x, sy = screen.y / reference.y;
            switch (match) {
                case ScreenMatchMode::MatchWidthOrHeight: {
                    // Interpolated on a log scale, so that halving and doubling weigh the same.
                    const float t = Mathf::Clamp01(matchWidthOrHeight);
                    // With sx 2, sy 0.5 and t 0.5 the logs 1 and -1 average to 0, giving scale 1;
                    // a plain average would give 1.25.
                    scale = std::pow(2.0f, Mathf::LerpUnclamped(std::log2(sx), std::log2(sy), t));
                    break;
                }
                case ScreenMatchMode::Expand:
                    scale = std::min(sx, sy);
                    break;
                case ScreenMatchMode::Shrink:
                    scale = std::max(sx, sy);
                    break;
            }
            break;
        }
    }
    // The comparison also rejects NaN, and isfinite rejects infinity.
    return scale > 0 && std::isfinite(scale) ? scale : 1.0f;
}

}  // namespace engine
