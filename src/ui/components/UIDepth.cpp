/*
 * Applies `order` to canvases once, in Start, so changing the fields afterwards moves nothing.
 */
#include "ui/components/UIDepth.h"

#include <vector>

#include "engine/core/GameObject.h"
#include "engine/ui/Canvas.h"

void UIDepth::Start() {
    if (isUI) {
        engine::Canvas* canvas = GetComponent<engine::Canvas>();
        if (canvas == nullptr) {
            canvas = gameObject()->AddComponent<engine::Canvas>();
        }
        canvas->SetOverrideSorting(true);
        canvas->SetSortingOrder(order);
        return;
    }
    // Unlike the branch above, this one adds no canvas: an object without any at or below it stays
    // as it was.
    std::vector<engine::Canvas*> canvases;
    gameObject()->GetComponentsInChildren<engine::Canvas>(canvases, false);
    for (engine::Canvas* canvas : canvases) {
        canvas->SetOverrideSorting(true);
        canvas->SetSortingOrder(order);
    }
}
