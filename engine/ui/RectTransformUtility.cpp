/*
 * Converts between screen, world and rectangle-local positions as a chain: the containment test
 * uses the local conversion, which uses the world conversion. A failure at one step is returned as
 * false by the steps above it. The out parameters are written only on success, so callers must
 * check the result first.
 */
#include "engine/ui/RectTransformUtility.h"

#include "engine/core/RectTransform.h"
#include "engine/ui/Camera.h"

namespace engine {

bool RectTransformUtility::ScreenPointToWorldPointInRectangle(const RectTransform* rect,
                                                              Vector2 screenPoint,
                                                              const Camera* /*camera*/,
                                                              Vector3& worldPoint) {
    if (rect == nullptr) {
        return false;
    }
    // Interface world units are screen pixels; the rectangle's plane fixes the depth.
    worldPoint = {screenPoint.x, screenPoint.y, rect->position().z};
    return true;
}

bool RectTransformUtility::ScreenPointToLocalPointInRectangle(const RectTransform* rect,
                                                              Vector2 screenPoint,
                                                              const Camera* camera,
                                                              Vector2& localPoint) {
    Vector3 world;
    if (!ScreenPointToWorldPointInRectangle(rect, screenPoint, camera, world)) {
        return false;
    }
    // Undoes the rectangle's position, rotation and scale. With a scale of zero there is no
    // inverse, which shows up as a coordinate that is not finite.
    const Vector3 local = rect->InverseTransformPoint(world);
    if (!std::isfinite(local.x) || !std::isfinite(local.y)) {
        return false;  // a rectangle scaled to nothing
    }
    localPoint = {local.x, local.y};
    return true;
}

bool RectTransformUtility::RectangleContainsScreenPoint(const RectTransform* rect,
                                                        Vector2 screenPoint, const Camera* camera) {
    Vector2 local;
    if (!ScreenPointToLocalPointInRectangle(rect, screenPoint, camera, local)) {
        return false;
    }
    // Both the point and rect() are in the rectangle's local space, so a rotated or scaled
    // rectangle is tested correctly.
    return rect->rect().Contains(local);
}

Vector2 RectTransformUtility::WorldToScreenPoint(const Camera* camera, const Vector3& worldPoint) {
    if (camera != nullptr) {
        const Vector3 s = camera->WorldToScreenPoint(worldPoint);
        return {s.x, s.y};
    }
    // Without a camera, world x and y already are screen pixels and pass through unchanged.
    return {worldPoint.x, worldPoint.y};
}

}  // namespace engine
