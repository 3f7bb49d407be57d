/*
 * Turns a one-finger drag into a new anchored position for the content. OnBeginDrag stores where
 * the pointer and the content started, OnDrag adds the pointer's travel since then, and
 * ClampOffset pushes the result back to the viewport's edges. Pointer positions are compared in
 * the viewport's local units, so both must go through PointerInView. OnDrag does nothing until a
 * begin has succeeded.
 */
#include "ui/components/UIScrollRect.h"

#include <algorithm>

#include "engine/core/GameObject.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/RectTransformUtility.h"

void UIScrollRect::Awake() {
    if (!viewport) {
        viewport = gameObject()->rectTransform();
    }
}

int UIScrollRect::TouchCount() {
    engine::EventSystem* system = engine::EventSystem::current();
    // Without an event system the count is 0, so the handlers do not take it for a multi-finger
    // touch.
    return system != nullptr ? system->pressedPointerCount() : 0;
}

engine::RectTransform* UIScrollRect::ViewRect() const {
    // Asked anew on each use, so the object's own rectangle also steps in when the handle set in
    // Awake no longer yields one.
    if (engine::RectTransform* v = viewport.get()) {
        return v;
    }
    return gameObject()->rectTransform();
}

bool UIScrollRect::PointerInView(const engine::PointerEventData& eventData, engine::Vector2 screen,
                                 engine::Vector2& local) const {
    engine::RectTransform* view = ViewRect();
    // `local` may be used only when this returns true. The camera of the press is used for later
    // positions too, which keeps the start and the current point comparable.
    return view != nullptr && engine::RectTransformUtility::ScreenPointToLocalPointInRectangle(
                                  view, screen, eventData.pressEventCamera(), local);
}

void UIScrollRect::OnBeginDrag(engine::PointerEventData& eventData) {
    if (TouchCount() > 1) {
        return;
    }
    engine::RectTransform* c = content.get();
    engine::Vector2 local;
    // From the press on, so that the content follows the finger exactly.
    if (c == nullptr || !PointerInView(eventData, eventData.pressPosition, local)) {
        // Leaving before m_Dragging is set makes the following OnDrag calls return early as well.
        return;
    }
    m_PointerStartLocal = local;
    m_ContentStart = c->anchoredPosition();
    m_Dragging = true;
}

void UIScrollRect::OnDrag(engine::PointerEventData& eventData) {
    if (TouchCount() > 1 || !m_Dragging) {
        return;
    }
    engine::RectTransform* c = content.get();
    engine::Vector2 local;
    if (c == nullptr || !PointerInView(eventData, eventData.position, local)) {
        return;
    }
    engine::Vector2 position = c->anchoredPosition();
    if (horizontal) {
        // Measured from the start of the drag and not from the last event, so clamping or a
        // skipped event causes no drift. With the content starting at 10 and the pointer going
        // from 50 to 80, x becomes 40.
        position.x = m_ContentStart.x + (local.x - m_PointerStartLocal.x);
    }
    if (vertical) {
        position.y = m_ContentStart.y + (local.y - m_PointerStartLocal.y);
    }
    if (movementType != MovementType::Unrestricted) {
        position = ClampOffset(position);
    }
    if (position != c->anchoredPosition()) {
        c->SetAnchoredPosition(position);
    }
}

void UIScrollRect::OnEndDrag(engine::PointerEventData& /*eventData*/) {
    if (TouchCount() > 1) {
        return;
    }
    m_Dragging = false;
}

engine::Vector2 UIScrollRect::ClampOffset(engine::Vector2 anchored) const {
    engine::RectTransform* c = content.get();
    engine::RectTransform* view = ViewRect();
    if (c == nullptr || view == nullptr) {
        return anchored;
    }
    // The content's rectangle in the viewport's units, were it at `anchored`.
    const engine::Vector2 shift = anchored - c->anchoredPosition();
    const auto corners = c->GetWorldCorners();
    // Two opposite corners are enough for the bounds. The min and max below keep them ordered even
    // if the content is mirrored.
    engine::Vector3 lo = view->InverseTransformPoint(corners[0]);
    engine::Vector3 hi = view->InverseTransformPoint(corners[2]);
    const engine::Rect vr = view->rect();
    const float cMin[2] = {std::min(lo.x, hi.x) + shift.x, std::min(lo.y, hi.y) + shift.y};
    const float cMax[2] = {std::max(lo.x, hi.x) + shift.x, std::max(lo.y, hi.y) + shift.y};
    const float vMin[2] = {vr.xMin(), vr.yMin()};
    const float vMax[2] = {vr.xMax(), vr.yMax()};
    float fix[2] = {0, 0};
    for (int axis = 0; axis < 2; ++axis) {
        const float contentSize = cMax[axis] - cMin[axis];
        const float viewSize = vMax[axis] - vMin[axis];
        if (contentSize <= viewSize) {
            // Smaller than the view: stays inside it.
            if (cMin[axis] < vMin[axis]) {
                // With a view from 0 to 100, content that would lie at -10 to 30 is moved by +10.
                fix[axis] = vMin[axis] - cMin[axis];
            } else if (cMax[axis] > vMax[axis]) {
                fix[axis] = vMax[axis] - cMax[axis];
            }
        } else if (cMin[axis] > vMin[axis]) {
            // Larger than the view: no gap may open at either edge. With a view from 0 to 100,
            // content at 30 to 230 is moved by -30, while content at -50 to 150 covers the view
            // and stays.
            fix[axis] = vMin[axis] - cMin[axis];
        } else if (cMax[axis] < vMax[axis]) {
            fix[axis] = vMax[axis] - cMax[axis];
        }
    }
    return {anchored.x + fix[0], anchored.y + fix[1]};
}
