/*
 * Keeps a drawable's mesh, colour and tint. Changes only mark the mesh dirty, and mesh() rebuilds
 * it on the next request through the virtual OnPopulateMesh. The tint is computed from the clock
 * whenever it is read, so a fade needs no update per frame and never touches the mesh.
 */
#include "engine/ui/Graphic.h"

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/core/Time.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasGroup.h"

namespace engine {

namespace {
void BumpHierarchy() {
    if (Engine* engine = Engine::Current()) {
        engine->scene().BumpHierarchyVersion();
    }
}
double Clock(bool unscaled) {
    return unscaled ? Time::unscaledTimeAsDouble() : Time::timeAsDouble();
}
}  // namespace

void Graphic::SetColor(const Color& color) {
    // The colour is stored in the vertices, so only a real change is worth a rebuild.
    if (color != color_) {
        color_ = color;
        SetVerticesDirty();
    }
}

RectTransform* Graphic::rectTransform() const {
    return gameObject() != nullptr ? gameObject()->rectTransform() : nullptr;
}

Canvas* Graphic::canvas() const {
    for (Transform* t = transform(); t != nullptr; t = t->parent()) {
        for (const auto& c : t->gameObject()->components()) {
            // A disabled canvas is passed over and the search goes on to its ancestors.
            if (auto* canvas = dynamic_cast<Canvas*>(c.get());
                canvas != nullptr && canvas->enabled()) {
                return canvas;
            }
        }
    }
    return nullptr;
}

const VertexHelper& Graphic::mesh() {
    if (verticesDirty_) {
        Rebuild();
    }
    return mesh_;
}

void Graphic::Rebuild() {
    mesh_.Clear();
    // Emptied first so that OnPopulateMesh can fill in new parts. The dirty flag is cleared last,
    // so marking the mesh dirty while populating it does not cause another rebuild.
    subMeshes_.clear();
    OnPopulateMesh(mesh_);
    verticesDirty_ = false;
}

Rect Graphic::GetPixelAdjustedRect() const {
    RectTransform* rt = rectTransform();
    return rt != nullptr ? rt->rect() : Rect{};
}

void Graphic::OnPopulateMesh(VertexHelper& vh) {
    const Rect r = GetPixelAdjustedRect();
    vh.Clear();
    vh.AddVert({r.xMin(), r.yMin(), 0}, color_, {0, 0});
    vh.AddVert({r.xMin(), r.yMax(), 0}, color_, {0, 1});
    vh.AddVert({r.xMax(), r.yMax(), 0}, color_, {1, 1});
    vh.AddVert({r.xMax(), r.yMin(), 0}, color_, {1, 0});
    // Both triangles share the diagonal from corner 0 to corner 2 and wind the same way.
    vh.AddTriangle(0, 1, 2);
    vh.AddTriangle(2, 3, 0);
}

bool Graphic::Raycast(Vector2 /*screenPoint*/, Camera* /*eventCamera*/) const {
    if (!isActiveAndEnabled()) {
        return false;
    }
    return CanvasGroup::GroupsBlockRaycasts(transform());
}

void Graphic::CrossFadeColor(const Color& target, float duration, bool ignoreTimeScale,
                             bool useAlpha) {
    Color to = target;
    if (!useAlpha) {
        to.a = tintColor().a;
    }
    // Read before the other fields change, so a new fade continues from the colour shown now. An
    // alpha fade from 1 to 0 interrupted at 40% goes on from 0.6.
    tintFrom_ = tintColor();
    tintTo_ = to;
    tintUnscaled_ = ignoreTimeScale;
    tintStart_ = Clock(ignoreTimeScale);
    tintDuration_ = duration > 0 ? duration : 0;
}

void Graphic::CrossFadeAlpha(float alpha, float duration, bool ignoreTimeScale) {
    Color to = tintColor();
    to.a = alpha;
    CrossFadeColor(to, duration, ignoreTimeScale, true);
}

Color Graphic::tintColor() const {
    // A zero duration means the target applies at once, and this avoids dividing by it. Otherwise
    // a 0.5 s fade read after 0.1 s gives t = 0.2.
    if (tintDuration_ <= 0) {
        return tintTo_;
    }
    const double t = (Clock(tintUnscaled_) - tintStart_) / tintDuration_;
    return Color::Lerp(tintFrom_, tintTo_, static_cast<float>(t));
}

bool Graphic::tintFading() const {
    return tintDuration_ > 0 && Clock(tintUnscaled_) - tintStart_ < tintDuration_;
}

void Graphic::OnEnable() {
    // Changes the scene's hierarchy version, against which the event system caches its raycasters.
    BumpHierarchy();
    SetAllDirty();
}

void Graphic::OnDisable() {
    BumpHierarchy();
}

}  // namespace engine
