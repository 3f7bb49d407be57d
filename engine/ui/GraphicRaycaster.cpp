/*
 * Finds the graphics of one canvas that lie under the pointer and appends a record for each to the
 * caller's list. Raycast filters the canvas's graphics through GraphicAcceptsHit into hits_, sorts
 * those by depth, then drops the ones facing away or behind the camera before MakeResult fills the
 * records. The canvas and camera are looked up again on each call; only the scratch list hits_
 * persists between calls.
 */
#include "engine/ui/GraphicRaycaster.h"

#include <algorithm>

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/ui/Camera.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/GraphicRegistry.h"
#include "engine/ui/RectTransformUtility.h"

namespace engine {

Canvas* GraphicRaycaster::canvas() const {
    return GetComponent<Canvas>();
}

Camera* GraphicRaycaster::eventCamera() const {
    Canvas* c = canvas();
    return c != nullptr ? c->eventCamera() : nullptr;
}

int GraphicRaycaster::sortOrderPriority() const {
    Canvas* c = canvas();
    return c != nullptr ? c->effectiveSortingOrder() : 0;
}

int GraphicRaycaster::renderOrderPriority() const {
    return sortOrderPriority();
}

// Without a current engine there is no screen size, so the answer is false. Both edges count as
// inside: at a width of 1920, x = 0 and x = 1920 both pass.
bool GraphicRaycaster::OnScreen(Vector2 p) {
    Engine* engine = Engine::Current();
    if (engine == nullptr) {
        return false;
    }
    const auto w = static_cast<float>(engine->platform().ScreenWidth());
    const auto h = static_cast<float>(engine->platform().ScreenHeight());
    return p.x >= 0 && p.y >= 0 && p.x <= w && p.y <= h;
}

bool GraphicRaycaster::GraphicAcceptsHit(Graphic* g, Vector2 screenPosition, Camera* camera) {
    if (g == nullptr || !g->raycastTarget || g->depth() == -1 || !g->isActiveAndEnabled()) {
        return false;
    }
    if (!RectTransformUtility::RectangleContainsScreenPoint(g->rectTransform(), screenPosition,
                                                            camera)) {
        return false;
    }
    // The far plane is compared with the graphic's own position, not the point hit, so a tilted
    // graphic passes or fails as a whole.
    if (camera != nullptr &&
        camera->WorldToScreenPoint(g->transform()->position()).z > camera->farClipPlane) {
        return false;
    }
    return g->Raycast(screenPosition, camera);
}

bool GraphicRaycaster::FacesCamera(const Graphic* g, const Camera* camera) const {
    if (!ignoreReversedGraphics) {
        return true;
    }
    // Without a camera the world's forward axis serves as the view direction. A graphic turned
    // half round gives a dot product of -1; one seen exactly edge-on gives 0 and is rejected too.
    const Vector3 cameraForward = camera != nullptr ? camera->forward() : Vector3::forward();
    const Vector3 graphicForward = g->transform()->rotation() * Vector3::forward();
    return Vector3::Dot(cameraForward, graphicForward) > 0;
}

RaycastResult GraphicRaycaster::MakeResult(Graphic* g, Vector2 screenPosition, float distance,
                                           int index) const {
    RaycastResult r;
    r.gameObject = g->gameObject();
    r.module = const_cast<GraphicRaycaster*>(this);
    r.distance = distance;
    r.index = static_cast<float>(index);
    r.depth = g->depth();
    Canvas* c = canvas();
    r.sortingLayer = c != nullptr ? c->sortingLayerID : 0;
    r.sortingOrder = c != nullptr ? c->effectiveSortingOrder() : 0;
    r.screenPosition = screenPosition;
    return r;
}

void GraphicRaycaster::Raycast(PointerEventData& eventData,
                               std::vector<RaycastResult>& resultAppendList) {
    Canvas* c = canvas();
    if (c == nullptr || !OnScreen(eventData.position)) {
        return;
    }
    const std::vector<Graphic*>& graphics = GraphicRegistry::GetGraphicsForCanvas(c);
    if (graphics.empty()) {
        return;
    }
    Camera* camera = eventCamera();
    hits_.clear();
    for (Graphic* g : graphics) {
        if (GraphicAcceptsHit(g, eventData.position, camera)) {
            hits_.push_back(g);
        }
    }
    // Higher depth comes first. The stable sort keeps graphics of equal depth in the canvas's
    // order.
    std::stable_sort(hits_.begin(), hits_.end(),
                     [](const Graphic* a, const Graphic* b) { return a->depth() > b->depth(); });
    for (Graphic* g : hits_) {
        if (!FacesCamera(g, camera)) {
            continue;
        }
        float distance = 0;
        // Overlay canvases and a missing camera keep distance 0. Otherwise a graphic at z 10 with
        // the camera at z -5 gets 15, and one at z -8 gets -3 and is skipped.
        if (camera != nullptr && c->rootCanvas()->renderMode != RenderMode::ScreenSpaceOverlay) {
            distance = g->transform()->position().z - camera->transform()->position().z;
            if (distance < 0) {
                continue;
            }
        }
        // The index is the list's size before the append, so it continues after records already
        // there: with three present, the first hit gets 3.
        resultAppendList.push_back(
            MakeResult(g, eventData.position, distance, static_cast<int>(resultAppendList.size())));
    }
}

}  // namespace engine
