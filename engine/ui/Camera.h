#pragma once
// The interface camera. Screen-space canvases are laid out in screen pixels (world x and y
// equal screen x and y, origin bottom-left, y up), so this orthographic camera maps screen and
// world positions one to one; z measures the distance in front of the camera.
#include "engine/core/Behaviour.h"
#include "engine/core/Math.h"

namespace engine {

class Camera : public Behaviour {
  public:
    enum class ClearFlags { Skybox = 1, SolidColor = 2, Depth = 3, Nothing = 4 };

    bool orthographic = true;
    float orthographicSize = 5;
    float depth = 0;
    float nearClipPlane = 0.3f;
    float farClipPlane = 1000;
    int cullingMask = -1;
    int targetDisplay = 0;
    ClearFlags clearFlags = ClearFlags::SolidColor;
    Color backgroundColor = Color::black();

    // The cameras enabled in the running scene, the one with the lowest depth first.
    static Camera* main();

    int pixelWidth() const;
    int pixelHeight() const;
    Vector3 WorldToScreenPoint(const Vector3& world) const;
    Vector3 ScreenToWorldPoint(const Vector3& screen) const;
    Vector3 ScreenToViewportPoint(const Vector3& screen) const;
    Vector3 ViewportToScreenPoint(const Vector3& viewport) const;
    Vector3 forward() const { return {0, 0, 1}; }
};

}  // namespace engine
