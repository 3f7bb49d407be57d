/*
 * Turns a pointer position into at most one result for the canvas on the same object. Raycast
 * first leaves on the cheap grounds (no canvas, no graphics, no engine, a position off the
 * viewport), then lets TopMost pick one graphic. The facing and distance tests run on that pick
 * alone, so a rejected pick is not replaced by a graphic below it.
 */
#include "widgets/VekGraphicRaycaster.h"

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/GraphicRegistry.h"

using engine::Vector2;
using engine::Vector3;

void VekGraphicRaycaster::Awake() {
    engine::GraphicRaycaster::Awake();
    m_canvas = GetComponent<engine::Canvas>();
}

engine::Camera* VekGraphicRaycaster::eventCamera() const {
    // A null result is not kept: the base class is asked again at each call until it names a
    // camera.
    if (!TargetCamera) {
        TargetCamera = engine::GraphicRaycaster::eventCamera();
    }
    return TargetCamera.get();
}

engine::Graphic* VekGraphicRaycaster::TopMost(Vector2 position, engine::Camera* camera) {
    m_RaycastResults.clear();
    engine::Graphic* best = nullptr;
    for (engine::Graphic* g : engine::GraphicRegistry::GetGraphicsForCanvas(m_canvas)) {
        if (!engine::GraphicRaycaster::GraphicAcceptsHit(g, position, camera)) {
            continue;
        }
        // Strictly greater, so of equal depths the first in registry order wins: with 3, 7, 7 the
        // first 7 stays.
        if (best == nullptr || g->depth() > best->depth()) {
            best = g;
        }
    }
    if (best != nullptr) {
        m_RaycastResults.push_back(best);
    }
    return best;
}

void VekGraphicRaycaster::Raycast(engine::PointerEventData& eventData,
                                  std::vector<engine::RaycastResult>& resultAppendList) {
    // Repeats the lookup of Awake, so a canvas that was not there at that time is still found.
    if (m_canvas == nullptr) {
        m_canvas = GetComponent<engine::Canvas>();
    }
    if (m_canvas == nullptr) {
        return;
    }
    if (engine::GraphicRegistry::GetGraphicsForCanvas(m_canvas).empty()) {
        return;
    }
    engine::Engine* eng = engine::Engine::Current();
    if (eng == nullptr) {
        return;
    }
    engine::Camera* camera = eventCamera();

    // One display: the pointer's position is already display-relative.
    const Vector2 position = eventData.position;

    // Normalise and refuse positions off the viewport.
    Vector2 normalised;
    if (camera == nullptr) {
        normalised = {position.x / static_cast<float>(eng->platform().ScreenWidth()),
                      position.y / static_cast<float>(eng->platform().ScreenHeight())};
    } else {
        const Vector3 v = camera->ScreenToViewportPoint({position.x, position.y, 0});
        normalised = {v.x, v.y};
    }
    if (normalised.x < 0 || normalised.x > 1 || normalised.y < 0 || normalised.y > 1) {
        return;
    }

    engine::Graphic* g = TopMost(position, camera);
    if (g == nullptr) {
        return;
    }
    if (ignoreReversedGraphics && !FacesCamera(g, camera)) {
        return;
    }
    float distance = 0;
    if (camera != nullptr &&
        m_canvas->rootCanvas()->renderMode != engine::RenderMode::ScreenSpaceOverlay) {
        const Vector3 forward = g->transform()->rotation() * Vector3::forward();
        const Vector3 rayDir = camera->forward();
        // Ray against the graphic's plane: distance = dot(plane point - origin, normal) / dot(ray,
        // normal). A plane 10 units ahead that faces along the ray gives 10 / 1 = 10; a ray
        // parallel to the plane has denom 0 and counts as distance 0.
        const float denom = Vector3::Dot(rayDir, forward);
        const Vector3 origin = camera->ScreenToWorldPoint({position.x, position.y, 0});
        distance =
            denom != 0 ? Vector3::Dot(g->transform()->position() - origin, forward) / denom : 0;
        if (distance < 0) {
            return;
        }
    }
    // The list size before the append becomes the result's index, so results of several canvases
    // stay numbered in order.
    resultAppendList.push_back(
        MakeResult(g, position, distance, static_cast<int>(resultAppendList.size())));
}
