#pragma once
// Decides how large a root canvas's units are on the screen. "Scale with screen size" keeps a
// reference resolution (1080 x 1920 for Tintora) and, in "expand" mode, makes the whole
// reference area fit the screen, so the canvas grows along the screen's longer side.
#include "engine/core/Behaviour.h"
#include "engine/core/Math.h"

namespace engine {

class CanvasScaler : public Behaviour {
  public:
    enum class ScaleMode {
        ConstantPixelSize = 0,
        ScaleWithScreenSize = 1,
        ConstantPhysicalSize = 2
    };
    enum class ScreenMatchMode { MatchWidthOrHeight = 0, Expand = 1, Shrink = 2 };

    ScaleMode uiScaleMode = ScaleMode::ConstantPixelSize;
    Vector2 referenceResolution{800, 600};
    ScreenMatchMode screenMatchMode = ScreenMatchMode::MatchWidthOrHeight;
    float matchWidthOrHeight = 0;  // 0: width, 1: height (MatchWidthOrHeight only)
    float scaleFactor = 1;         // ConstantPixelSize
    float referencePixelsPerUnit = 100;

    // Screen pixels per canvas unit for a screen of the given size.
    float ComputeScaleFactor(Vector2 screenSize) const;
    static float ComputeScaleFactor(ScaleMode mode, Vector2 referenceResolution,
                                    ScreenMatchMode match, float matchWidthOrHeight,
                                    float constantScale, Vector2 screenSize);
};

}  // namespace engine
