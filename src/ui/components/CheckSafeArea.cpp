/*
 * Polls the safe area and re-anchors the panel only on a change. LastSafeArea links the two steps:
 * Refresh compares against it and ApplySafeArea updates it.
 */
#include "ui/components/CheckSafeArea.h"

#include "engine/core/GameObject.h"
#include "engine/platform/Application.h"

namespace {

bool SameRect(const engine::Rect& a, const engine::Rect& b) {
    return a.x == b.x && a.y == b.y && a.width == b.width && a.height == b.height;
}

}  // namespace

void CheckSafeArea::Awake() {
    if (!Panel) {
        // Chosen before Refresh, because ApplySafeArea records the area even when it has no panel
        // to anchor.
        Panel = gameObject()->rectTransform();
    }
    Refresh();
}

void CheckSafeArea::Update() {
    Refresh();
}

engine::Rect CheckSafeArea::GetSafeArea() const {
    return engine::Screen::safeArea();
}

void CheckSafeArea::Refresh() {
    const engine::Rect safeArea = GetSafeArea();
    if (!SameRect(safeArea, LastSafeArea)) {
        ApplySafeArea(safeArea);
    }
}

void CheckSafeArea::ApplySafeArea(const engine::Rect& r) {
    LastSafeArea = r;
    engine::RectTransform* panel = Panel.get();
    const auto w = static_cast<float>(engine::Screen::width());
    const auto h = static_cast<float>(engine::Screen::height());
    // No screen yet (no engine): nothing to fit against.
    if (panel == nullptr || w <= 0 || h <= 0) {
        return;
    }
    // Anchors are fractions of the screen: at height 2000, an area with y 100 and height 1800
    // spans 0.05 to 0.95.
    panel->SetAnchorMin({r.x / w, r.y / h});
    panel->SetAnchorMax({(r.x + r.width) / w, (r.y + r.height) / h});
}
