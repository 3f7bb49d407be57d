/*
 * Works out which canvases and graphics draw, in what order and at what size. CanvasesInDrawOrder
 * collects the enabled canvases, PlaceRootCanvases fits the roots among them to the screen, and
 * graphics() lists what one canvas draws. That list is cached against the scene's hierarchy
 * version, so a change to the set of canvases has to bump the version. Nested canvases take scale
 * and event camera from their root.
 */
#include "engine/ui/Canvas.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/ui/CanvasScaler.h"
#include "engine/ui/Graphic.h"

namespace engine {

namespace {
void BumpHierarchy() {
    if (Engine* engine = Engine::Current()) {
        engine->scene().BumpHierarchyVersion();
    }
}

// Parents come before their children, and an inactive object cuts off its whole subtree. The break
// lists an object once even if it has two canvases.
void CollectCanvases(Transform* t, std::vector<Canvas*>& out) {
    GameObject* go = t->gameObject();
    if (!go->activeInHierarchy()) {
        return;
    }
    for (const auto& c : go->components()) {
        if (auto* canvas = dynamic_cast<Canvas*>(c.get()); canvas != nullptr && canvas->enabled()) {
            out.push_back(canvas);
            break;
        }
    }
    for (Transform* child : t->children()) {
        CollectCanvases(child, out);
    }
}
}  // namespace

// Disabled canvases are passed over, so a canvas with only disabled ones above it counts as a
// root.
Canvas* Canvas::parentCanvas() const {
    for (Transform* t = transform()->parent(); t != nullptr; t = t->parent()) {
        for (const auto& c : t->gameObject()->components()) {
            if (auto* canvas = dynamic_cast<Canvas*>(c.get());
                canvas != nullptr && canvas->enabled()) {
                return canvas;
            }
        }
    }
    return nullptr;
}

Canvas* Canvas::rootCanvas() const {
    const Canvas* c = this;
    while (Canvas* parent = c->parentCanvas()) {
        c = parent;
    }
    return const_cast<Canvas*>(c);
}

int Canvas::effectiveSortingOrder() const {
    if (overrideSorting_) {
        return sortingOrder_;
    }
    return rootCanvas()->sortingOrder_;
}

float Canvas::scaleFactor() const {
    const Canvas* root = rootCanvas();
    return root->scaleFactor_;
}

void Canvas::SetScaleFactor(float scale) {
    // The form !(scale > 0) also catches NaN. PlaceOnScreen divides by the stored factor, so it
    // must stay positive and finite.
    if (!(scale > 0) || !std::isfinite(scale)) {
        scale = 1;
    }
    if (scale != scaleFactor_) {
        scaleFactor_ = scale;
        SetAllGraphicsDirty();
        // Nested canvases draw at this scale too.
        for (Canvas* nested : gameObject()->GetComponentsInChildren<Canvas>()) {
            if (nested != this) {
                nested->SetAllGraphicsDirty();
            }
        }
    }
}

Camera* Canvas::eventCamera() const {
    const Canvas* root = rootCanvas();
    if (root->renderMode == RenderMode::ScreenSpaceOverlay) {
        return nullptr;
    }
    return root->worldCamera();
}

void Canvas::CollectGraphics(Transform* t, bool isSelf) {
    GameObject* go = t->gameObject();
    if (!go->activeInHierarchy()) {
        return;
    }
    // The starting object is exempt, or the canvas would stop at itself. A disabled nested canvas
    // doesn't stop the walk, so its graphics join this list.
    if (!isSelf) {
        for (const auto& c : go->components()) {
            if (auto* canvas = dynamic_cast<Canvas*>(c.get());
                canvas != nullptr && canvas->enabled()) {
                return;  // a nested canvas draws its own part
            }
        }
    }
    for (const auto& c : go->components()) {
        if (auto* g = dynamic_cast<Graphic*>(c.get()); g != nullptr && g->enabled()) {
            g->depth_ = static_cast<int>(graphics_.size());
            graphics_.push_back(g);
        }
    }
    for (Transform* child : t->children()) {
        CollectGraphics(child, false);
    }
}

const std::vector<Graphic*>& Canvas::graphics() {
    Engine* engine = Engine::Current();
    const std::uint64_t version = engine != nullptr ? engine->scene().hierarchyVersion() : 0;
    // Version 0 covers the case of no engine, where nothing can show that the list is stale, so it
    // is rebuilt on every call. Callers get a reference to the member, which a later call may
    // refill.
    if (version != graphicsVersion_ || version == 0) {
        // The old list may name graphics destroyed since; a graphic that stops drawing has
        // set its own depth to -1 in OnDisable.
        graphics_.clear();
        CollectGraphics(transform(), true);
        graphicsVersion_ = version;
    }
    return graphics_;
}

void Canvas::SetAllGraphicsDirty() {
    for (Graphic* g : gameObject()->GetComponentsInChildren<Graphic>(true)) {
        g->SetAllDirty();
    }
}

void Canvas::PlaceOnScreen(int width, int height) {
    float scale = scaleFactor_;
    if (auto* scaler = GetComponent<CanvasScaler>(); scaler != nullptr && scaler->enabled()) {
        scale = scaler->ComputeScaleFactor({static_cast<float>(width), static_cast<float>(height)});
    }
    // Comes first because the size and local scale below use scaleFactor_, which differs from
    // scale if that was unusable. A 1920 x 1080 screen at factor 2 gives 960 x 540 units.
    SetScaleFactor(scale);
    RectTransform* rt = gameObject()->rectTransform();
    if (rt == nullptr) {
        rt = gameObject()->AddComponent<RectTransform>();
    }
    const Vector2 size{static_cast<float>(width) / scaleFactor_,
                       static_cast<float>(height) / scaleFactor_};
    if (rt->anchorMin() != Vector2{0, 0} || rt->anchorMax() != Vector2{0, 0}) {
        rt->SetAnchors({0, 0}, {0, 0});
    }
    if (rt->pivot() != Vector2{0.5f, 0.5f}) {
        rt->SetPivot({0.5f, 0.5f});
    }
    if (rt->sizeDelta() != size) {
        rt->SetSizeDelta(size);
    }
    // World units are screen pixels: the centre of the screen, one unit = scale pixels.
    const Transform* parent = rt->parent();
    const Vector3 parentScale = parent != nullptr ? parent->lossyScale() : Vector3::one();
    // Divides out the parent's scale: factor 2 under a parent scaled 0.5 needs 4. A parent scale
    // of zero counts as 1 to avoid dividing by zero.
    const Vector3 wanted{scaleFactor_ / (parentScale.x != 0 ? parentScale.x : 1),
                         scaleFactor_ / (parentScale.y != 0 ? parentScale.y : 1), 1};
    if (rt->localScale() != wanted) {
        rt->SetLocalScale(wanted);
    }
    if (rt->localRotation() != Quaternion::identity() && parent == nullptr) {
        rt->SetLocalRotation(Quaternion::identity());
    }
    const Vector3 centre{static_cast<float>(width) / 2, static_cast<float>(height) / 2,
                         rt->position().z};
    const Vector3 now = rt->position();
    // With the pivot in the middle, the position is the screen centre, (960, 540) for 1920 x 1080.
    // The tolerance keeps tiny rounding differences from causing another write.
    if (std::fabs(now.x - centre.x) > 1e-3f || std::fabs(now.y - centre.y) > 1e-3f) {
        rt->SetPosition(centre);
    }
}

void Canvas::PlaceRootCanvases(Engine& engine, const std::vector<Canvas*>& canvases) {
    const int w = engine.platform().ScreenWidth(), h = engine.platform().ScreenHeight();
    for (Canvas* canvas : canvases) {
        if (canvas->isRootCanvas() && canvas->renderMode != RenderMode::WorldSpace) {
            canvas->PlaceOnScreen(w, h);
        }
    }
}

std::vector<Canvas*> Canvas::CanvasesInDrawOrder(Engine& engine) {
    std::vector<Canvas*> out;
    for (Transform* root : engine.scene().roots()) {
        CollectCanvases(root, out);
    }
    // Stable, so equal orders keep the hierarchy order: A with 0, its nested B overriding with 5,
    // and C with 0 draw as A, C, B.
    std::stable_sort(out.begin(), out.end(), [](const Canvas* a, const Canvas* b) {
        return a->effectiveSortingOrder() < b->effectiveSortingOrder();
    });
    return out;
}

void Canvas::SetSortingOrder(int order) {
    if (order != sortingOrder_) {
        sortingOrder_ = order;
        BumpHierarchy();  // the drawing order of canvases changes
    }
}

void Canvas::SetOverrideSorting(bool on) {
    if (on != overrideSorting_) {
        overrideSorting_ = on;
        BumpHierarchy();
    }
}

// Enabling a nested canvas takes graphics out of its parent canvas's list and disabling it gives
// them back, so cached lists must be rebuilt.
void Canvas::OnEnable() {
    BumpHierarchy();
}
void Canvas::OnDisable() {
    BumpHierarchy();
}
// A new parent can mean another root, and with it another scale.
void Canvas::OnTransformParentChanged() {
    SetAllGraphicsDirty();
}

}  // namespace engine
