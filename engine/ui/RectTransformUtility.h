#pragma once
// Conversions between screen pixels (origin bottom-left) and rectangles of the interface.
#include "engine/core/Math.h"

namespace engine {

class Camera;
class RectTransform;

struct RectTransformUtility {
    // The point on the rectangle's plane under a screen position.
    static bool ScreenPointToWorldPointInRectangle(const RectTransform* rect, Vector2 screenPoint,
                                                   const Camera* camera, Vector3& worldPoint);
    static bool ScreenPointToLocalPointInRectangle(const RectTransform* rect, Vector2 screenPoint,
                                                   const Camera* camera, Vector2& localPoint);
    static bool RectangleContainsScreenPoint(const RectTransform* rect, Vector2 screenPoint,
                                             const Camera* camera = nullptr);
    static Vector2 WorldToScreenPoint(const Camera* camera, const Vector3& worldPoint);
};

}  // namespace engine
