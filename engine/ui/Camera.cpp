/*
 * Picks the active camera with the lowest depth and converts positions. World and screen share x
 * and y, so only z depends on where the camera is; viewport values are fractions of the engine's
 * screen size.
 */
#include "engine/ui/Camera.h"

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"

namespace engine {

Camera* Camera::main() {
    Engine* engine = Engine::Current();
    if (engine == nullptr) {
        return nullptr;
    }
    Camera* best = nullptr;
    for (Transform* root : engine->scene().roots()) {
        for (Camera* cam : root->gameObject()->GetComponentsInChildren<Camera>()) {
            // The strict < keeps the camera found first when depths are equal.
            if (cam->isActiveAndEnabled() && (best == nullptr || cam->depth < best->depth)) {
                best = cam;
            }
        }
    }
    return best;
}

int Camera::pixelWidth() const {
    Engine* engine = Engine::Current();
    return engine != nullptr ? engine->platform().ScreenWidth() : 0;
}

int Camera::pixelHeight() const {
    Engine* engine = Engine::Current();
    return engine != nullptr ? engine->platform().ScreenHeight() : 0;
}

// For a camera at z -10, world z 5 becomes distance 15; ScreenToWorldPoint adds the -10 back.
Vector3 Camera::WorldToScreenPoint(const Vector3& world) const {
    return {world.x, world.y, world.z - transform()->position().z};
}

Vector3 Camera::ScreenToWorldPoint(const Vector3& screen) const {
    return {screen.x, screen.y, transform()->position().z + screen.z};
}

Vector3 Camera::ScreenToViewportPoint(const Vector3& screen) const {
    // Without an engine both sizes are 0, and x and y become 0 instead of being divided by zero.
    const float w = static_cast<float>(pixelWidth()), h = static_cast<float>(pixelHeight());
    return {w > 0 ? screen.x / w : 0, h > 0 ? screen.y / h : 0, screen.z};
}

Vector3 Camera::ViewportToScreenPoint(const Vector3& viewport) const {
    return {viewport.x * static_cast<float>(pixelWidth()),
            viewport.y * static_cast<float>(pixelHeight()), viewport.z};
}

}  // namespace engine
